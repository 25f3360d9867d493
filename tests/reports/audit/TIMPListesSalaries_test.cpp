/*
 * Checks the two employee lists, TIMPCOMPL and TIMPDADS: how many lines they print, how cells are
 * reformatted, how rows are shaded and how a long list runs over pages. Lines are written as
 * numbered variables, the report is rendered on a ReportBench, and ligneDe reads a printed row
 * back by its height on the page. The last test creates both reports by code through the
 * dispatcher instead of by type, and reads their PDF.
 */
#include "reports/audit/TIMPCOMPL.h"
#include "reports/audit/TIMPDADS.h"

#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// DADS line r as the list window's preparation writes it.
void ligneDADS(ReportBench& b, int r, const std::string& nom, const std::string& naissance,
               const std::string& salaire)
{
    // The three-digit row ends the key, so the category of row 3 is DADSCOL6003. Dates are given
    // as year, month, day without separators and the salary without grouping; the report has to
    // format both.
    const std::string n = rowNumber(r);
    b.ecrit({{"DADSCOL1" + n, nom}, {"DADSCOL2" + n, "Marié(e)"}, {"DADSCOL3" + n, "2"}, {"DADSCOL4" + n, naissance}, {"DADSCOL5" + n, "20100901"}, {"DADSCOL6" + n, "Cadre"}, {"DADSCOL7" + n, salaire}, {"DADSCOL8" + n, "2.50"}});
}

void ligneComplement(ReportBench& b, int r, const std::string& nom)
{
    // The date is already in print form here, with a blank for the missing first digit, and column
    // 6 is empty. This list prints its cells as they are, unlike the DADS list.
    const std::string n = rowNumber(r);
    b.ecrit({{"CPLCOL1" + n, nom}, {"CPLCOL2" + n, "Cadre"}, {"CPLCOL3" + n, "12"}, {"CPLCOL4" + n, "8"}, {"CPLCOL5" + n, " 1-09-2010"}, {"CPLCOL6" + n, ""}});
}

// The texts of the row that holds `premier` in cell 1, in drawing order up
// to the next row.
std::vector<std::string> ligneDe(const ReportBench& b, size_t page, const std::string& premier, size_t cellules)
{
    std::vector<std::string> l;
    const auto textes = b.textes(page);
    for (size_t i = 0; i < textes.size(); ++i)
        if (textes[i]->text == premier) {
            // Cells of one row are drawn at exactly the same height, so equality of the two
            // doubles is enough and no tolerance is needed. An empty cell draws no text, which
            // makes the result shorter than `cellules`; a name that is not on the page gives an
            // empty list.
            const double y = textes[i]->yMm;
            for (size_t j = i; j < textes.size() && l.size() < cellules && textes[j]->yMm == y; ++j)
                l.push_back(textes[j]->text);
            break;
        }
    return l;
}

TEST(TIMPCOMPL, CountIsLinesPlusOneAndBodyLinesAreShaded)
{
    // The count is one more than the number of lines: "4" prints three and "1" prints none. An
    // empty or unreadable count also prints none, but the page with its headings still comes out.
    // Four lines are written each time, so only the count can hold the surplus ones back.
    for (const auto& [nombre, lignes] : std::vector<std::pair<std::string, int>>{{"4", 3}, {"1", 0}, {"", 0}, {"x", 0}}) {
        SCOPED_TRACE(nombre);
        ReportBench b;
        b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"CPLNB1", nombre}, {"CPLLG1", "non lu"}});
        for (int r = 1; r <= 4; ++r)
            ligneComplement(b, r, "SALARIE " + std::to_string(r));
        b.imprime<TIMPCOMPL>("IWIMPCOMPLE", "");
        EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Complément IFC", "Entête de chapitre...;IWIMPCOMPLE;1", "Complément IFC ;IWIMPCOMPLE;2"}));
        ASSERT_EQ(b.nombrePages(), 2u);
        const std::string page = b.texteDePage(1);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(page.find("SALARIE " + std::to_string(r)) != std::string::npos, r <= lignes) << r;
        EXPECT_EQ(page.find("non lu"), std::string::npos);
        for (const char* entete : {"Nom", "Qualité", "d'années", "Ancienneté", "depuis le", "Article 36"})
            EXPECT_NE(page.find(entete), std::string::npos) << entete;
        if (lignes) {
            // Six cells are asked for and five come back, because the empty sixth column draws
            // nothing. The blank before 1-09-2010 must survive.
            EXPECT_EQ(ligneDe(b, 1, "SALARIE 1", 6),
                      (std::vector<std::string>{"SALARIE 1", "Cadre", "12", "8", " 1-09-2010"}));
            EXPECT_EQ(b.ombrageDeLigne("SALARIE 1"), 600);
            EXPECT_EQ(b.ombrageDeLigne("SALARIE 2"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("SALARIE 3"), 600);
        }
        // The divider names the company and lists no chapter.
        EXPECT_NE(b.texteDePage(0).find("SOCIETE DEMO"), std::string::npos);
    }
}

