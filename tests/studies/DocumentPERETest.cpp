/*
 * Checks the values ImpPERE writes for a PERE study, the print requests it queues and the
 * contribution ceiling CalculePERCO gives. Each test stores its records through the fixture's
 * helpers, then calls one of the two; ImpPERE takes a document prefix, a comma and a person code,
 * and its results are read back by prefix and name. Records, variables and context such as
 * EtatSimule are global, so the records must be in place before the call, and a test looping over
 * cases empties the files and the variable store before each one. One test also renders the
 * report's pages from the same values.
 */
#include "studies/DocumentPERE.h"

#include "payroll/MargesLegales.h"
#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "print/Trtf_parseur.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/ShellTestSupport.h"
#include "studies/DocumentsEtude.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kSociete = "01000001";
// The working date 20190630 followed by a six-digit document number, here 11. Every variable of a
// document is stored under this prefix, so a second document needs another one.
const std::string kPrefixe = "20190630000011";

class DocumentPERETest : public DossierShellTest {
protected:
    // The base fixture comes first because the company and ceiling records below are added to the
    // files it prepares. The ceiling of 40,524 is stored for 2019, the same year as
    // AnneeParametres.
    void SetUp() override
    {
        DossierShellTest::SetUp();
        DateTravail = "20190630";
        AnneeParametres = "2019";
        CodeSocieteCourante = kSociete;
        CategorieCourante = "1";
        EtatSimule = false;
        ajouteSociete(kSociete, "ATELIERS");
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, "2019");
        PLAFSECU.setReal(plafsecu::PLAFOND, 40524, 1);
        ajoute(PLAFSECU);
        InitVariables();
    }
    // Releases the variable store before the base fixture goes, and resets EtatSimule because a
    // test may leave it set and it is global.
    void TearDown() override
    {
        LibereVariables();
        EtatSimule = false;
        DossierShellTest::TearDown();
    }

    // Defaults describe one person who yields a document; a test names only the fields it changes,
    // as in personne({.ageRetraite = 69}).
    struct Personne {
        std::string code = "P1";
        std::string categorie = "1";
        int16_t ageRetraite = 61; // born 1 July 1959: 2 saving years
        float versement = 1000;
        float salaire = 30000;
    };
    static void personne(const Personne& p)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, p.code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        // The trailing blank is deliberate: the printed name is expected as "Monsieur DUPONT
        // Jean", with a single space. The "Monsieur" goes with the Sexe of "1" set below.
        CLISOC.setText(clisoc::NOM, "DUPONT ");
        CLISOC.setText(clisoc::PRENOM, "Jean");
        CLISOC.setText(clisoc::Sexe, "1");
        CLISOC.setText(clisoc::DateNaiss, "19590701");
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, p.ageRetraite);
        CLISOC.setReal(clisoc::TrancheImpot, 0.3f);
        CLISOC.setReal(clisoc::CotisationPERE, p.versement);
        CLISOC.setReal(clisoc::Salaire, p.salaire);
        ajoute(CLISOC);
    }
    // The company's product: mode and ceiling flag, the other values the
    // defaults (fee 5 %, yield 5 %, revaluation 4 %, 60 % reversion).
    static void produit(uint8_t mode, const std::string& depassement = "N")
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, "PERE SIM");
        PRODUITS.setText(produits::CODSOC, kSociete);
        PRODUITS.setText(produits::SEQUENCE, "000");
        // These values are written by byte offset into the record rather than through named
        // fields. The float at 75 follows one-byte fields and is not aligned, hence memcpy instead
        // of a float pointer.
        uint8_t* o = PRODUITS.data();
        const float cinq = 0.05f, quatre = 0.04f;
        std::memcpy(o + 64, &cinq, 4);
        std::memcpy(o + 68, &cinq, 4);
        o[72] = mode;
        writeBufferText(o + 73, 1, depassement);
        std::memcpy(o + 75, &quatre, 4);
        o[79] = 2;
        ajoute(PRODUITS);
    }
    // The person's PERCO of a plan type with its employer top-up.
    static void perco(const std::string& type, float abondement)
    {
        PRODUITS.clear();
        PRODUITS.setText(produits::CODPROD, "PERCO" + type);
        PRODUITS.setText(produits::CODSOC, kSociete);
        PRODUITS.setText(produits::CODCLI, "P1");
        PRODUITS.setText(produits::SEQUENCE, "000");
        // Also a raw offset, and an odd one, so the float is copied byte by byte.
        std::memcpy(PRODUITS.data() + 1271, &abondement, 4);
        ajoute(PRODUITS);
    }

    static std::string valeur(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        return LitVariableCode(prefixe, nom);
    }
    // Reads the queued print requests from the first to the empty string that marks the end, in
    // the order they were queued.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
            v.push_back(l);
        return v;
    }
};

