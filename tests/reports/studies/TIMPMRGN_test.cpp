/*
 * Checks how TIMPMRGN lays out a variable number of tables, some side by side in two columns and
 * others across the page. ecritMRGN stores tables whose texts name their table and row, and trouve
 * finds such a text with its page, so positions can be compared over the whole document. Tests
 * then cover the pairing of tables, the row count, the shading and page breaks. One test prints a
 * second document after an unfinished pair, because a column block left open would change the
 * layout of what follows. That test measures the second document alone first and uses the result
 * as its reference.
 */
#include "reports/studies/TIMPMRGN.h"

#include "platform/page/LayoutCheck.h"
#include "reports/studies/BancEtudes.h"
#include "reports/studies/TIMPMRGDISPO.h"
#include "services/RowNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace platform::page;

namespace {

const std::string kRapport = "IMP_Marges disponibles";
const std::string kIntercalaire = "Entête de chapitre...;IWPIMPMRGN;1";
const std::string kChapitre = "Marges disponibles;IWPIMPMRGN;2";

// `tables` tables of `lignes` rows each ("L2-003": table 2, row 3; "V2-003"
// its amount), a heading and a comment each, the closing comment after them.
void ecritMRGN(ReportBench& b, int tables, int lignes)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MRGNNOMSAL", "DUPONT Jean"}, {"MRGNNBTAB", std::to_string(tables)}});
    // The loop goes one past the number of tables because the closing comment is the one numbered
    // tables + 1: with 6 tables it is "Commentaire 7". The extra table's heading and rows are
    // stored too, so printing them by mistake would show.
    for (int t = 1; t <= tables + 1; ++t) {
        const std::string n = std::to_string(t);
        // The stored count is one more than the rows to print: 2 rows are stored as "3".
        b.ecrit({{"MRGNST" + n, "Tableau " + n}, {"MRGNNB" + n, std::to_string(lignes + 1)}, {"MRGNTXT" + n, "Commentaire " + n}});
        for (int r = 1; r <= lignes; ++r) {
            // The key joins table, column and row: MRGNCOL21003 is table 2, column 1, row 3, and
            // its text is "L2-003".
            b.ecrit("MRGNCOL" + n + "1" + rowNumber(r), "L" + n + "-" + rowNumber(r));
            b.ecrit("MRGNCOL" + n + "2" + rowNumber(r), "V" + n + "-" + rowNumber(r));
        }
    }
}

// The page and op of a text anywhere in the document.
std::pair<int, const TextOp*> trouve(const RecordedDocument& d, const std::string& texte)
{
    // The whole text must match, and the first match in page order is returned. The pointer refers
    // into d, so it can be used only while d is alive and unchanged. When nothing matches, the
    // result is page -1 and a null pointer.
    for (size_t p = 0; p < d.pages.size(); ++p)
        for (const PageOp& op : d.pages[p].ops)
            if (const auto* t = std::get_if<TextOp>(&op); t && t->text == texte)
                return {static_cast<int>(p), t};
    return {-1, nullptr};
}

TEST(TIMPMRGN, SelectionAndDivider)
{
    struct Case {
        const char* selection;
        std::vector<std::string> titres;
    };
    // The third item switches the divider and the fourth the chapter; an empty selection prints
    // both.
    const Case cases[] = {
        {"", {kRapport, kIntercalaire, kChapitre}},
        {"O,O,O,N", {kRapport, kIntercalaire}},
        {"O,O,N,O", {kRapport, kChapitre}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritMRGN(b, 2, 2);
        TIMPMRGN& d = b.imprime<TIMPMRGN>("IWPIMPMRGN", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        // "V2-002" is the last amount of the second table, so finding it shows that the chapter
        // printed.
        EXPECT_EQ(b.toutLeTexte().find("V2-002") != std::string::npos, c.titres.back() == kChapitre);
        // The divider lists no chapter line.
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(c.selection[0] ? c.selection : ReportFrame::Selection24)),
                  "ORANGE; Marges disponibles;SOCIETE DEMO;");
    }
}

