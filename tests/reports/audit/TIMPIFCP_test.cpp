/*
 * Checks the table of employees that TIMPIFCP prints: its totals, marks, red rows, notes, page
 * widths and short layout. Cells are written into a ReportBench under keys made of a column and a
 * row, the report is printed, and the tests read texts back with their position, font and page.
 * Totals are recognised by sharing the exact height of a known total, since the recorded
 * operations do not say which row they belong to. The tests on notes repeat the print over many
 * table lengths, because the risk lies where the table ends close to a page break.
 */
#include "reports/audit/TIMPIFCP.h"

#include "reports/ReportBench.h"
#include "services/Conversions.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace platform::page;

namespace {

std::string cle(int colonne, int ligne)
{
    // Column and row are joined without a separator: column 4, row 3 gives "IFCPLCOL4003". Keys
    // stay distinct only through the way rowNumber writes the row, which the test with 1100 rows
    // puts to the proof.
    return "IFCPLCOL" + std::to_string(colonne) + rowNumber(ligne);
}

// The IFC result window's values for `lignes` employees, each line's cells
// named "N<line>C<column>" unless given.
void ecritIFC(ReportBench& b, int lignes)
{
    // IFCPNB1 is the number of rows plus one, so three employees are announced as "4".
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"IFCPLG2", "Passif de l'entreprise au 31/12/2025"}, {"IFCPLG3", "Indemnités calculées pour tout le personnel."}, {"IFCPNB1", std::to_string(lignes + 1)}});
    for (int i = 1; i <= lignes; ++i) {
        // Names are NOM1, NOM2 and so on; column 3 receives 25000 and columns 4, 5, 9 and 11
        // receive 1000 each. Unless a test replaces a cell, those four columns therefore total
        // 1000 times the number of rows.
        b.ecrit(cle(1, i), "NOM" + std::to_string(i));
        b.ecrit(cle(3, i), "25000");
        for (int c : {4, 5, 9, 11})
            b.ecrit(cle(c, i), "1000");
    }
}

// Returns the first match in page order, or null when no page has the text, so callers assert on
// the result before using it unless an earlier check already vouches for it.
const TextOp* premier(const ReportBench& b, const std::string& texte)
{
    for (size_t p = 0; p < b.nombrePages(); ++p)
        if (const TextOp* t = b.texte(p, texte))
            return t;
    return nullptr;
}

TEST(TIMPIFCP, RedLinesLegalMinimumAndTotals)
{
    ReportBench b;
    ecritIFC(b, 3);
    // The flag is accepted with blanks around it, but a lowercase "o" on the second row leaves
    // that row in its normal colour. The third row has no flag at all.
    b.ecrit("IFCPLCOUL001", " O ");
    b.ecrit("IFCPLCOUL002", "o");
    // Replaces the third row's 1000 with a starred text, which counts as zero: column 4 totals 2
    // 000 while the other amount columns reach 3 000.
    b.ecrit(cle(4, 3), "  *2.50");
    b.ecrit(cle(2, 2), "* 2.50");
    b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");

    ASSERT_NE(premier(b, "NOM1"), nullptr) << b.toutLeTexte();
    EXPECT_EQ(premier(b, "NOM1")->font->color, QColor(Qt::red));
    EXPECT_NE(premier(b, "NOM2")->font->color, QColor(Qt::red));
    EXPECT_NE(premier(b, "NOM3")->font->color, QColor(Qt::red));
    const std::string texte = b.toutLeTexte();
    EXPECT_NE(texte.find("\n25 000\n"), std::string::npos) << "column 3 thousands-separated";
    EXPECT_NE(texte.find("\n* 2,5\n"), std::string::npos) << "column 2 in months, mark apart";
    // Column 4: 1000 + 1000 + 0 (the starred cell is not a number).
    const TextOp* total4 = premier(b, "2 000");
    ASSERT_NE(total4, nullptr) << texte;
    int totaux = 0;
    // Counts the 3 000 figures at exactly the height of column 4's total, one each for columns 5,
    // 9 and 11. Matching on the height ties them to the totals row.
    for (const TextOp* t : b.textes(0))
        totaux += t->yMm == total4->yMm && t->text == "3 000";
    EXPECT_EQ(totaux, 3);
    EXPECT_NE(texte.find("(*) Le minimum légal est plus favorable."), std::string::npos);
    EXPECT_NE(texte.find("Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de "
                         "licenciement."),
              std::string::npos);
    EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_IFC", "Passif de l'entreprise au 31/12/2025;IWIMPIFCP;2"}));
}

