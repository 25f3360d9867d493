/*
 * Checks how TIMPREMU prints its table: which rows come out for a given count, how the first cell
 * is styled, which selection applies and how a long table breaks over pages. Each test stores
 * variables through a ReportBench, prints, then reads back the recorded text, fonts, shading,
 * outline titles or RTF. The variables must be written before the print call, as the rows and
 * their count are read from them. The last test goes through the print queue instead of printing
 * the document directly.
 */
#include "reports/studies/TIMPREMU.h"

#include "reports/studies/BancEtudes.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_Rémunération et charges";
const std::string kIntercalaire = "Entête de chapitre...;IWPIMPREMU;1";
const std::string kChapitre = "Rémunération et charges Salaire 2025;IWPIMPREMU;2";

// A table of n rows (two header rows and the total row included); every row
// from 1 to 50 holds distinct texts, so the rows read show.
void ecritRemuneration(ReportBench& b, int n)
{
    // REUNOMBRE is independent of the 50 rows written below, so rows past the count are stored and
    // would show if the report read too far.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"REULIGNE2", "Salaire 2025"}, {"REULIGNE3", "DUPONT Jean"}, {"REUNOMBRE", std::to_string(n)}});
    for (int r = 1; r <= 50; ++r)
        for (int c = 1; c <= 4; ++c)
            b.ecrit("REUCOL" + std::to_string(c) + rowNumber(r, 4), "C" + std::to_string(c) + "-" + std::to_string(r));
}

// Matches a whole line, so "C1-1" is not found inside "C1-10". The text must start with a newline
// for its first line to match, which is why the caller prepends one.
bool present(const std::string& texte, const std::string& cellule)
{
    return texte.find("\n" + cellule + "\n") != std::string::npos;
}

