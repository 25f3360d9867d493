/*
 * Checks the report on available margins by printing stored variables on a bench and reading back
 * titles, table rows, shading and raw RTF. Two sets of values drive the tests: kExistant for the
 * existing situation and kSimule for the simulated one, which may only appear when SIMUL is
 * exactly "O". ligne turns a printed row into a left-to-right list of texts, so a test can compare
 * a whole row at once. The last test sends the report through the dispatcher and reads the text of
 * the PDF.
 */
#include "reports/optimisation/TIMPMarge.h"

#include "platform/page/LayoutCheck.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/SortieDecochee.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace platform::page;

namespace {

const std::string kRapport = "IMP_Impression Marges disponibles";
const std::string kIntercalaire = "Entête de chapitre...;IWPMARGETNS;1";
const std::string kChapitre = "Marges disponibles;IWPMARGETNS;2";

// PERCO is stored blank and COTISATION_3 is not stored at all, which covers both ways an amount
// can be left out. The margins do not follow from the limits and contributions here, so the
// printed figures can only come from the stored MARGES values.
const std::map<std::string, std::string> kExistant = {
    {"CIVILITE", "Mr"},
    {"PRENOM", "Jean"},
    {"NOM", "DUPONT"},
    {"REMUNERATION", "1234.56"},
    {"COTISATION_1", "-200"},
    {"COTISATION_2", "123456"},
    {"PERCO", ""},
    {"LIMITE_1", "12345"},
    {"LIMITE_2", "2345"},
    {"LIMITE_3", "345"},
    {"MARGES_1", "11345"},
    {"MARGES_2", "345"},
    {"MARGES_3", "-2655"},
};
// The S in front of each value makes it recognisable on the page and also non-numeric, so it can
// only print correctly if the synthesis copies the text as stored.
const std::map<std::string, std::string> kSimule = {
    {"SLIMITE_1", "S12345"},
    {"SLIMITE_2", "S2345"},
    {"SLIMITE_3", "S345"},
    {"SCotisation_1", "S1000"},
    {"SCotisation_2", "S2000"},
    {"SCotisation_3", "S3000"},
    {"SMARGES_1", "S11345"},
    {"SMARGES_2", "S345"},
    {"SMARGES_3", "S-2655"},
};

// "COTISATION_1" and "Cotisation_1" are one key: the box and the synthesis
// print the same stored contributions, grouped in one, as stored in the other.

// The texts of a table row, left to right: those on the line of `libelle`.
std::vector<std::string> ligne(const ReportBench& b, const std::string& libelle)
{
    // Only the first page is searched, and a missing label gives an empty list.
    const TextOp* l = b.texte(0, libelle);
    if (!l)
        return {};
    std::vector<const TextOp*> ops;
    // Blank and empty texts are left out, so an empty cell shortens the row instead of leaving a
    // gap: a row with no third contribution comes back with three texts, not four.
    for (const TextOp* t : b.textes(0))
        if (std::abs(t->yMm - l->yMm) < 0.01 && t->text != " " && !t->text.empty())
            ops.push_back(t);
    // Sorted by horizontal position, so the result does not depend on the order in which the texts
    // were recorded.
    std::sort(ops.begin(), ops.end(), [](const TextOp* a, const TextOp* c) { return a->xMm < c->xMm; });
    std::vector<std::string> s;
    for (const TextOp* t : ops)
        s.push_back(t->text);
    return s;
}

TEST(TIMPMarge, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
    };
    // Item 3 ticks the divider and item 4 the chapter; the first two items add no title. The empty
    // selection prints both.
    const Case cases[] = {
        {"", {kRapport, kIntercalaire, kChapitre}},
        {"O,O,N,O", {kRapport, kChapitre}},
        {"O,O,O,N", {kRapport, kIntercalaire}},
        {"O,O,N,N", {kRapport}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        b.ecrit(kExistant);
        TIMPMarge& d = b.imprime<TIMPMarge>("IWPMARGETNS", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        // The counter ends at 3 when the chapter is printed and at 2 when it is not, with or
        // without the divider. The divider's number is therefore used up even when unticked, and
        // the chapter keeps number 2.
        EXPECT_EQ(d.CompteurChapitres, c.titres.back() == kChapitre ? 3 : 2);
        EXPECT_EQ(b.toutLeTexte().find("Synthèse des marges") != std::string::npos, c.titres.back() == kChapitre);
        if (c.titres.size() > 1 && c.titres[1] == kIntercalaire) {
            EXPECT_NE(b.texteDePage(0).find("MARGES DISPONIBLES"), std::string::npos) << b.texteDePage(0);
        }
    }
    ReportBench b;
    TIMPMarge& d = b.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,N");
    // The divider text follows the items passed in, not the selection just printed: the same
    // document gives two different texts here. No variable has been written, so the field after
    // the report's name is blank.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(ReportFrame::Selection24)), "ORANGE; Marges disponibles; ;  ;");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")), "ORANGE; Marges disponibles; ;");
}

// The box amounts grouped with their sign and " €", "0 €" for an amount left
// out (never the unit alone); the synthesis printed as stored.
TEST(TIMPMarge, ManagerBoxAndSynthesis)
{
    ReportBench b;
    b.ecrit(kExistant);
    b.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,O");
    const std::vector<std::pair<std::string, std::string>> boite = {
        {" -  Nom", "Mr Jean DUPONT"},
        {" -  Rémunération", "1 234,56 €"},
        {" -  Cotisation retraite existante", "-200 €"},
        {" -  Abondement PERCO de l'année", "0 €"},
        {" -  Cotisation prévoyance existante", "123 456 €"},
        {" -  Cotisation perte d'emploi existante", "0 €"},
    };
    for (const auto& [libelle, valeur] : boite) {
        const std::vector<std::string> l = ligne(b, libelle);
        // Exactly a label and one value per line. This is checked first because the next line
        // reads l[1], whose leading padding is then ignored.
        ASSERT_EQ(l.size(), 2u) << libelle << b.texteDePage(0);
        EXPECT_EQ(l[1].substr(l[1].find_first_not_of(' ')), valeur) << libelle;
    }
    EXPECT_EQ(ligne(b, "Marge maximale"), (std::vector<std::string>{"Marge maximale", "12345", "2345", "345"}));
    // The third contribution is missing, so the row ends after two amounts. The synthesis leaves
    // the cell blank where the box above prints "0 €".
    EXPECT_EQ(ligne(b, "Cotisation"), (std::vector<std::string>{"Cotisation", "-200", "123456"}));
    EXPECT_EQ(ligne(b, "Marge disponible"), (std::vector<std::string>{"Marge disponible", "11345", "345", "-2655"}));
    EXPECT_EQ(ligne(b, "Retraite"), (std::vector<std::string>{"Retraite", "Prévoyance", "Perte d'emploi"}));
    // In the older style the two rows differ in shading: 600 for the limits, 1000 for the margins.
    // The newer style is tested separately.
    EXPECT_EQ(b.ombrageDeLigne("12345"), 600);
    EXPECT_EQ(b.ombrageDeLigne("11345"), 1000);
    const std::string texte = b.toutLeTexte();
    for (const char* attendu : {"Informations relatives au gérant", "Les TNS", "Perte d'emploi", "- 2,50 % de PSS",
                                "Le plus favorable des deux :"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    // The "Exis." sub-heading belongs to the six-column layout and must not appear when SIMUL is
    // not set.
    EXPECT_EQ(texte.find("Exis."), std::string::npos);
}

// "SIMUL" exactly "O": six amount columns, existing and simulated side by
// side; any other value: the existing three, whatever is stored for the
// simulation.
TEST(TIMPMarge, SimulatedColumns)
{
    ReportBench avec;
    avec.ecrit(kExistant);
    avec.ecrit(kSimule);
    avec.ecrit("SIMUL", "O");
    avec.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,O");
    // Each existing amount is followed directly by its simulated counterpart, so a swapped or
    // shifted column shows up in the order of the list.
    EXPECT_EQ(ligne(avec, "Marge maximale"),
              (std::vector<std::string>{"Marge maximale", "12345", "S12345", "2345", "S2345", "345", "S345"}));
    EXPECT_EQ(ligne(avec, "Marge disponible"),
              (std::vector<std::string>{"Marge disponible", "11345", "S11345", "345", "S345", "-2655", "S-2655"}));
    EXPECT_EQ(ligne(avec, "Exis."), (std::vector<std::string>{"Exis.", "Simul.", "Exis.", "Simul.", "Exis.", "Simul."}));
    // The group headings stay over two columns each.
    const TextOp* retraite = avec.texte(0, "Retraite");
    ASSERT_NE(retraite, nullptr);
    // The heading has to start to the right of the existing amount and to the left of the
    // simulated one, which places it across the pair.
    EXPECT_LT(avec.texte(0, "12345")->xMm, retraite->xMm);
    EXPECT_GT(avec.texte(0, "S12345")->xMm, retraite->xMm);

    // The lower-case "o" shows that the comparison respects case; "N" and the blank value must
    // behave the same way.
    for (const char* simul : {"o", "N", ""}) {
        SCOPED_TRACE(simul);
        ReportBench sans, seul;
        sans.ecrit(kExistant);
        sans.ecrit(kSimule);
        sans.ecrit("SIMUL", simul);
        sans.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,O");
        seul.ecrit(kExistant);
        seul.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,O");
        EXPECT_EQ(ligne(sans, "Marge maximale"), (std::vector<std::string>{"Marge maximale", "12345", "2345", "345"}));
        EXPECT_EQ(sans.toutLeTexte(), seul.toutLeTexte());
        // Stricter than comparing texts: the whole RTF must equal that of a study with no
        // simulated values, so that unused columns leave no trace in the layout either.
        EXPECT_EQ(sans.rtfEntier(), seul.rtfEntier());
    }
}

TEST(TIMPMarge, NewerStylesPrintPlainRows)
{
    for (const char* simul : {"O", "N"}) {
        SCOPED_TRACE(simul);
        ReportBench b(true);
        b.ecrit(kExistant);
        b.ecrit(kSimule);
        b.ecrit("SIMUL", simul);
        b.imprime<TIMPMarge>("IWPMARGETNS", "O,O,N,O");
        EXPECT_NE(b.texte(0, "12345"), nullptr) << b.texteDePage(0);
        // Equal shading alone could also mean that both rows kept the older 600, so the next check
        // rules that value out.
        EXPECT_EQ(b.ombrageDeLigne("12345"), b.ombrageDeLigne("11345"));
        EXPECT_NE(b.ombrageDeLigne("12345"), 600);
    }
}

TEST(TIMPMarge, ThroughTheDispatcherAsPdf)
{
    InstalleImpressionsOptimisation();
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        b.ecrit(kExistant);
        b.ecrit(kSimule);
        b.ecrit("SIMUL", "O");
        // Queued with an empty selection, so both the divider and the chapter print; hence at
        // least two pages are expected below.
        AjouteImpression("IWPMARGETNS", kPrefixeBanc, "");
        TrieVariables();
        TRenduImpressions rendu(b.rtf);
        PageRecorder flux;
        rendu.ConstruitListePages(flux);
        for (bool premier : {true, false})
            EXPECT_EQ(differenceUnSurDeux(rendu, flux.document(), premier), "")
                << (premier ? "odd" : "even") << " chapters unticked";
        ASSERT_EQ(rendu.ListeDocuments.size(), 1u);
        EXPECT_NE(dynamic_cast<TIMPMarge*>(rendu.ListeDocuments[0].Document.get()), nullptr);
        EXPECT_TRUE(rendu.ListeDocuments[0].Erreur.empty());
        EXPECT_GE(flux.document().pages.size(), 2u);
        const std::vector<LayoutFault> fautes = layoutFaults(flux.document());
        EXPECT_TRUE(fautes.empty()) << describeFaults(fautes);

        TempDir dossier;
        const std::string pdf = texteDuPdf(flux.document(), dossier.path() / "marges.pdf");
        // Skips only where the PDF tools are optional. If they are required, an empty text goes on
        // to fail the searches below.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // One text from each part: the divider, the box with its grouped amount, the simulated
        // margin and the explanatory text.
        for (const char* attendu : {"MARGES DISPONIBLES", "1 234,56 €", "S11345", "auxquels s'ajoutent"})
            EXPECT_NE(pdf.find(attendu), std::string::npos) << attendu << "\n"
                                                            << pdf;
    }
}

} // namespace