TEST_F(DocumentPERETest, OnePersonWithTheTaxSavingReinvested)
{
    produit(2);
    personne({});
    ImpPERE(kPrefixe + ",P1");
    EXPECT_EQ(requetes(), std::vector<std::string>{"IWIMPPERE," + kPrefixe});
    EXPECT_EQ(valeur("PERENO"), "1");
    EXPECT_EQ(valeur("1PERECAS"), "2");
    EXPECT_EQ(valeur("1NOMSOCIETE"), "ATELIERS");
    EXPECT_EQ(valeur("1PERENOM"), "Monsieur DUPONT Jean");
    // Two payment years, 2019 and 2020, plus one row in which the second year's tax saving is
    // still to be reinvested. The totals therefore stand in row 4, the duration plus one.
    EXPECT_EQ(valeur("1PEREDUREE"), "3");
    // The 5 % fee turns 1,000 into 950; the tax saving is 30 % of that, 285, and the net cost 715.
    // Capital grows by 5 %: 950 × 1.05 = 997.5, then (997.5 + 950) × 1.05 = 2,044.9. Table 2
    // treats the 285 likewise from row 2 on: 270.75 after the fee, 284.29 with the yield, then
    // (284.29 + 270.75) × 1.05 = 582.8.
    const std::vector<std::pair<std::string, std::string>> attendus = {
        {"1PERETAB1COL10001", "2019"},
        {"1PERETAB1COL20001", "59"},
        {"1PERETAB1COL30001", "1 000"},
        {"1PERETAB1COL40001", "950"},
        {"1PERETAB1COL50001", "30,00"},
        {"1PERETAB1COL60001", "285"},
        {"1PERETAB1COL70001", "715"},
        {"1PERETAB1COL80001", "998"},
        {"1PERETAB1COL80002", "2 045"},
        {"1PERETAB2COL90002", "285"},
        {"1PERETAB2COL100002", "271"},
        {"1PERETAB2COL110002", "284"},
        {"1PERETAB2COL10003", "2021"},
        {"1PERETAB2COL30003", "0"},
        {"1PERETAB2COL110003", "583"},
        // Totals after the last row.
        {"1PERETAB1COL30004", "2 000"},
        {"1PERETAB1COL70004", "1 430"},
        {"1PERETAB2COL90004", "570"},
        {"1PERETAB2COL100004", "542"},
        {"1PERERDUREE", "39"},
        {"1PEREREVOLRENTE", "4,00 %"},
        {"1PERERCOUTGLOBAL", "2 000 €"},
    };
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(valeur(nom), attendu) << nom;
    // The totals row has no year.
    EXPECT_EQ(valeur("1PERETAB1COL10004"), "");
    EXPECT_EQ(valeur("1PERERTAB1COL10001"), "2021");
    // Annuity rows run from 2021, the year after retirement, to 2059, when the person born in 1959
    // turns 100: 39 rows, so row 40 is empty.
    EXPECT_EQ(valeur("1PERERTAB2COL10039"), "2059");
    EXPECT_EQ(valeur("1PERERTAB1COL10040"), "");
    // The net annuity of table 1 alone has two decimals.
    EXPECT_NE(valeur("1PERERTAB1COL60001").find(','), std::string::npos);
    EXPECT_EQ(valeur("1PERERTAB2COL60001").find(','), std::string::npos);
}

