/*
 * Checks the two tables of TIMPMRGDISPO: the first has as many rows as MRGDLG3NB asks for, the
 * second has a fixed set of amounts. ecritMarges stores texts that name their own row and column,
 * so a text found on the page tells which key was read. Most checks print through ReportBench and
 * compare positions, shading and titles. The long table goes through AjouteImpression and
 * RenduEtudes with both style sets, to cover page breaks and the PDF text.
 */
#include "reports/studies/TIMPMRGDISPO.h"

#include "print/ClassesImpression.h"
#include "reports/studies/BancEtudes.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kRapport = "IMP_Anciennes marges disponibles";
const std::string kIntercalaire = "Entête de chapitre...;IWPMRGDISPO;1";
const std::string kChapitre = "Hypothèse;IWPMRGDISPO;2";

// Rows 1 to 70 of the first table hold distinct texts ("A0004", "B0004",
// "C0004"), so the rows read show; the second table's amounts name their key.
void ecritMarges(ReportBench& b, int nombre)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MRGDLG1", "Introduction"}, {"MRGDLG2", "Suite"}, {"MRGDLG3", "Premier tableau"}, {"MRGDLG4", "Second tableau"}, {"MRGDLG3NB", std::to_string(nombre)}});
    // The column digit selects the letter: column "3" of row 4 has the key MRGDLG3COL30004 and the
    // text "C0004". All 70 rows are stored whatever nombre is, so a row printed in excess is
    // visible.
    for (int r = 1; r <= 70; ++r)
        for (const char* c : {"1", "2", "3"})
            b.ecrit(std::string("MRGDLG3COL") + c + rowNumber(r, 4), std::string(1, static_cast<char>('A' + (*c - '1'))) + rowNumber(r, 4));
    // The key and the text share the same two digits: MRGDLG32COL34 holds "M34".
    for (int c = 1; c <= 3; ++c)
        for (int k = 1; k <= 4; ++k)
            b.ecrit("MRGDLG32COL" + std::to_string(c) + std::to_string(k), "M" + std::to_string(c) + std::to_string(k));
}

TEST(TIMPMRGDISPO, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
        const char* intercalaire; // null: no divider page
    };
    // The third item of the selection switches the divider and the fourth the chapter. As the
    // divider text ends with "  ;" only when the chapter is selected as well, the first and third
    // cases expect different strings.
    const Case cases[] = {
        {"", {kRapport, kIntercalaire, kChapitre}, "ORANGE; Anciennes marges disponibles;SOCIETE DEMO;  ;"},
        {"O,O,N,O", {kRapport, kChapitre}, nullptr},
        {"O,O,O,N", {kRapport, kIntercalaire}, "ORANGE; Anciennes marges disponibles;SOCIETE DEMO;"},
        {"O,O,N,N", {kRapport}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritMarges(b, 5);
        TIMPMRGDISPO& d = b.imprime<TIMPMRGDISPO>("IWPMRGDISPO", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        const std::string texte = b.toutLeTexte();
        // The heading in capitals is expected as soon as the divider or the chapter prints, that
        // is when there is a title besides the report's own. The row label tested next belongs to
        // the chapter alone.
        EXPECT_EQ(texte.find("ANCIENNES MARGES DISPONIBLES") != std::string::npos, c.titres.size() > 1) << texte;
        EXPECT_EQ(texte.find("Prévoyance plus retraite") != std::string::npos, c.titres.back() == kChapitre);
        if (c.intercalaire) {
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection[0] ? c.selection : ReportFrame::Selection24)),
                      c.intercalaire);
        }
    }
}