TEST(TIMPIFCP, TotalsAreExactSumsOfTheWholeAmounts)
{
    struct Case {
        const char* name;
        std::vector<std::string> montants;
        const char* total;
    };
    // 16777216 is 2 to the power 24, where single precision can no longer add 1. In the comma
    // case, 1000.60 + 0.50 = 1001.10 prints 1 001, whereas rounding each amount half up first
    // would give 1001 + 1 = 1 002.
    const Case cases[] = {
        {"past the single-precision range", {"16777216", "1"}, "16 777 217"},
        {"rounded once", {"1234567.4"}, "1 234 567"},
        {"comma as decimal point, blanks ignored", {"1 000,60", "0,50"}, "1 001"},
        {"no line", {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        b.ecrit("IFCPNB1", std::to_string(c.montants.size() + 1));
        for (size_t i = 0; i < c.montants.size(); ++i)
            b.ecrit(cle(4, static_cast<int>(i) + 1), c.montants[i]);
        b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
        const TextOp* total = nullptr;
        // Goes through the whole page and keeps the last match, whose height then serves to find
        // the other zeros of the totals row.
        for (const TextOp* t : b.textes(0))
            if (t->text == c.total)
                total = t;
        ASSERT_NE(total, nullptr) << b.texteDePage(0);
        // The totals row: the same text under columns 5, 9 and 11 for "no line".
        if (c.montants.empty()) {
            // Without rows the totals row is still printed, with a zero in each of the four amount
            // columns, but there is nothing for either note to explain.
            int zeros = 0;
            for (const TextOp* t : b.textes(0))
                zeros += t->text == "0" && t->yMm == total->yMm;
            EXPECT_EQ(zeros, 4);
            EXPECT_EQ(b.texteDePage(0).find("(*)"), std::string::npos);
            EXPECT_EQ(b.texteDePage(0).find("ligne rouge"), std::string::npos);
        }
    }
}

// The short layout's print shows the columns of its window and totals each
// amount column under itself: the indemnity, the charges, the probable and
// the corrected indemnity, nothing under the others. The age's « ** » (settings
// entered by hand) is no legal-minimum mark, and has its own legend; the
// months' « * » is.
TEST(TIMPIFCP, TheShortLayoutTotalsTheColumnsItShows)
{
    struct Case {
        const char* name;
        const char* mois2; // the months of the second line
        bool note;
    };
    const Case cases[] = {{"no legal minimum", "3.00", false}, {"the legal minimum on a line", "* 3.00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        // "O" in IFCPSYNTHESE selects the short layout; the other values keep the same keys as in
        // the full one. IFCPNB1 is "3" for the two rows below.
        b.ecrit({{"IFCPSYNTHESE", "O"}, {"IFCPNB1", "3"}, {"IFCPLG3", "Indemnités calculées pour tout le personnel."}});
        // Line by line: name, age, year, months, then the four amounts.
        const std::vector<std::vector<std::pair<int, std::string>>> lignes = {
            {{1, "DUPONT Jean"}, {12, "**67"}, {13, "2037"}, {2, "2.50"}, {4, "    15473"}, {5, "     7736"}, {14, "    20888"}, {11, "     5802"}},
            {{1, "MARTIN Paul"}, {12, "62"}, {13, "2041"}, {2, c.mois2}, {4, "    30000"}, {5, "    10000"}, {14, "    36000"}, {11, "    10000"}},
        };
        for (size_t i = 0; i < lignes.size(); ++i)
            for (const auto& [colonne, texte] : lignes[i])
                b.ecrit(cle(colonne, static_cast<int>(i) + 1), texte);
        b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
        const std::string texte = b.texteDePage(0);
        // The line breaks around each text require it to be a complete printed text, so "2037"
        // inside a longer string would not count. The headings are looked up in pieces because
        // they are printed over several lines.
        for (const char* attendu : {"\nprobable\n", "\nÂge de\n", "\nAnnée de\n", "\n**67\n", "\n2037\n", "\n20 888\n"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                              << texte;
        EXPECT_EQ(texte.find("\nVAP\n"), std::string::npos) << texte;
        // "(*)" does not occur inside "(**)", so the legend of the age, present in both cases,
        // cannot satisfy this search.
        EXPECT_EQ(texte.find("(*)") != std::string::npos, c.note) << texte;
        EXPECT_NE(texte.find("(**) Âge de départ saisi manuellement, non recalculé par les options générales."),
                  std::string::npos)
            << texte;

        // Each total under the cells it adds, and no other figure on its row.
        const std::vector<std::pair<std::string, std::string>> totaux
            = {{"15 473", "45 473"}, {"7 736", "17 736"}, {"20 888", "56 888"}, {"5 802", "15 802"}};
        const TextOp* premierTotal = b.texte(0, "45 473");
        ASSERT_NE(premierTotal, nullptr) << texte;
        for (const auto& [cellule, total] : totaux) {
            const TextOp* haut = b.texte(0, cellule);
            const TextOp* bas = b.texte(0, total);
            ASSERT_NE(haut, nullptr) << cellule;
            ASSERT_NE(bas, nullptr) << total;
            // The position must be equal even for 7 736 above 17 736, texts of different lengths,
            // so xMm has to depend on the column and not on the figure printed.
            EXPECT_DOUBLE_EQ(bas->xMm, haut->xMm) << total;
            EXPECT_DOUBLE_EQ(bas->yMm, premierTotal->yMm) << total;
        }
        // Counts the texts on the totals row that are not blank. Exactly four means that age, year
        // and months have no total there.
        int figures = 0;
        for (const TextOp* t : b.textes(0))
            figures += t->yMm == premierTotal->yMm && !SupprimeEspaces(t->text).empty();
        EXPECT_EQ(figures, 4) << texte;
    }
}

// Line numbers past 999 keep names apart: "IFCPLCOL1" + line 1001 is not
// "IFCPLCOL11" + line 1.
TEST(TIMPIFCP, ElevenHundredLinesKeepTheirOwnValues)
{
    ReportBench b;
    b.ecrit("IFCPNB1", "1101");
    for (int i = 1; i <= 1100; ++i)
        b.ecrit(cle(1, i), "Salarié " + std::to_string(i));
    // With rows merely padded to three digits, column 11, row 1 and column 1, row 1001 would share
    // the key "IFCPLCOL11001". The name written next would then replace "111", and the search for
    // that figure would fail.
    b.ecrit(cle(11, 1), "111");
    b.ecrit(cle(1, 1001), "Salarié mille un");
    b.ecrit(cle(1, 1100), "Salarié mille cent");
    b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
    const std::string texte = b.toutLeTexte();
    // The surrounding line breaks keep "Salarié 1" from being found in "Salarié 10" or "Salarié
    // 1000".
    for (const char* attendu : {"\nSalarié 1\n", "\n111\n", "\nSalarié mille un\n", "\nSalarié mille cent\n",
                                "\nSalarié 999\n", "\nSalarié 1000\n"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    EXPECT_GT(b.nombrePages(), 20u);
    // Continuation pages have to keep the landscape width too, not just the page on which the
    // table starts.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        EXPECT_EQ(b.pages().pages[p].widthMm, 297) << p;
}

TEST(TIMPIFCP, LandscapeChapterAndPortraitBreakAfterTheDivider)
{
    struct Case {
        const char* selection;
        std::vector<double> largeurs; // page widths in mm
        const char* intercalaire;
    };
    // The third item turns on the divider and the fourth the table: the table alone gives a
    // landscape page, the divider alone a portrait one. The empty selection prints both and ends
    // on a further portrait page. A null intercalaire means that no divider text is compared.
    const Case cases[] = {
        {"O,O,N,O", {297}, nullptr},
        {"", {210, 297, 210}, "ORANGE; IFC;SOCIETE DEMO;Passif de l'entreprise au 31/12/2025 ;"},
        {"O,O,O,N", {210}, "ORANGE; IFC;SOCIETE DEMO;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritIFC(b, 2);
        TIMPIFCP& d = b.imprime<TIMPIFCP>("IWIMPIFCP", c.selection);
        std::vector<double> largeurs;
        for (const RecordedPage& p : b.pages().pages)
            largeurs.push_back(p.widthMm);
        EXPECT_EQ(largeurs, c.largeurs);
        if (c.intercalaire) {
            // dividerText needs actual items, so the empty selection is spelled out here as four
            // "O". With the table selected, its title is added to the divider's text.
            EXPECT_EQ(d.dividerText(ReportFrame::selectionItems(*c.selection ? c.selection : "O,O,O,O")),
                      c.intercalaire);
        }
    }
}

} // namespace

// However many lines, the notes under the table print on the page of its
// last lines, where their marks are: never alone at the top of the next.
TEST(TIMPIFCP, TheNotesStayOnThePageOfTheirMarks)
{
    for (int lignes = 1; lignes <= 70; ++lignes) {
        SCOPED_TRACE(lignes);
        ReportBench b;
        ecritIFC(b, lignes);
        // The last row gets both the mark and the red flag, so both notes are due and both belong
        // on that row's page.
        b.ecrit(cle(2, lignes), "* 2.50");
        b.ecrit("IFCPLCOUL" + rowNumber(lignes), "O");
        b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
        const size_t derniere = b.nombrePages() - 1;
        for (const char* note : {"(*) Le minimum légal est plus favorable.", "Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de licenciement."}) {
            ASSERT_NE(b.texte(derniere, note), nullptr) << note;
        }
        // The line break after the name prevents a match on a longer number: "NOM7" must not be
        // found in "NOM70".
        EXPECT_NE(b.texteDePage(derniere).find("NOM" + std::to_string(lignes) + "\n"), std::string::npos)
            << b.texteDePage(derniere);
    }
    // The short layout's legend of an age entered by hand as well.
    for (int lignes = 1; lignes <= 70; ++lignes) {
        SCOPED_TRACE(std::to_string(lignes) + " short");
        ReportBench b;
        ecritIFC(b, lignes);
        b.ecrit("IFCPSYNTHESE", "O");
        b.ecrit(cle(12, lignes), "**67");
        b.ecrit(cle(2, lignes), "* 2.50");
        b.ecrit("IFCPLCOUL" + rowNumber(lignes), "O");
        b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
        const size_t derniere = b.nombrePages() - 1;
        for (const char* note : {"(*) Le minimum légal est plus favorable.",
                                 "(**) Âge de départ saisi manuellement, non recalculé par les options générales.",
                                 "Une ligne rouge indique que les calculs ont été effectués sur la base d'une indemnité de licenciement."}) {
            ASSERT_NE(b.texte(derniere, note), nullptr) << note;
        }
        EXPECT_NE(b.texteDePage(derniere).find("NOM" + std::to_string(lignes) + "\n"), std::string::npos)
            << b.texteDePage(derniere);
    }
}

// The age's « ** » is not the legal minimum's mark: a page whose only star
// is an age entered by hand carries no legal-minimum note.
TEST(TIMPIFCP, AnAgeEnteredByHandIsNotTheLegalMinimumsMark)
{
    ReportBench b;
    ecritIFC(b, 60);
    b.ecrit("IFCPSYNTHESE", "O");
    b.ecrit(cle(12, 1), "**67");
    b.ecrit(cle(2, 60), "* 2.50");
    b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
    const size_t derniere = b.nombrePages() - 1;
    // At least three pages are required, so that the loop covers the first page, which has only
    // the age's stars, and a middle page without stars.
    ASSERT_GT(derniere, 1u);
    const char* note = "(*) Le minimum légal est plus favorable.";
    for (size_t p = 0; p < derniere; ++p)
        EXPECT_EQ(b.texte(p, note), nullptr) << "page " << p + 1 << "\n"
                                             << b.texteDePage(p);
    EXPECT_NE(b.texte(derniere, note), nullptr);
}

// However long the table, and wherever its marked line is, the legal
// minimum's note prints in the PDF on each page that holds a mark and on no
// other, in both styles. The prints of a style go in one PDF, read page by
// page.
TEST(TIMPIFCP, TheNoteOfTheLegalMinimumPrintsOnThePagesOfItsMarks)
{
    TempDir dossier;
    // The blanks required between star and digit exclude the note's own "(*)", and also an age
    // such as "**67", where the digit follows directly.
    const std::regex marque(R"(\*\s+[0-9])");
    for (const bool jeu2015 : {false, true}) {
        RecordedDocument tout;
        std::vector<std::pair<std::string, size_t>> cas; // each print's name and first page
        for (const bool premiere : {false, true})
            for (int lignes = 1; lignes <= 50; ++lignes) {
                ReportBench b(jeu2015);
                ecritIFC(b, lignes);
                // Each print has exactly one marked row, the first or the last; with a single row
                // the two cases are the same.
                b.ecrit(cle(2, premiere ? 1 : lignes), "* 2.50");
                b.imprime<TIMPIFCP>("IWIMPIFCP", "O,O,N,O");
                // Stores the number of pages gathered so far, before this print is added, so a
                // print's range runs from its own offset to that of the next one.
                cas.emplace_back(std::to_string(lignes) + (premiere ? " first marked" : " last marked")
                                     + (jeu2015 ? " 2015" : ""),
                                 tout.pages.size());
                tout.jobDate = b.pages().jobDate;
                tout.pages.insert(tout.pages.end(), b.pages().pages.begin(), b.pages().pages.end());
            }
        const std::vector<std::string> pages = pagesDuPdf(tout, dossier.path() / (jeu2015 ? "IWIMPIFCP-2015.pdf" : "IWIMPIFCP.pdf"));
        if (pages.empty() && !outilsPdfRequis())
            GTEST_SKIP() << "pdftotext absent";
        // Offsets counted on recorded pages are used on the extracted texts below, which works
        // only if both have the same number of pages.
        ASSERT_EQ(pages.size(), tout.pages.size());
        for (size_t c = 0; c < cas.size(); ++c) {
            SCOPED_TRACE(cas[c].first);
            // The last print has no successor to bound it, so its range ends with the document.
            const size_t fin = c + 1 < cas.size() ? cas[c + 1].second : pages.size();
            size_t notes = 0;
            for (size_t p = cas[c].second; p < fin; ++p) {
                const bool note = pages[p].find("(*) Le minimum légal est plus favorable.") != std::string::npos;
                EXPECT_EQ(note, std::regex_search(pages[p], marque)) << "page " << p - cas[c].second + 1 << "\n"
                                                                     << pages[p];
                notes += note;
            }
            // One marked row means one note per print. This also fails if both the mark and the
            // note vanished from every page, which the comparison page by page would accept.
            EXPECT_EQ(notes, 1u);
        }
    }
}