// Tables 1 and 2 side by side, 3 alone with the band under it, 4 and 5 side
// by side, 6 alone, then the closing comment.
TEST(TIMPMRGN, TablesSideBySideInPairs)
{
    ReportBench b;
    ecritMRGN(b, 6, 2);
    // Titles are stored for the first three tables only, and the third one is a blank.
    b.ecrit({{"MRGNTT1", "Titre 1"}, {"MRGNTT2", "Titre 2"}, {"MRGNTT3", " "}});
    b.imprime<TIMPMRGN>("IWPIMPMRGN", "O,O,N,O");
    const RecordedDocument& d = b.pages();
    // Gives the page and a copy of the op. A missing text is reported as a failure here, and a
    // default TextOp is returned so that the test can go on without a null pointer.
    auto op = [&](const std::string& texte) {
        const auto [page, t] = trouve(d, texte);
        EXPECT_NE(t, nullptr) << texte << b.toutLeTexte();
        return std::make_pair(page, t ? *t : TextOp{});
    };
    EXPECT_NE(b.texteDePage(0).find("DUPONT Jean"), std::string::npos) << b.texteDePage(0);
    // In each pair the headings, the last rows and the comments are compared: for table 1 the
    // texts are "Tableau 1", "L1-002" and "Commentaire 1". Both sides must be on the same page at
    // the same height, with the right one starting more than 40 mm further on.
    for (const auto& [gauche, droite] : {std::pair{1, 2}, std::pair{4, 5}}) {
        SCOPED_TRACE(gauche);
        for (const std::string s : {"Tableau ", "L", "Commentaire "}) {
            const std::string suffixe = s == "L" ? "-002" : "";
            const auto [pg, g] = op(s + std::to_string(gauche) + suffixe);
            const auto [pd, dr] = op(s + std::to_string(droite) + suffixe);
            EXPECT_EQ(pg, pd) << s;
            EXPECT_NEAR(g.yMm, dr.yMm, 0.01) << s;
            EXPECT_LT(g.xMm + 40, dr.xMm) << s;
        }
    }
    // Each level below the one before (same page here).
    const std::vector<std::string> ordre = {"Titre 1", "Tableau 1", "Commentaire 1", "Tableau 3",
                                            "Commentaire 3", "Tableau 4", "Commentaire 4", "Tableau 6",
                                            "Commentaire 6", "Commentaire 7"};
    for (size_t i = 1; i < ordre.size(); ++i) {
        const auto [p0, a] = op(ordre[i - 1]);
        const auto [p1, c] = op(ordre[i]);
        // A text comes after another when it is on a later page, or lower on the same one.
        EXPECT_TRUE(p1 > p0 || (p1 == p0 && c.yMm > a.yMm)) << ordre[i - 1] << " / " << ordre[i];
    }
    // A title comes before its table's block: the first table's heads the
    // pair, centred across the page; the second table's, written before the
    // move to the second column, is centred in the first, under its table.
    const auto [p1, titre1] = op("Titre 1");
    const auto [p2, titre2] = op("Titre 2");
    EXPECT_LT(titre1.yMm, op("Tableau 1").second.yMm);
    EXPECT_LT(titre1.yMm, op("Tableau 2").second.yMm);
    EXPECT_GT(titre1.xMm, 90);
    EXPECT_EQ(p2, op("Commentaire 1").first);
    EXPECT_GT(titre2.yMm, op("Commentaire 1").second.yMm);
    EXPECT_LT(titre2.xMm, 90);
    sansFauteDeMiseEnPage(d);

    // The band after table 3: 160 mm wide, between its comment and table 4.
    const auto [p3, c3] = op("Commentaire 3");
    const auto [p4, t4] = op("Tableau 4");
    // The heights compared below only mean something on a single page, so the test stops if the
    // two texts are apart.
    ASSERT_EQ(p3, p4);
    int bandes = 0;
    for (const PageOp& o : d.pages[static_cast<size_t>(p3)].ops)
        if (const auto* r = std::get_if<RectOp>(&o); r && std::abs(r->rectMm.width() - 160) < 1
            && r->rectMm.top() > c3.yMm && r->rectMm.bottom() < t4.yMm)
            ++bandes;
    EXPECT_GE(bandes, 1);
}

