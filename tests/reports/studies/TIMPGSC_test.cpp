/*
 * Checks how the counts stored in a ReportBench drive the tables and lines that TIMPGSC prints.
 * ecritGSC fills the bench with numbered texts, imprime runs the report for a selection string,
 * and the assertions then read back titles and page texts. The stored texts go past the counts
 * used, so a row printed beyond its count would show as an unexpected text. The last test goes
 * through AjouteImpression and RenduEtudes instead, then looks at the page layout, the PDF text
 * and the RTF output.
 */
#include "reports/studies/TIMPGSC.h"

#include "reports/studies/BancEtudes.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_GSC";
const std::string kIntercalaire = "Entête de chapitre...;IWPGSC;1";
const std::string kChapitre = "La garantie sociale...;IWPGSC;2";

// Every numbered value from 1 to 40 stored, so the rows and lines read show.
void ecritGSC(ReportBench& b, const std::map<std::string, std::string>& nombres)
{
    b.ecrit("NOMSOCIETE", "SOCIETE DEMO");
    b.ecrit("GSC2LG001", "Ligne entre les tableaux");
    for (int r = 1; r <= 40; ++r) {
        const std::string n = rowNumber(r);
        b.ecrit({{"GSCLG" + n, "Ouverture " + n}, {"GSCCOL1" + n, "Libellé " + n}, {"GSCCOL2" + n, "Valeur " + n}, {"GSC2COL1" + n, "Libellé2 " + n}, {"GSC2COL2" + n, "Valeur2 " + n}, {"GSC3LG" + n, "Clôture " + n}});
    }
    // Only the counts given in the map are written. A count left out stays unset in the bench,
    // which is what the "no counts" case relies on.
    b.ecrit(nombres);
}

