/*
 * Prints the personal guarantee reports of one insured person, in an existing and a simulated
 * situation, and checks chapters, cells, bold rows, shading and page layout. ecritGaranties fills
 * both situations for either report: E and S begin the names of the stored values, and a flag
 * picks the names that the TIMPPREVP0 variant reads. TIMPPREVP prints a heading row and the first
 * two columns, the variant a title cell and column 4 as well. A cell's text names its situation,
 * table, column and row, so the printed text alone tells which value was read.
 */
#include "reports/studies/TIMPPREVP.h"

#include "platform/page/LayoutCheck.h"
#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/SortieRapports.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three tables of `lignes` rows (header included) for each situation, with a
// sub-heading marker on row 3 of table 2.
void ecritGaranties(ReportBench& b, bool variante0, int lignes = 4)
{
    // A stored name is put together from situation, stem, table, column and row: E, PRECOL, 1, 2
    // and 004 give EPRECOL12004, whose text is E1-2-004.
    const std::string lg = variante0 ? "PREVOYLG" : "PREVLG", col = variante0 ? "PREVOYCOL" : "PRECOL",
                      nb = variante0 ? "PREVOYCOLNB" : "PRECOLNB";
    b.ecrit(variante0 ? "PREVOYNOM" : "PREVNOM", "DUPONT Jean");
    for (const std::string x : {"E", "S"}) {
        b.ecrit({{x + lg + "1", "Garanties de DUPONT Jean"}, {x + lg + "2", x == "E" ? "(existant)" : "(simulé)"}, {x + lg + "4", "Introduction " + x + "."}});
        for (int t = 1; t <= 3; ++t) {
            const std::string table = x + col + std::to_string(t);
            // The count includes row 001, so 4 means body rows 002 to 004.
            b.ecrit(x + nb + std::to_string(t), std::to_string(lignes));
            b.ecrit(x + lg + "5" + std::to_string(t), "Après table " + x + std::to_string(t) + ".");
            // The variant takes its title from a single cell; for table 1 of the existing
            // situation its name is EPREVOYCOL111.
            if (variante0)
                b.ecrit(table + "11", "Titre " + x + std::to_string(t));
            // Column 3 gets ordinary cell text here too and is overwritten by the marker loop
            // below, so the two loops must stay in this order.
            for (int r = 1; r <= lignes; ++r)
                for (int c = 1; c <= 4; ++c)
                    b.ecrit(table + std::to_string(c) + rowNumber(r),
                            x + std::to_string(t) + "-" + std::to_string(c) + "-" + rowNumber(r));
            // The marker column: cell 3 is the marker, never a cell of its own.
            for (int r = 1; r <= lignes; ++r)
                b.ecrit(table + "3" + rowNumber(r), t == 2 && r == 3 ? "1" : "");
        }
    }
}

// True when the text is drawn in bold.
bool gras(const ReportBench& b, const std::string& s)
{
    // Pages are searched in order and the first match decides. A missing text is reported as a
    // failure of its own, because false alone would satisfy a test that expects the text not to be
    // bold.
    for (size_t p = 0; p < b.nombrePages(); ++p)
        if (const auto* t = b.texte(p, s))
            return t->font->bold;
    ADD_FAILURE() << s << " absent";
    return false;
}

