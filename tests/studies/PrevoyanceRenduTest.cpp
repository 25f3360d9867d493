#include "studies/PrevoyanceTestSupport.h"

#include "print/ReportFrame.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/EtudeSociete.h"
#include "studies/Contrat85001.h"
#include "studies/DocumentsEtude.h"
#include "studies/PrevoyanceGlobale.h"
#include "studies/PrevoyancePersonnelle.h"
#include "studies/RenduEtudeTest.h"

#include <array>
#include <string>
#include <vector>

namespace {

const std::string kCle = "20260101000020";

// The prefix of counter n of the study key.
std::string prefixe(int n)
{
    const std::string c = std::to_string(n);
    return kCle.substr(0, 9) + std::string(5 - c.size(), '0') + c;
}

// The collective and personal provident documents from their preparers to
// the printed pages, as the audit driver runs them.
class PrevoyanceRenduTest : public PrevoyanceTest {
protected:
    void SetUp() override
    {
        PrevoyanceTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        ajoutePlafond("2026", 40000);
        InstalleImpressionsEtudes();
        ReportFrame::VideMemoire();
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        ReportFrame::VideMemoire();
        StyleImpression2015 = false;
        EtatSimule = false;
        PrevoyanceTest::TearDown();
    }

    static void personne(const std::string& code, const std::string& nom, const std::string& categorie, float salaire,
                         const std::string& civilite = "1", const std::string& situation = "C", int16_t enfants = 0)
    {
        ajoutePersonne(
            {.code = code, .nom = nom, .prenom = "Jean", .categorie = categorie, .sexe = civilite, .salaire = salaire});
        famille(code, situation, enfants);
    }
    static void options(const std::string& debut, const std::string& lettres)
    {
        for (char l : lettres) {
            OPTIMP.clear();
            OPTIMP.setText(optimp::MOTCLEF, debut + l);
            OPTIMP.setText(optimp::SELECTION, "O");
            ajoute("OPTIMP");
        }
    }
    // The executives' rates and guarantees, existing and simulated, and two
    // executives (the second married with two children).
    static void cadres()
    {
        taux("E", "1", {.maladie = 0.01f, .global = {0.02f, 0.015f, 0}, .deces = {0.008f, 0.005f, 0}, .incapacite = {0.012f, 0.01f, 0}});
        taux("S", "1", {.global = {0.025f, 0.02f, 0.01f}, .deces = {0.01f, 0.008f, 0.004f}, .incapacite = {0.015f, 0.012f, 0.006f}});
        const std::vector<Garantie> existantes = {{prevsoc::MALCVDS, 2.0f, 1.0f}, {prevsoc::MALMAR, 2.5f, 1.5f}, {prevsoc::MALENF, 0.5f}, {prevsoc::ACCCVDS, 1.0f}, {prevsoc::RENTECONJ, 0.2f, 0.1f}, {prevsoc::FRAMALH1, 3}, {prevsoc::FRAMALSH1, 30}, {prevsoc::FRAACCH1, 0}, {prevsoc::FRAACCSH1, 15}, {prevsoc::PRESTIN, 0.7f, 0.7f}, {prevsoc::RINV1, 0.4f}, {prevsoc::RINV3, 0.8f, 0.8f}};
        garanties("E", "1", existantes);
        std::vector<Garantie> simulees = existantes;
        simulees.front() = {prevsoc::MALCVDS, 3.0f, 2.0f};
        garanties("S", "1", simulees);
        personne("C1", "DUPONT", "1", 60000);
        personne("C2", "MARTIN", "1", 35000, "2", "M", 2);
    }
    // The driver's steps for the collective provident of category 1.
    static std::string prepareGlobale()
    {
        CategorieCourante = "1";
        EtudeEnCours etude = OuvreEtude(kCle);
        const std::string p = etude.prefixe(2);
        ImpPrevoyanceGlobale(p);
        etude.suitDocuments();
        etude.nomme(p);
        return p;
    }
    // The driver's steps for one person's provident document.
    static std::string preparePersonnelle(const std::string& personne, const std::string& categorie, int compteur)
    {
        EtudeEnCours etude = OuvreEtude(prefixe(compteur - 1));
        CodePersonneCourante = personne;
        CategorieCourante = categorie;
        const std::string p = etude.prefixe();
        ImpPrevoyancePersonnelle(p);
        etude.suitDocuments();
        etude.nomme(p);
        return p;
    }
};

// Existing and simulated collective documents: every value the preparer
// writes is printed, each document with its own title and company name, the
// chapters numbered 2 to 5, within the pages in both print styles.
TEST_F(PrevoyanceRenduTest, CollectiveDocumentsPrintWhatThePreparerWrote)
{
    cadres();
    options("EPREVOYANG1", "ABCDEFGHI");
    const std::string p = prepareGlobale();
    ASSERT_EQ(p, prefixe(22));
    const std::string s = prefixe(23);
    TrieVariables();
    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.requetes, (std::vector<std::string>{"IWIMPPREVG," + p, "IWIMPPREVG," + s}));
        EXPECT_EQ(r.chapitres,
                  (std::vector<std::string>{
                      "Prévoyance décès (existant);IWIMPPREVG;2",
                      " Prévoyance Incapacité invalidité (existant);IWIMPPREVG;3",
                      " Garanties décès (existant);IWIMPPREVG;4",
                      " Garanties incapacité invalidité (existant);IWIMPPREVG;5",
                      "Prévoyance décès (simulé);IWIMPPREVG;2",
                      " Prévoyance Incapacité invalidité (simulé);IWIMPPREVG;3",
                      " Garanties décès (simulé);IWIMPPREVG;4",
                      " Garanties incapacité invalidité (simulé);IWIMPPREVG;5",
                  }));
        // Presence flags, counts and the headings the report does not read.
        const std::string nonImprimes = "TXDC|TXI|PRDC|PRIC|TXDCNB1|TXINB1|PRDCNB1|PRICNB1|TXDCLG1|TXILG1|PRDCLG1|PRICLG1";
        EXPECT_EQ(valeursAbsentes(r, p, nonImprimes), std::vector<std::string>{});
        EXPECT_EQ(valeursAbsentes(r, s, nonImprimes), std::vector<std::string>{});
        for (const char* attendu : {"Prévoyance des salariés cadres (existant)", "Prévoyance des salariés cadres (simulé)",
                                    "0,80 % sur la tranche A", "0,40 % sur la tranche C",
                                    "1,00 % sur le plafond sécurité sociale", "DUPONT Jean", "MARTIN Jean"})
            EXPECT_TRUE(r.contient(attendu)) << attendu;
        const std::string pdf = texteDuPdfEtude(r, data.path() / "prevg.pdf");
        if (pdf.empty())
            continue;
        for (const std::string& attendu : {LitVariableCode(p, "PRDCCOL2003"), LitVariableCode(s, "PRDCCOL2003"),
                                           std::string("SOCIETE TEST"), std::string("cotiserait")})
            EXPECT_NE(pdf.find(blancsReduits(attendu)), std::string::npos) << attendu;
    }
    // The simulated death capital follows the simulated guarantees.
    EXPECT_NE(LitVariableCode(p, "PRDCCOL2003"), LitVariableCode(s, "PRDCCOL2003"));
}