TEST(TIMPGSC, CountsDriveLinesAndRows)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> nombres;
        std::vector<std::string> premier; // first table's texts, in order
        std::vector<std::string> ouverture;
        std::vector<std::string> second;
    };
    // The first table prints one label more than its count: with GSCNBCOL1 at 3 come three "label
    // : value" rows, then "Libellé 004" alone. With a count of 0 that closing label is "Libellé
    // 001". The second table has no such extra label. "2.5" gives two opening lines, while "abc"
    // and "-2" both act as 0.
    const std::vector<Case> cases = {
        {"three rows, closing label alone",
         {{"GSCNBCOL1", "3"}, {"GSCNBLG", "2.5"}, {"GSCNBCOL2", "1"}},
         {"Libellé 001", ":", "Valeur 001", "Libellé 002", ":", "Valeur 002", "Libellé 003", ":", "Valeur 003",
          "Libellé 004"},
         {"Ouverture 001", "Ouverture 002"},
         {"Libellé2 001", ":", "Valeur2 001"}},
        {"no counts", {}, {"Libellé 001"}, {}, {}},
        {"counts not whole numbers", {{"GSCNBCOL1", "abc"}, {"GSCNBLG", "-2"}}, {"Libellé 001"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritGSC(b, c.nombres);
        b.imprime<TIMPGSC>("IWPGSC", "O,O,N,O");
        // In the selection "O,O,N,O" the third item leaves out the divider and the fourth keeps
        // the chapter, so two titles remain.
        EXPECT_EQ(b.titres, (std::vector<std::string>{kRapport, kChapitre}));
        std::vector<std::string> textes;
        // Footers and blank texts are dropped, leaving the body texts in the order they were
        // drawn.
        for (const auto* t : b.textes(0))
            if (!t->footer && t->text != " " && !t->text.empty())
                textes.push_back(t->text);
        // Returns the run of texts from the first one that starts with prefixe up to, but not
        // including, the next one that starts with fin. The trailing space in "Libellé " matters:
        // without it the prefix would also match "Libellé2 001".
        auto suite = [&](const std::string& prefixe, const std::string& fin) {
            std::vector<std::string> s;
            bool dedans = false;
            for (const std::string& t : textes) {
                if (t.rfind(prefixe, 0) == 0)
                    dedans = true;
                if (dedans && t.rfind(fin, 0) == 0)
                    break;
                if (dedans)
                    s.push_back(t);
            }
            return s;
        };
        EXPECT_EQ(suite("Libellé ", "Ligne entre"), c.premier) << b.texteDePage(0);
        std::vector<std::string> ouverture;
        for (const std::string& t : textes)
            if (t.rfind("Ouverture", 0) == 0)
                ouverture.push_back(t);
        EXPECT_EQ(ouverture, c.ouverture);
        std::vector<std::string> second;
        // Both tables print ":" as a text of its own. A colon is kept only once a "Libellé2" or
        // "Valeur2" has been seen, so those of the first table are not counted here.
        for (const std::string& t : textes)
            if (t.rfind("Libellé2", 0) == 0 || t.rfind("Valeur2", 0) == 0
                || (t == ":" && !second.empty()))
                second.push_back(t);
        EXPECT_EQ(second, c.second);
        EXPECT_NE(std::find(textes.begin(), textes.end(), "Ligne entre les tableaux"), textes.end());
        // None of the cases sets GSCNBLG2, so no closing line may print although forty are stored.
        EXPECT_EQ(std::count_if(textes.begin(), textes.end(), [](const std::string& t) { return t.rfind("Clôture", 0) == 0; }), 0);
    }
}

// A "\" in a stored label or value stays in its cell.
TEST(TIMPGSC, BackslashInAValueStaysInItsCell)
{
    ReportBench b;
    ecritGSC(b, {{"GSCNBCOL1", "1"}, {"GSCNBLG2", "2"}});
    // Written after ecritGSC so that it replaces "Libellé 001": the key is GSCCOL1 followed by row
    // 001. The C++ literal holds a single backslash.
    b.ecrit("GSCCOL1001", "A\\B");
    b.ecrit("GSCCOL2001", "1\\2");
    b.imprime<TIMPGSC>("IWPGSC", "O,O,N,O");
    const auto* libelle = b.texte(0, "A\\B");
    const auto* valeur = b.texte(0, "1\\2");
    ASSERT_NE(libelle, nullptr) << b.texteDePage(0);
    ASSERT_NE(valeur, nullptr);
    EXPECT_LT(libelle->xMm, valeur->xMm);
    EXPECT_NE(b.texte(0, "Clôture 002"), nullptr);
    EXPECT_EQ(b.texte(0, "Clôture 003"), nullptr);
}

TEST(TIMPGSC, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
        const char* intercalaire;
    };
    // An empty selection prints the divider and the chapter. The divider text gains a last "  ;"
    // item when the chapter is selected too, and lacks it for "O,O,O,N".
    const Case cases[] = {
        {"", {kRapport, kIntercalaire, kChapitre}, "ORANGE; La garantie sociale des chefs et dirigeants d'entreprise;SOCIETE DEMO;  ;"},
        {"O,O,O,N", {kRapport, kIntercalaire}, "ORANGE; La garantie sociale des chefs et dirigeants d'entreprise;SOCIETE DEMO;"},
        {"O,O,N,N", {kRapport}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritGSC(b, {{"GSCNBCOL1", "2"}});
        TIMPGSC& d = b.imprime<TIMPGSC>("IWPGSC", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        if (c.intercalaire) {
            // dividerText takes parsed items, so an empty selection is replaced by Selection24
            // before parsing.
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection[0] ? c.selection : ReportFrame::Selection24)), c.intercalaire);
            EXPECT_NE(b.texteDePage(0).find("LA GARANTIE SOCIALE"), std::string::npos);
        } else {
            EXPECT_EQ(b.toutLeTexte().find("SOCIETE DEMO"), std::string::npos);
        }
    }
}

TEST(TIMPGSC, ThroughTheDispatcherOnSeveralPages)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        // These counts make the report run over at least three pages, as checked below.
        ecritGSC(b, {{"GSCNBLG", "10"}, {"GSCNBCOL1", "30"}, {"GSCNBCOL2", "30"}, {"GSCNBLG2", "10"}});
        AjouteImpression("IWPGSC", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        EXPECT_TRUE(r.rendu.ListeDocuments[0].Erreur.empty());
        ASSERT_GE(r.rendu.ListeTitres.size(), 3u);
        EXPECT_EQ(r.rendu.ListeTitres[2], kChapitre);
        ASSERT_GE(r.pages().pages.size(), 3u);
        const std::string texte = r.toutLeTexte();
        // The last text of each part is looked for, so a part cut short at a page break is
        // noticed. "Libellé 031" is the closing label after 30 rows.
        for (const char* attendu : {"Valeur 030", "Libellé 031", "Valeur2 030", "Clôture 010"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "gsc.pdf");
        // An empty PDF text skips the test only when the PDF tools are optional; otherwise the
        // assertions below fail. The skip leaves the whole test function, not just this pass of
        // the loop.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("LA GARANTIE SOCIALE"), std::string::npos);
        EXPECT_NE(pdf.find("Valeur2 030"), std::string::npos);
        EXPECT_TRUE(b.rtfContient("Valeur2 030"));
    }
}

} // namespace