TEST(TIMPMRGN, RowsOfATable)
{
    ReportBench b;
    ecritMRGN(b, 1, 5);
    // Replaces the count of 6 written by ecritMRGN. A count of 4 prints rows 1 to 3, although five
    // rows are stored.
    b.ecrit("MRGNNB1", "4");
    b.imprime<TIMPMRGN>("IWPIMPMRGN", "O,O,N,O");
    for (int r = 1; r <= 3; ++r) {
        // Odd rows have the shading 600 and even rows 1000, starting with 600 on row 1.
        EXPECT_EQ(b.ombrageDeLigne("V1-" + rowNumber(r)), r % 2 ? 600 : 1000) << r;
        const auto* l = b.texte(0, "L1-" + rowNumber(r));
        const auto* v = b.texte(0, "V1-" + rowNumber(r));
        ASSERT_TRUE(l && v) << b.texteDePage(0);
        EXPECT_LT(l->xMm, v->xMm);
    }
    EXPECT_EQ(b.texte(0, "L1-004"), nullptr);
    EXPECT_NE(b.texte(0, "Commentaire 2"), nullptr);
}

// A block that table 1 or 4 leaves open ends with the chapter: the closing
// row and comment, and the next document's title band, run across the page
// as when that document prints alone.
TEST(TIMPMRGN, OpenBlockEndsWithTheChapter)
{
    // The left and right ends of what the page draws (rules and boxes).
    auto emprise = [](const RecordedPage& page) {
        double gauche = 1000, droite = 0;
        for (const PageOp& o : page.ops)
            if (std::holds_alternative<RectOp>(o) || std::holds_alternative<LineOp>(o)) {
                const QRectF r = opBoundsMm(o);
                gauche = std::min(gauche, r.left());
                droite = std::max(droite, r.right());
            }
        return std::make_pair(gauche, droite);
    };
    // Only pages with a footer count, and a later match replaces an earlier one, so the last such
    // page is returned, or -1 if there is none.
    auto pageDuChapitre = [](const RenduEtudes& r, const std::string& titre) {
        int page = -1;
        for (size_t p = 0; p < r.pages().pages.size(); ++p)
            if (aUnPied(r.pages().pages[p]) && r.texteDePage(p).find(titre) != std::string::npos)
                page = static_cast<int>(p);
        return page;
    };
    // The extent of the IWPMRGDISPO chapter printed alone. The loop below expects the same left
    // and right ends when it follows TIMPMRGN.
    std::pair<double, double> seul;
    {
        ReportBench b;
        ecritMRGN(b, 0, 0);
        b.ecrit({{"MRGDLG3NB", "3"}, {"MRGDLG1", "Introduction"}});
        AjouteImpression("IWPMRGDISPO", kPrefixeBanc, "");
        RenduEtudes r(b);
        const int p = pageDuChapitre(r, "Introduction");
        ASSERT_GE(p, 0);
        seul = emprise(r.pages().pages[static_cast<size_t>(p)]);
    }
    // Makes sure that the reference page really runs across the sheet; a narrow or empty one would
    // make the later comparison worthless.
    ASSERT_GT(seul.second - seul.first, 150);
    // Tables 1 and 4 are the left halves of the pairs 1-2 and 4-5. When one of them is the last
    // table, its right-hand partner never comes to close the block.
    for (int tables : {1, 4}) {
        SCOPED_TRACE(tables);
        ReportBench b;
        ecritMRGN(b, tables, 3);
        b.ecrit({{"MRGDLG3NB", "3"}, {"MRGDLG1", "Introduction"}});
        // The order of these two calls is the print order: TIMPMRGN must come first for its open
        // block to be able to affect the next document.
        AjouteImpression("IWPIMPMRGN", kPrefixeBanc, "");
        AjouteImpression("IWPMRGDISPO", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 2u);
        EXPECT_NE(dynamic_cast<TIMPMRGN*>(r.rendu.ListeDocuments[0].Document.get()), nullptr);
        // Once rendered, the document must no longer report an open column block.
        EXPECT_FALSE(r.rendu.ListeDocuments[0].Document->blocColonnes());
        // In the Word output, the two-column section ends before the next document.
        const std::string rtf = b.rtfEntier();
        // The search starts at the next document's text and goes back to the nearest "\cols2",
        // then forward to the end of that section. If the section end were absent, find would
        // return npos, the largest value, and the comparison would fail.
        const size_t suivant = rtf.find("Introduction");
        ASSERT_NE(suivant, std::string::npos);
        const size_t colonnes = rtf.rfind("\\cols2", suivant);
        ASSERT_NE(colonnes, std::string::npos);
        EXPECT_LT(rtf.find("\\sect }", colonnes), suivant);
        const std::string fin = "Commentaire " + std::to_string(tables + 1);
        const auto [pf, f] = trouve(r.pages(), fin);
        ASSERT_NE(f, nullptr) << r.toutLeTexte();
        // The closing comment starts at 20 mm, the left edge of the first column, and not in the
        // second column.
        EXPECT_NEAR(f->xMm, 20, 0.5);
        const int p = pageDuChapitre(r, "Introduction");
        ASSERT_GE(p, 0);
        const auto [gauche, droite] = emprise(r.pages().pages[static_cast<size_t>(p)]);
        EXPECT_NEAR(gauche, seul.first, 0.01);
        EXPECT_NEAR(droite, seul.second, 0.01);
        sansFauteDeMiseEnPage(r.pages());
    }
}