TEST(TIMPPREVP, SituationsBySelection)
{
    struct Case {
        const char* selection;
        std::vector<std::string> chapitres;
        std::string intercalaire; // empty: none
    };
    const std::string e = "Garanties personnelles (existant);IWIMPPREVP;", s = "Garanties personnelles (simulé);IWIMPPREVP;";
    const std::string debut = "ORANGE; Dossier prévoyance; DUPONT Jean;";
    // Chapter titles end with the suffix stored in LG2, while the divider has wording of its own:
    // (simulation) against (simulé). When the fourth entry switches the existing situation off,
    // the simulated chapter takes number 2.
    const std::vector<Case> cases = {
        {"", {e + "2", s + "3"}, debut + " Garanties personnelles (existant); Garanties personnelles (simulation);"},
        {"O,O,O,O,N", {e + "2"}, debut + " Garanties personnelles (existant);"},
        {"O,O,N,N,O", {s + "2"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ReportBench b;
        ecritGaranties(b, false);
        TIMPPREVP& d = b.imprime<TIMPPREVP>("IWIMPPREVP", c.selection);
        ASSERT_FALSE(b.titres.empty());
        EXPECT_EQ(b.titres.front(), "IMP_Dossier prévoyance");
        EXPECT_EQ(chapitresDuSommaire(b.titres), c.chapitres);
        EXPECT_EQ(b.titres.size() > 1 && b.titres[1] == "Entête de chapitre...;IWIMPPREVP;1", !c.intercalaire.empty());
        if (!c.intercalaire.empty()) {
            EXPECT_EQ(d.dividerText(d.items()), c.intercalaire);
        }
    }
}

TEST(TIMPPREVP, TableRowsMarkersAndShading)
{
    for (const bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        ReportBench b(style2015);
        ecritGaranties(b, false);
        // N in third and fifth place leaves only the existing situation, so no cell beginning with
        // S may show.
        b.imprime<TIMPPREVP>("IWIMPPREVP", "O,O,N,O,N");
        const std::string texte = b.toutLeTexte();
        // Row 001 heads the table; 002 to 004 are the body, read under
        // EPRECOL12004 and the like; the marker is never printed.
        for (const char* s : {"E1-1-001", "E1-2-001", "E1-1-002", "E1-2-004", "E3-2-004"})
            EXPECT_NE(texte.find(s), std::string::npos) << s;
        // Column 4 is filled but printed by the variant only.
        EXPECT_EQ(texte.find("E1-4-002"), std::string::npos);
        EXPECT_EQ(texte.find("S1-1-002"), std::string::npos);
        for (const char* s : {"Après table E1.", "Après table E3.", "Introduction E."})
            EXPECT_NE(texte.find(s), std::string::npos) << s;
        if (!style2015) {
            EXPECT_EQ(b.ombrageDeLigne("E1-1-002"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("E1-1-003"), 600);
            EXPECT_EQ(b.ombrageDeLigne("E1-1-004"), 1000);
            // The marked row keeps the alternation, in bold.
            EXPECT_EQ(b.ombrageDeLigne("E2-1-003"), 600);
        }
        EXPECT_TRUE(gras(b, "E2-1-003"));
        // Row 004 comes right after the marked row, so this checks that the bold ends with that
        // row.
        EXPECT_FALSE(gras(b, "E2-1-004"));
    }
}

// The variant draws the same tables under both print styles (the frame's
// title band and text styles follow the switch), with its four columns and
// one title cell.
TEST(TIMPPREVP, VariantZeroIsTheSameUnderBothStyles)
{
    std::vector<std::string> cellules[2];
    std::vector<int> ombrages[2];
    for (const bool style2015 : {false, true}) {
        ReportBench b(style2015);
        ecritGaranties(b, true);
        b.imprime<TIMPPREVP0>("IWIMPPREVP0", "");
        // Cells are recognised by their form, such as E1-2-003: E or S first and a hyphen in third
        // place. The length is tested first so that the third character can be read. The style
        // flag is the array index, 0 for false and 1 for true.
        for (size_t p = 0; p < b.nombrePages(); ++p)
            for (const auto* t : b.textes(p))
                if (t->text.size() > 2 && (t->text[0] == 'E' || t->text[0] == 'S') && t->text[2] == '-') {
                    cellules[style2015].push_back(t->text);
                    ombrages[style2015].push_back(b.ombrageDeLigne(t->text));
                }
        const std::string texte = b.toutLeTexte();
        for (const char* s : {"Titre E1", "E1-4-002", "E2-4-003", "S3-4-004", "Après table S3."})
            EXPECT_NE(texte.find(s), std::string::npos) << s;
        EXPECT_EQ(texte.find("E1-1-001"), std::string::npos);
        EXPECT_EQ(b.titres.back(), "Garanties personnelles (simulé);IWIMPPREVP0;3");
    }
    // Rows 002 to 004 of three tables for two situations; the marker
    // column prints the markers only.
    EXPECT_EQ(cellules[0].size(), 2u * 3 * 3 * 3);
    // Both lists hold 54 cells: 2 situations, 3 tables, 3 body rows and columns 1, 2 and 4.
    // Comparing the lists whole also checks the order of the cells.
    EXPECT_EQ(cellules[0], cellules[1]);
    EXPECT_EQ(ombrages[0], ombrages[1]);
}

TEST(TIMPPREVP, LongTablesStayWithinThePages)
{
    TempDir dossier;
    for (const bool variante0 : {false, true})
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(std::to_string(variante0) + std::to_string(style2015));
            ReportBench b(style2015);
            ecritGaranties(b, variante0, 60);
            if (variante0)
                b.imprime<TIMPPREVP0>("IWIMPPREVP0", "");
            else
                b.imprime<TIMPPREVP>("IWIMPPREVP", "");
            EXPECT_GT(b.nombrePages(), 6u);
            const std::vector<platform::page::LayoutFault> fautes = platform::page::layoutFaults(b.pages());
            EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
            const std::string texte = texteDuPdf(b.pages(), dossier.path() / "IWIMPPREVP.pdf");
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            // Column 2 is searched because both reports print it. The tables of E must all come
            // before those of S.
            dansLOrdre(texte, {"E1-2-060", "E3-2-060", "S1-2-002", "S3-2-060"});
        }
}

TEST(TIMPPREVP, RegisteredForTheirKinds)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    const auto p = CreeDocumentImpression("IWIMPPREVP", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    const auto p0 = CreeDocumentImpression("IWIMPPREVP0", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPPREVP*>(p.get()), nullptr);
    // The two codes differ only in the final 0, so the shorter one must not create the variant.
    // The check before this one rules out a pointer that is merely null.
    EXPECT_EQ(dynamic_cast<TIMPPREVP0*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<TIMPPREVP0*>(p0.get()), nullptr);
}

} // namespace