// Body rows 0004 to MRGDLG3NB + 1 shaded from G90, totals under
// MRGDLG3NB + 2, cells 1, 2 and 4 of each row.
TEST(TIMPMRGDISPO, FirstTableRowsAndTotals)
{
    struct Case {
        int nombre;
        std::vector<std::string> corps;
        std::string totaux;
    };
    // With 5, the body is rows 0004 to 0006 and the totals are row 0007. With 2, the body would
    // run from 4 to 3 and is therefore empty, and the totals take row 0004, right under the three
    // heading rows.
    const Case cases[] = {
        {5, {"0004", "0005", "0006"}, "0007"},
        {3, {"0004"}, "0005"},
        {2, {}, "0004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        ReportBench b;
        ecritMarges(b, c.nombre);
        b.imprime<TIMPMRGDISPO>("IWPMRGDISPO", "O,O,N,O");
        for (size_t i = 0; i < c.corps.size(); ++i) {
            const std::string& r = c.corps[i];
            // The shading alternates from the first body row: 0004 has 1000, 0005 has 600, 0006
            // has 1000 again.
            EXPECT_EQ(b.ombrageDeLigne("C" + r), i % 2 ? 600 : 1000) << r;
            const auto* a = b.texte(0, "A" + r);
            const auto* bb = b.texte(0, "B" + r);
            const auto* cc = b.texte(0, "C" + r);
            // This has to stop the test on a missing cell, because the next lines dereference the
            // three pointers.
            ASSERT_TRUE(a && bb && cc) << r << b.texteDePage(0);
            EXPECT_NEAR(a->yMm, cc->yMm, 0.01);
            EXPECT_LT(a->xMm, bb->xMm);
            EXPECT_LT(bb->xMm, cc->xMm);
        }
        const auto* total = b.texte(0, "C" + c.totaux);
        ASSERT_NE(total, nullptr) << b.texteDePage(0);
        // Without body rows there is nothing above the totals to compare with, and corps.back()
        // must not be called on an empty vector.
        if (!c.corps.empty()) {
            EXPECT_GT(total->yMm, b.texte(0, "C" + c.corps.back())->yMm);
        }
        // The row after the totals is stored as well, so its absence shows that the report stops
        // by its count and not for want of data. For totals "0007" the row looked for is "0008".
        const std::string apres = rowNumber(std::stoi(c.totaux) + 1, 4);
        EXPECT_EQ(b.texte(0, "A" + apres), nullptr) << apres;
        // The heading rows: three cells, two, three.
        for (const char* entete : {"A0001", "C0001", "A0002", "B0002", "A0003", "C0003"})
            EXPECT_NE(b.texte(0, entete), nullptr) << entete;
        // The second heading row has only two cells, so its third stored text must stay off the
        // page.
        EXPECT_EQ(b.texte(0, "C0002"), nullptr);
    }
}

TEST(TIMPMRGDISPO, TaxAndSocialTable)
{
    ReportBench b;
    ecritMarges(b, 3);
    b.imprime<TIMPMRGDISPO>("IWPMRGDISPO", "O,O,N,O");
    // Limit, charges, margin of the tax side then of the social side.
    const std::vector<std::pair<std::string, std::vector<std::string>>> lignes = {
        {"Prévoyance seule", {"M11", "M21", "M31", "M12", "M22", "M32"}},
        {"Prévoyance plus retraite", {"M13", "M23", "M33", "M14", "M24", "M34"}},
    };
    // The first digit of an amount is its column group (limit, charges, margin). The second goes 1
    // then 2 on the first row, 3 then 4 on the second, for the tax side then the social side. Each
    // amount must sit on the label's line and to the right of the one before it; x carries that
    // last position, starting from the label.
    for (const auto& [libelle, montants] : lignes) {
        const auto* l = b.texte(0, libelle);
        ASSERT_NE(l, nullptr) << b.texteDePage(0);
        float x = l->xMm;
        for (const std::string& m : montants) {
            const auto* t = b.texte(0, m);
            ASSERT_NE(t, nullptr) << m;
            EXPECT_NEAR(t->yMm, l->yMm, 0.01) << m;
            EXPECT_GT(t->xMm, x) << m;
            x = t->xMm;
        }
    }
    EXPECT_EQ(b.ombrageDeLigne("Prévoyance seule"), 1000);
    EXPECT_EQ(b.ombrageDeLigne("Prévoyance plus retraite"), 600);
    // "ou retraite seule" is a separate text and carries the same shading as "Prévoyance plus
    // retraite".
    EXPECT_EQ(b.ombrageDeLigne("ou retraite seule"), 600);
    for (const char* t : {"Aspect Fiscal", "Aspect Social", "Libellé", "patronales", "ou retraite seule"})
        EXPECT_NE(b.texte(0, t), nullptr) << t;
}

// The newer styles: the first table's body rows are plain "L1" rows, the
// second table keeps its shaded rows.
TEST(TIMPMRGDISPO, NewerStylesKeepTheSecondTableShaded)
{
    // Returns the shadings found in the RTF output for a given row count. Finding "C0005" first
    // proves that the first table did print: it is the totals row for 3 and a body row for 5.
    auto ombrages = [](int nombre) {
        ReportBench b(true);
        ecritMarges(b, nombre);
        b.imprime<TIMPMRGDISPO>("IWPMRGDISPO", "O,O,N,O");
        EXPECT_NE(b.toutLeTexte().find("C0005"), std::string::npos);
        return b.ombragesRtf();
    };
    const std::vector<int> trois = ombrages(3), cinq = ombrages(5);
    // Two more body rows leave the list of shadings unchanged, so those rows add none. The 600 and
    // 1000 still found below come from the second table.
    EXPECT_EQ(trois, cinq);
    EXPECT_NE(std::find(cinq.begin(), cinq.end(), 600), cinq.end());
    EXPECT_NE(std::find(cinq.begin(), cinq.end(), 1000), cinq.end());
}

TEST(TIMPMRGDISPO, LongTableThroughTheDispatcher)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        // With 61, the body ends at row 0062 and the totals are row 0063; both are looked for
        // below, along with "M34", the last amount of the second table.
        ecritMarges(b, 61);
        AjouteImpression("IWPMRGDISPO", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        // Shows that the code "IWPMRGDISPO" leads the dispatcher to this class.
        EXPECT_NE(dynamic_cast<TIMPMRGDISPO*>(r.rendu.ListeDocuments[0].Document.get()), nullptr);
        ASSERT_GE(r.pages().pages.size(), 3u);
        const std::string texte = r.toutLeTexte();
        for (const char* attendu : {"A0004", "C0062", "C0063", "M34", "ou retraite seule"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        sansFauteDeMiseEnPage(r.pages());

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / "marges.pdf");
        // The skip ends the whole test, so it also passes over a style set not yet tried. When the
        // tools are required, the empty text fails the searches below instead.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("ANCIENNES MARGES DISPONIBLES"), std::string::npos);
        EXPECT_NE(pdf.find("C0063"), std::string::npos);
    }
}

} // namespace