// Body rows 3 to n - 1, shaded from G94; the total row reads row n, and is
// empty without body row.
TEST(TIMPREMU, BodyRowsAndTotalRow)
{
    struct Case {
        int n;
        std::vector<int> corps;
        int total; // 0: an empty total row
    };
    // With 6, rows 3 to 5 are the body and row 6 the total. With 3 there is no body row, and row 3
    // must not print as a total either; 0 gives the same result.
    const Case cases[] = {{6, {3, 4, 5}, 6}, {4, {3}, 4}, {3, {}, 0}, {0, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ReportBench b;
        ecritRemuneration(b, c.n);
        b.imprime<TIMPREMU>("IWPIMPREMU", "O,O,N,O");
        const std::string texte = "\n" + b.toutLeTexte();
        EXPECT_TRUE(present(texte, "C1-1")) << texte;
        for (int col = 1; col <= 4; ++col)
            EXPECT_TRUE(present(texte, "C" + std::to_string(col) + "-2"));
        for (int r = 3; r <= 8; ++r) {
            const bool corps = std::find(c.corps.begin(), c.corps.end(), r) != c.corps.end();
            // Column 3 stays out of the total row: with a count of 6, C1-6 and C2-6 print but C3-6
            // does not.
            EXPECT_EQ(present(texte, "C3-" + std::to_string(r)), corps) << r;
            EXPECT_EQ(present(texte, "C1-" + std::to_string(r)), corps || r == c.total) << r;
            EXPECT_EQ(present(texte, "C2-" + std::to_string(r)), corps || r == c.total) << r;
        }
        // The header's titles once only: the total row does not repeat them.
        EXPECT_EQ(texte.find("\nC1-2\n", texte.find("\nC1-2\n") + 1), std::string::npos);
        // Shading alternates from the first body row: rows 3, 4 and 5 get 600, 1000 and 600.
        for (size_t i = 0; i < c.corps.size(); ++i)
            EXPECT_EQ(b.ombrageDeLigne("C4-" + std::to_string(c.corps[i])), i % 2 ? 1000 : 600);
        EXPECT_NE(texte.find("Rémunération et charges de DUPONT Jean"), std::string::npos);
        EXPECT_EQ(b.titres.back(), kChapitre);
    }
}

// "REUTITRE" styles the first cell: only its letters G, I, S and N reach the
// row's definition, so a stored bracket, digit or comma cannot break it.
TEST(TIMPREMU, RowTitleStylesTheFirstCellOnly)
{
    struct Case {
        const char* titre;
        const char* style;
        bool gras;
        bool italique;
    };
    // Letters are upper-cased and other characters dropped: "g" and "G)(9" both give "G". A title
    // without a style letter gives an empty style, the same as no title.
    const Case cases[] = {{"G", "G", true, false}, {"G)(9", "G", true, false}, {"g", "G", true, false}, {"I", "I", false, true}, {"1,(/\\", "", false, false}, {"", "", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titre);
        EXPECT_EQ(TIMPREMU::styleTitre(c.titre), c.style);
        ReportBench b;
        ecritRemuneration(b, 6);
        b.ecrit("REUTITRE" + rowNumber(3, 4), c.titre);
        b.imprime<TIMPREMU>("IWPIMPREMU", "O,O,N,O");
        const auto* libelle = b.texte(0, "C1-3");
        const auto* montant = b.texte(0, "C2-3");
        ASSERT_NE(libelle, nullptr) << b.texteDePage(0);
        ASSERT_NE(montant, nullptr);
        EXPECT_EQ(libelle->font->bold, c.gras);
        EXPECT_EQ(libelle->font->italic, c.italique);
        EXPECT_FALSE(montant->font->bold);
        EXPECT_NE(b.texte(0, "C4-5"), nullptr) << "the rows after it print";
        EXPECT_FALSE(b.texte(0, "C1-4")->font->bold);
        EXPECT_EQ(b.ombrageDeLigne("C4-3"), 600);
    }
}

TEST(TIMPREMU, StoredSelectionAndDivider)
{
    struct Case {
        const char* name;
        const char* selection; // given to Imprimer
        const char* stocke; // "IWCODE"; null: none
        std::vector<std::string> titres;
    };
    // The third item is the divider and the fourth the chapter. IWCODE counts only when the given
    // selection is empty; with neither, just the report's outline entry is made.
    const Case cases[] = {
        {"empty, nothing stored", "", nullptr, {kRapport}},
        {"empty, stored selection", "", "O,O,O,O", {kRapport, kIntercalaire, kChapitre}},
        {"empty, stored divider alone", "", "O,O,O,N", {kRapport, kIntercalaire}},
        {"given selection wins", "O,O,N,O", "O,O,O,N", {kRapport, kChapitre}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritRemuneration(b, 6);
        if (c.stocke)
            b.ecrit("IWCODE", c.stocke);
        TIMPREMU& d = b.imprime<TIMPREMU>("IWPIMPREMU", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        EXPECT_EQ(b.toutLeTexte().find("SOCIETE DEMO") != std::string::npos, c.titres.size() > 1);
        EXPECT_EQ(b.rtfContient("C1-5"), c.titres.back() == kChapitre);
        if (c.titres.size() > 1 && c.titres[1] == kIntercalaire) {
            EXPECT_NE(b.texteDePage(0).find("RÉMUNÉRATION ET CHARGES"), std::string::npos) << b.texteDePage(0);
        }
        // The counter ends at 3 once the chapter prints, with or without the divider, and at 2
        // otherwise.
        EXPECT_EQ(d.CompteurChapitres, c.titres.back() == kChapitre ? 3 : 2);
    }
    ReportBench b;
    ecritRemuneration(b, 6);
    TIMPREMU& d = b.imprime<TIMPREMU>("IWPIMPREMU", "O,O,N,N");
    // The text follows the items passed in, not the selection printed above: the chapter's line
    // "Salaire 2025" is added only when item 4 is O.
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
              "ORANGE; Rémunération et charges ;SOCIETE DEMO;Salaire 2025;");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")), "ORANGE; Rémunération et charges ;SOCIETE DEMO;");
}

// Queued with its selection and printed by the dispatcher; a long table
// breaks over pages with nothing over the footer.
TEST(TIMPREMU, ThroughTheDispatcherOnSeveralPages)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015 ? "2015" : "ancien");
        ReportBench b(jeu2015);
        ecritRemuneration(b, 43); // 40 body rows
        AjouteImpression("IWPIMPREMU", kPrefixeBanc, "O,O,O,O");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        EXPECT_TRUE(r.rendu.ListeDocuments[0].Erreur.empty());
        // The title reprinted on each page after the first repeats the entry.
        const std::vector<std::string>& t = r.rendu.ListeTitres;
        ASSERT_GE(t.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 3),
                  (std::vector<std::string>{kRapport, kIntercalaire, kChapitre}));
        for (size_t i = 3; i < t.size(); ++i)
            EXPECT_EQ(t[i], kChapitre);
        // The report entry has no page of its own; the divider and each chapter page add one
        // title, hence one page fewer than titles.
        EXPECT_EQ(r.pages().pages.size(), t.size() - 1);
        const std::string texte = r.toutLeTexte();
        EXPECT_NE(texte.find("C1-42"), std::string::npos);
        EXPECT_NE(texte.find("C2-43"), std::string::npos) << "the total";
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "remu.pdf");
        // Missing text is accepted only when the PDF tools are not required; the skip then ends
        // the whole test, later checks included.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("RÉMUNÉRATION ET CHARGES"), std::string::npos);
        EXPECT_NE(pdf.find("C3-40"), std::string::npos);
        EXPECT_TRUE(b.rtfContient("C3-40"));
    }
}

} // namespace