TEST(TIMPMRGN, LongTablesThroughTheDispatcher)
{
    for (bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        // Five tables of 60 rows give two full pairs, 1-2 and 4-5, with table 3 alone between
        // them, all long enough to cross page breaks.
        ecritMRGN(b, 5, 60);
        b.ecrit({{"MRGNTT1", "Marges du premier couple"}, {"MRGNTT3", "Marge seule"}, {"MRGNTT4", "Marges du second couple"}});
        AjouteImpression("IWPIMPMRGN", kPrefixeBanc, "");
        RenduEtudes r(b);
        ASSERT_EQ(r.rendu.ListeDocuments.size(), 1u);
        ASSERT_GE(r.pages().pages.size(), 3u);
        const std::string texte = r.toutLeTexte();
        for (const char* attendu : {"V1-060", "V2-060", "V3-060", "V5-060", "Commentaire 6", "Marges du premier couple", "Marges du second couple"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
        sansFauteDeMiseEnPage(r.pages());
        // Across the page breaks, the rows of a pair's tables stay in their
        // columns: the left one from 20 to 90 mm, the right one from 100 mm.
        int gauche = 0, droite = 0;
        // Row texts are recognised by the dash in third place, as in "V4-017", where the second
        // character is the table number. The size test protects the access to text[2]. Table 3
        // stands alone and is left out of both counts.
        for (const RecordedPage& page : r.pages().pages)
            for (const PageOp& o : page.ops)
                if (const auto* t = std::get_if<TextOp>(&o); t && t->text.size() > 2 && t->text[2] == '-') {
                    const QRectF bornes = opBoundsMm(o);
                    const char table = t->text[1];
                    if (table == '1' || table == '4') {
                        ++gauche;
                        // Half a millimetre of tolerance is allowed on each column edge.
                        EXPECT_LE(bornes.right(), 90.5) << t->text;
                    } else if (table == '2' || table == '5') {
                        ++droite;
                        EXPECT_GE(bornes.left(), 99.5) << t->text;
                    }
                }
        // Two tables of 60 rows with a label and an amount each give 240 texts per side. The exact
        // count shows that no row was lost or repeated at a page break, and that the position
        // checks above really ran.
        EXPECT_EQ(gauche, 4 * 60);
        EXPECT_EQ(droite, 4 * 60);

        TempDir dossier;
        const std::string pdf = texteDuPdf(r.pages(), dossier.path() / (jeu2015 ? "marges-2015.pdf" : "marges.pdf"));
        // The skip returns from the test, so it also ends the loop over the style sets.
        if (pdf.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        EXPECT_NE(pdf.find("MARGES DISPONIBLES"), std::string::npos);
        EXPECT_NE(pdf.find("V5-060"), std::string::npos);
    }
}

} // namespace