TEST(TIMPDADS, CellsAreReformattedForPrint)
{
    ReportBench b;
    // Unlike CPLNB1, this count is the number of lines itself: 4 prints all four employees.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"DADSNB1", "4"}});
    ligneDADS(b, 1, "DUPONT Jean", "19650412", "31250");
    ligneDADS(b, 2, "MARTIN Paul", "        ", "0");
    ligneDADS(b, 3, "DURAND Luc", "", "1234567");
    ligneDADS(b, 4, "PETIT Anne", "19801231", "");
    // Replaces the "Cadre" that ligneDADS wrote for row 3, so that both categories are covered.
    b.ecrit("DADSCOL6003", "Non cadre");
    b.imprime<TIMPDADS>("IWIMPDADS", "");
    EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Complément dads", "Entête de chapitre...;IWIMPDADS;1", "Complément dads ;IWIMPDADS;2"}));
    ASSERT_EQ(b.nombrePages(), 2u);

    struct Case {
        const char* nom;
        std::vector<std::string> cellules; // the texts drawn, empty cells leave none
    };
    // A date such as 19650412 becomes 12/04/1965, and one that is empty or made of blanks prints
    // nothing. A salary of 31250 becomes 31 250, while 0 and an empty value both leave the cell
    // blank. The category is indented by three blanks and the last column is left as written.
    const std::vector<Case> cases = {
        {"DUPONT Jean", {"DUPONT Jean", "Marié(e)", "2", "12/04/1965", "01/09/2010", "   Cadre", "31 250", "2.50"}},
        {"MARTIN Paul", {"MARTIN Paul", "Marié(e)", "2", "01/09/2010", "   Cadre", "2.50"}},
        {"DURAND Luc", {"DURAND Luc", "Marié(e)", "2", "01/09/2010", "   Non cadre", "1 234 567", "2.50"}},
        {"PETIT Anne", {"PETIT Anne", "Marié(e)", "2", "31/12/1980", "01/09/2010", "   Cadre", "2.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> ligne = ligneDe(b, 1, c.nom, 8);
        // A cell holding only blanks may still be drawn as a text, so such texts are removed
        // before comparing with the visible cells.
        std::erase_if(ligne, [](const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; });
        EXPECT_EQ(ligne, c.cellules);
    }
    EXPECT_EQ(b.ombrageDeLigne("DUPONT Jean"), 600);
    EXPECT_EQ(b.ombrageDeLigne("MARTIN Paul"), 1000);
    for (const char* entete : {"Situation", "d'enfant", "à charge", "naissance", "l'entreprise", "brut", "salaire"})
        EXPECT_NE(b.texteDePage(1).find(entete), std::string::npos) << entete;
}

TEST(TIMPDADS, AThousandLinesAllPrintAcrossPages)
{
    ReportBench b;
    b.ecrit("DADSNB1", "1000");
    for (int r = 1; r <= 1000; ++r)
        b.ecrit("DADSCOL1" + rowNumber(r), "SALARIE " + std::to_string(r));
    b.imprime<TIMPDADS>("IWIMPDADS", "N,N,N,O");
    ASSERT_GT(b.nombrePages(), 10u);
    const std::string tout = b.toutLeTexte();
    // The line end after the number keeps "SALARIE 1" from being found inside "SALARIE 10" or
    // "SALARIE 1000".
    for (int r : {1, 2, 999, 1000})
        EXPECT_NE(tout.find("SALARIE " + std::to_string(r) + "\n"), std::string::npos) << r;
    size_t lignes = 0;
    for (size_t p = tout.find("SALARIE "); p != std::string::npos; p = tout.find("SALARIE ", p + 1))
        ++lignes;
    // Exactly 1000 names means that no line is lost or printed twice where a page breaks.
    EXPECT_EQ(lignes, 1000u);
    // Each page after the first goes on with the next lines, under the
    // column headings again.
    for (size_t p = 2; p < b.nombrePages(); ++p) {
        const std::string page = b.texteDePage(p);
        EXPECT_NE(page.find("SALARIE "), std::string::npos) << p;
        // A missing heading also fails here: find then returns npos, which is greater than the
        // position of any name.
        EXPECT_LT(page.find("Évolution"), page.find("SALARIE ")) << p;
    }
}

TEST(TIMPDADS, BothListsAsPdfThroughTheDispatcher)
{
    InstalleImpressionsAudit();
    for (const bool jeu2015 : {false, true}) {
        ReportBench b(jeu2015);
        b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"DADSNB1", "1"}, {"CPLNB1", "2"}});
        ligneDADS(b, 1, "DUPONT Jean", "19650412", "31250");
        ligneComplement(b, 1, "DURAND Luc");
        // Called after the last variable is written and before the first document is created.
        TrieVariables();
        for (const auto& [code, attendus] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"IWIMPDADS", {"COMPLÉMENT DADS", "DUPONT Jean", "12/04/1965"}},
                 {"IWIMPCOMPLE", {"COMPLÉMENT IFC", "DURAND Luc", "1-09-2010"}}}) {
            SCOPED_TRACE(code + (jeu2015 ? " 2015" : ""));
            // One bench serves both reports and the documents are created directly, so pages and
            // titles are emptied by hand. Otherwise the second PDF would also contain the pages of
            // the first report.
            b.canevas.clear();
            b.titres.clear();
            auto doc = CreeDocumentImpression(code, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
            ASSERT_NE(doc, nullptr);
            doc->Imprimer("");
            TempDir dir;
            const std::string texte = texteDuPdf(b.pages(), dir.path() / (code + ".pdf"));
            if (texte.empty() && !outilsPdfRequis())
                GTEST_SKIP() << "pdftotext absent";
            for (const std::string& attendu : attendus)
                EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                                  << texte;
        }
    }
}

} // namespace