// Only the existing death rates and the simulated incapacity guarantees
// ticked: each document prints its own chapter, numbered 2, and nothing of
// the others.
TEST_F(PrevoyanceRenduTest, CollectiveDocumentsWithSomeSectionsUnticked)
{
    cadres();
    options("EPREVOYANG1", "ABI");
    const std::string p = prepareGlobale();
    const RenduEtude r = rendEtude();
    EXPECT_EQ(r.chapitres, (std::vector<std::string>{"Prévoyance décès (existant);IWIMPPREVG;2", " Garanties incapacité invalidité (simulé);IWIMPPREVG;2"}));
    EXPECT_EQ(valeursAbsentes(r, p, "TXDC|TXDCNB1|TXDCLG1"), std::vector<std::string>{});
    EXPECT_EQ(valeursAbsentes(r, prefixe(23), "PRIC|PRICNB1|PRICLG1"), std::vector<std::string>{});
    EXPECT_FALSE(r.contient("Garanties décès"));
    EXPECT_EQ(r.chapitresSortie, r.chapitres);

    // The titles alone: no chapter, so neither document, nor a divider.
    LibereVariables();
    InitVariables();
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitPremier("OPTIMP", "MOTCLEF"))
        HSupprime("OPTIMP");
    options("EPREVOYANG1", "A");
    prepareGlobale();
    EXPECT_EQ(rendEtude().requetes, std::vector<std::string>{});
}