// The document through the preview's dispatcher: the compared savings and
// annuity chapters print the values, within the pages.
TEST_F(DocumentPERETest, TheReportPrintsTheValues)
{
    InstalleImpressionsOptimisation();
    produit(2);
    personne({});
    ImpPERE(kPrefixe + ",P1");
    // The variables are sorted after ImpPERE has written them all and before the rendering looks
    // them up.
    TrieVariables();
    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    platform::page::PageRecorder flux;
    rendu.ConstruitListePages(flux);
    std::string texte;
    for (const auto& page : flux.document().pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                texte += t->text + "\n";
    // Each printed text was followed by a line break above, so a value between two breaks matches
    // a whole text and not a part of a longer number.
    for (const char* attendu : {"\nMonsieur DUPONT Jean\n", "\n583\n", "\n570\n", "\n2059\n"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << texte;
    const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(flux.document());
    EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
}

// Retiring at 69 means 2028, hence ten payments from 2019. Mode 1 stops there, while modes 2 and 3
// add a row for the last tax saving. The overall cost is 10,000 in those modes, but 10,000 − 2,850
// = 7,150 in mode 1, where the saving is not reinvested.
TEST_F(DocumentPERETest, DurationsTotalsAndCostByMode)
{
    struct Cas {
        uint8_t mode;
        std::string duree, total, cout;
    };
    for (const Cas& c : {Cas{1, "10", "1PERETAB1COL30011", "7 150 €"}, Cas{2, "11", "1PERETAB1COL30012", "10 000 €"},
                         Cas{3, "11", "1PERETAB1COL30012", "10 000 €"}}) {
        // Starts again from the first record after each deletion, until the file has none left.
        for (HLitPremier("PRODUITS", "CLEFPROD"); !HEnDehors(); HLitPremier("PRODUITS", "CLEFPROD"))
            HSupprime("PRODUITS");
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        // A fresh store, so that a value from the previous mode cannot answer for this one: row 11
        // holds the totals in mode 1 but an ordinary year's figures otherwise.
        LibereVariables();
        InitVariables();
        produit(c.mode);
        personne({.ageRetraite = 69});
        ImpPERE(kPrefixe + ",P1");
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(valeur("1PEREDUREE"), c.duree);
        EXPECT_EQ(valeur(c.total), "10 000");
        EXPECT_EQ(valeur("1PERERCOUTGLOBAL"), c.cout);
        EXPECT_EQ(valeur("1PERETAB2COL90003"), c.mode == 1 ? "0" : "285");
    }
}

// With the flag "N" a payment of 5,000 is cut to the ceiling of 2,400; with "O" it is kept whole.
TEST_F(DocumentPERETest, ContributionHeldToTheCeiling)
{
    // 8 % of 30,000: 2,400 may still be paid.
    struct Cas {
        std::string depassement;
        std::string versement;
    };
    for (const Cas& c : {Cas{"N", "2 400"}, Cas{"O", "5 000"}}) {
        for (HLitPremier("PRODUITS", "CLEFPROD"); !HEnDehors(); HLitPremier("PRODUITS", "CLEFPROD"))
            HSupprime("PRODUITS");
        for (HLitPremier("CLISOC", "CODCLISOC"); !HEnDehors(); HLitPremier("CLISOC", "CODCLISOC"))
            HSupprime("CLISOC");
        LibereVariables();
        InitVariables();
        produit(1, c.depassement);
        personne({.versement = 5000});
        ImpPERE(kPrefixe + ",P1");
        EXPECT_EQ(valeur("1PERETAB1COL30001"), c.versement) << c.depassement;
    }
    // Nothing written back.
    HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine("P1", 9) + kSociete);
    // Read again from the file, the record still holds 5,000: the cut applies to the document
    // only.
    EXPECT_EQ(CLISOC.real(clisoc::CotisationPERE), 5000);
}

// The ceiling is 8 % of pay, 2,400 for 30,000, less the employer's top-up. The real state deducts
// the "SOC" plan (2,400 − 1,000), the simulated one the "SIM" plan (2,400 − 500). For a pay of
// 400,000 the base stops at 8 × 40,524 = 324,192.
TEST_F(DocumentPERETest, TheCeilingLessWhatTheEmployerPays)
{
    personne({});
    perco("SOC", 1000);
    perco("SIM", 500);
    HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine("P1", 9) + kSociete);
    EXPECT_FLOAT_EQ(CalculePERCO(CLISOC, 30000), 1400);
    EtatSimule = true;
    EXPECT_FLOAT_EQ(CalculePERCO(CLISOC, 30000), 1900);
    // Above 8 PASS the pay counts for 8 PASS.
    EXPECT_FLOAT_EQ(CalculePERCO(CLISOC, 400000), 0.08f * 8 * 40524 - 500);

    // An existing article 82 contribution counts, but not in a simulation.
    RETSURCO.clear();
    RETSURCO.setText(retsurco::CODSOC, kSociete);
    RETSURCO.setText(retsurco::CODCLI, "P1");
    RETSURCO.setText(retsurco::RUBRIQUE, "82001");
    RETSURCO.setText(retsurco::SEQUENCE, "001");
    RETSURCO.setReal(retsurco::MONTANT, 300);
    ajoute(RETSURCO);
    EXPECT_FLOAT_EQ(CalculePERCO(CLISOC, 30000), 1900);
    EtatSimule = false;
    // 2,400 less the top-up of 1,000 and the contribution of 300.
    EXPECT_FLOAT_EQ(CalculePERCO(CLISOC, 30000), 1100);
}

// An empty person code after the comma makes ImpPERE walk the current category. P2 is left out for
// its category and P4 for its payment of 0.5, so P1 and P3 get documents 1 and 2.
TEST_F(DocumentPERETest, CategoryWalkGivesEachPersonADocument)
{
    produit(1);
    personne({.code = "P1"});
    personne({.code = "P2", .categorie = "2"});
    personne({.code = "P3"});
    personne({.code = "P4", .versement = 0.5f});
    CategorieCourante = "1";

    EtudeEnCours etude;
    etude.cle = "20190630000010";
    const std::string p = etude.prefixe();
    ImpPERE(p + ",");
    // Moves the study past the documents just made, so that its next prefix ends in 13 and
    // overwrites neither 11 nor 12.
    etude.suitDocuments();
    const std::string second = "20190630000012";
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWIMPPERE," + kPrefixe, "IWIMPPERE," + second}));
    EXPECT_EQ(valeur("PERENO"), "1");
    EXPECT_EQ(valeur("PERENO", second), "2");
    EXPECT_EQ(valeur("1PEREDUREE"), "2");
    // Names carry the document's number as well, so the second document's begin with "2" under its
    // own prefix.
    EXPECT_EQ(valeur("2PEREDUREE", second), "2");
    EXPECT_EQ(valeur("2PERENOM", second), "Monsieur DUPONT Jean");
    EXPECT_EQ(etude.prefixe(), "20190630000013");
}

// At 100 the annuity table has no rows, while the saving years still run from 2019 to 2059, 41 in
// all.
TEST_F(DocumentPERETest, NoPaymentYearsFromAge100)
{
    produit(1);
    personne({.ageRetraite = 100});
    ImpPERE(kPrefixe + ",P1");
    EXPECT_EQ(valeur("1PERERDUREE"), "0");
    EXPECT_EQ(valeur("1PERERTAB1COL10001"), "");
    EXPECT_EQ(valeur("1PEREDUREE"), "41");
}

} // namespace