// A person's provident chapters each under its own switch, on screen and in
// the outputs; a person of a category the study does not know ("9") is
// self-employed, as the wizard lists him, and reads the self-employed
// switches; with both of his switches off a person has no document.
TEST_F(PrevoyanceRenduTest, PersonalChaptersUnderTheirSwitches)
{
    cadres();
    personne("T9", "GERANT", "9", 45000);
    options("EPREVOYANP1", "C");
    options("EPREVOYANP0", "B");
    const std::string salarie = preparePersonnelle("C1", "1", 31);
    const std::string gerant = preparePersonnelle("T9", "0", 32);
    EXPECT_EQ(CategorieCourante, "0");
    preparePersonnelle("C2", "3", 33); // category 1 in his row: its switches
    const std::vector<std::string> chapitres = {"Garanties personnelles (simulé);IWIMPPREVP;2",
                                                "Garanties personnelles (existant);IWIMPPREVP0;2",
                                                "Garanties personnelles (simulé);IWIMPPREVP;2"};
    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.requetes, (std::vector<std::string>{"IWIMPPREVP," + salarie, "IWIMPPREVP0," + gerant, "IWIMPPREVP," + prefixe(33)}));
        EXPECT_EQ(r.chapitres, chapitres);
        EXPECT_EQ(r.chapitresSortie, chapitres);
        // The newer divider shows no name line.
        EXPECT_EQ(valeursAbsentes(r, gerant, style2015 ? "[ES]PREVOYCOLNB[123]|PREVOYNOM" : "[ES]PREVOYCOLNB[123]"),
                  std::vector<std::string>{});
        // The outputs print the self-employed tables of the person of category "9".
        const std::string pdf = texteDuPdfEtude(r, data.path() / "prevp-switches.pdf");
        if (!pdf.empty()) {
            EXPECT_NE(pdf.find("Capital invalidité"), std::string::npos) << pdf;
        }
    }
    StyleImpression2015 = false;

    // Neither switch: nothing for the person.
    LibereVariables();
    InitVariables();
    for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitPremier("OPTIMP", "MOTCLEF"))
        HSupprime("OPTIMP");
    preparePersonnelle("C1", "1", 31);
    EXPECT_EQ(rendEtude().requetes, std::vector<std::string>{});
}

// The personal documents of an employee (existing and simulated with an
// article 82 contract) and of a self-employed person: the report reads the
// names the preparers write, within the pages in both print styles.
TEST_F(PrevoyanceRenduTest, PersonalDocumentsPrintWhatThePreparersWrote)
{
    cadres();
    article82("C2", 10000);
    personne("T1", "LIBERAL", "0", 45000);
    Contrat85001 contrat;
    contrat.garanties = {100000, 50000, 40, 2000, 3000};
    EcritContrat85001(contrat, "T1");
    options("EPREVOYANP1", "BC");
    options("EPREVOYANP0", "BC");
    const std::string salarie = preparePersonnelle("C2", "1", 31);
    const std::string independant = preparePersonnelle("T1", "1", 32);
    TrieVariables();
    EXPECT_EQ(CategorieCourante, "0");
    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.requetes,
                  (std::vector<std::string>{"IWIMPPREVP," + salarie, "IWIMPPREVP0," + independant}));
        EXPECT_EQ(r.chapitres, (std::vector<std::string>{"Garanties personnelles (existant);IWIMPPREVP;2", "Garanties personnelles (simulé);IWIMPPREVP;3", "Garanties personnelles (existant);IWIMPPREVP0;2", "Garanties personnelles (simulé);IWIMPPREVP0;3"}));
        // The row counts and the sub-heading markers are read, not printed.
        EXPECT_EQ(valeursAbsentes(r, salarie, "[ES]PRECOLNB[123]|[ES]PRECOL23[0-9]{3}"), std::vector<std::string>{});
        // The newer divider shows no name line: the self-employed person's
        // name is on the older one alone.
        EXPECT_EQ(valeursAbsentes(r, independant, style2015 ? "[ES]PREVOYCOLNB[123]|PREVOYNOM" : "[ES]PREVOYCOLNB[123]"),
                  std::vector<std::string>{});
        for (const char* attendu :
             {"Cette simulation prend en compte la souscription d'un contrat article 82.",
              "En cas de décès de Mme Jean MARTIN", "Avec hospitalisation", "Catégorie 3", "Capital invalidité",
              "100 000"})
            EXPECT_TRUE(r.contient(attendu)) << attendu;
        const std::string pdf = texteDuPdfEtude(r, data.path() / "prevp.pdf");
        if (pdf.empty())
            continue;
        for (const std::string& attendu : {LitVariableCode(salarie, "SPRECOL12002"), std::string("Capital invalidité"),
                                           std::string("Indemnités journalières")})
            EXPECT_NE(pdf.find(blancsReduits(attendu)), std::string::npos) << attendu;
    }
    // The article 82 amount raises the simulated death capital.
    EXPECT_NE(LitVariableCode(salarie, "EPRECOL12002"), LitVariableCode(salarie, "SPRECOL12002"));
}

} // namespace
