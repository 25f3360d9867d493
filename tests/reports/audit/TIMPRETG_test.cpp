/*
 * Prints the pension report on a test bench and reads back its headings, page texts, row shading
 * and raw RTF. Each test fills the bench through ecritRetraites, may overwrite a few values, then
 * prints through imprime, which gets the report from the dispatcher by its code. The values have
 * to be written before the print, and the selection, a string of O and N items read by position,
 * decides which chapters come out.
 */
#include "reports/audit/TIMPRETG.h"

#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kCode = "IWPIMRETG";

// What the full audit's preparer writes for one category.
void ecritRetraites(ReportBench& b, const std::string& type = "Retraite des cadres")
{
    // NOMBRE, RSNOMBRE and 83NOMBRE must agree with the rows written below: two COL rows, one
    // RSCOL row, one 83COL row. 83LIGNE22 and 83LIGNE24 stay unset; the article 83 test adds them.
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TYPESAL", type}, {"LIGNE1", "Pensions estimées au départ."}, {"NOMBRE", "2"}, {"LIGNE2", "* Régime général."}, {"LIGNE3", "Montants annuels."}, {"RSLIGNE1", "Avec le plan conseillé."}, {"RSNOMBRE", "1"}, {"83LIGNE1", "Le contrat article 83."}, {"83LIGNE21", "Taux 5 %"}, {"83LIGNE23", "Sortie en rente"}, {"83LIGNE3", "Rendement 2 %."}, {"83NOMBRE", "1"}, {"83Total", "4 800"}, {"83LIGNE5", "Rente viagère."}});
    // Each cell text carries its own place: row 2, column 7 holds E27, so a text found on a page
    // tells which cell printed it.
    for (int n = 1; n <= 2; ++n)
        for (int c = 1; c <= 7; ++c)
            b.ecrit("COL" + std::to_string(c) + rowNumber(n), "E" + std::to_string(n) + std::to_string(c));
    for (int c = 1; c <= 7; ++c)
        b.ecrit("RSCOL" + std::to_string(c) + rowNumber(1), "S1" + std::to_string(c));
    for (int c = 1; c <= 6; ++c)
        b.ecrit("83COL" + std::to_string(c) + rowNumber(1), "A1" + std::to_string(c));
}

// A document of the kind through the dispatcher, printed with the selection.
void imprime(ReportBench& b, const std::string& selection)
{
    InstalleImpressionsAudit();
    TrieVariables();
    // Emptied so that nothing from an earlier print on the same bench mixes with this one.
    b.canevas.clear();
    b.rtf.VideCorps();
    b.titres.clear();
    auto doc = CreeDocumentImpression(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    // A failed assertion leaves this helper only; the calling test goes on to its own checks.
    ASSERT_NE(doc, nullptr);
    doc->Imprimer(selection);
}

// Restarts one character after each match, so overlapping matches count as well.
size_t occurrences(const std::string& texte, const std::string& mot)
{
    size_t n = 0;
    for (size_t p = texte.find(mot); p != std::string::npos; p = texte.find(mot, p + 1))
        ++n;
    return n;
}

TEST(TIMPRETG, SelectionHeadingsAndDivider)
{
    const std::string rapport = "IMP_RETRAITE (cadres)";
    const std::string intercalaire = "Entête de chapitre...;IWPIMRETG;1";
    struct Case {
        const char* name;
        std::string selection;
        std::vector<std::string> titres;
        std::string listes; // chapters named on the divider
    };
    // Item 3 is the divider, 4 the estimated pensions, 5 article 83 and 6 the simulated pensions.
    // With item 5 at N the simulated chapter moves from number 4 to 3; an item left off the end,
    // as in the third case, is not printed.
    const std::vector<Case> cases = {
        {"default", "", {rapport, intercalaire, "Retraite estimée;IWPIMRETG;2", "Article 83;IWPIMRETG;3", "Retraite simulée;IWPIMRETG;4"}, "Retraite estimée;Article 83;Retraite simulée;"},
        {"estimated and simulated", "O,O,O,O,N,O", {rapport, intercalaire, "Retraite estimée;IWPIMRETG;2", "Retraite simulée;IWPIMRETG;3"}, "Retraite estimée;Retraite simulée;"},
        {"no divider: the counter still starts the chapters at 2", "O,O,N,N,O", {rapport, "Article 83;IWPIMRETG;2"}, "Article 83;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritRetraites(b);
        imprime(b, c.selection);
        EXPECT_EQ(b.titres, c.titres);
        // A second document built directly, because dividerText is checked even for the case that
        // prints no divider, and imprime does not hand its document back.
        TIMPRETG doc(kCode, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
        FixeCodeCourant(kPrefixeBanc);
        EXPECT_EQ(doc.dividerText(ReportFrame::selectionItems(c.selection.empty() ? ReportFrame::Selection20
                                                                                  : c.selection)),
                  "ORANGE; SOCIAL; SOCIETE DEMO - Retraite des cadres;" + c.listes);
    }
}

TEST(TIMPRETG, ShortCategoryNameGivesEmptyParentheses)
{
    // The parentheses hold what follows "Retraite des "; a shorter or empty TYPESAL leaves them
    // empty, yet the heading is still given.
    for (const auto& [type, titre] : std::map<std::string, std::string>{
             {"Cadres", "IMP_RETRAITE ()"}, {"", "IMP_RETRAITE ()"}, {"Retraite des non cadres", "IMP_RETRAITE (non cadres)"}}) {
        ReportBench b;
        ecritRetraites(b, type);
        imprime(b, "N,N,N");
        EXPECT_EQ(b.titres, std::vector<std::string>{titre}) << type;
    }
}

TEST(TIMPRETG, PensionTablesRowsShadingAndTotals)
{
    for (const bool jeu2015 : {false, true}) {
        SCOPED_TRACE(jeu2015);
        ReportBench b(jeu2015);
        ecritRetraites(b);
        imprime(b, "O,O,N,O,N,O");
        ASSERT_EQ(b.nombrePages(), 2u);
        const std::string estimee = b.texteDePage(0);
        for (const char* t : {"Pensions estimées au départ.", "Art. 83 / Art. 39", "Révers.", "E11", "E27",
                              "* Régime général.", "Montants annuels."})
            EXPECT_NE(estimee.find(std::string(t) + "\n"), std::string::npos) << t << "\n"
                                                                              << estimee;
        const std::string simulee = b.texteDePage(1);
        for (const char* t : {"Avec le plan conseillé.", "Art. 83", "S11", "S17"})
            EXPECT_NE(simulee.find(std::string(t) + "\n"), std::string::npos) << t;
        EXPECT_EQ(simulee.find("Art. 39"), std::string::npos);
        EXPECT_EQ(simulee.find("E11"), std::string::npos);
        // "Total des cotisations" carries no amount: every other text of its row is blank.
        for (size_t page = 0; page < 2; ++page) {
            // The cells of a row share their yMm exactly, which is how the rest of the total's row
            // is found.
            const auto* total = b.texte(page, "Total des cotisations");
            ASSERT_NE(total, nullptr);
            for (const auto* t : b.textes(page)) {
                if (t != total && t->yMm == total->yMm) {
                    EXPECT_EQ(t->text.find_first_not_of(' '), std::string::npos) << t->text;
                }
            }
        }
        if (jeu2015) {
            // Here the two rows only have to match, whatever their shade.
            EXPECT_EQ(b.ombrageDeLigne("E11"), b.ombrageDeLigne("E21"));
        } else {
            // The first line G90, the second G94.
            EXPECT_EQ(b.ombrageDeLigne("E11"), 1000);
            EXPECT_EQ(b.ombrageDeLigne("E21"), 600);
        }
    }
}

TEST(TIMPRETG, Article83ListsOnlyTheLinesGiven)
{
    // The overrides are written after the base values and so replace them under the same names
    // before the print.
    auto lignesRtf = [](const std::map<std::string, std::string>& lignes) {
        ReportBench b;
        ecritRetraites(b);
        b.ecrit(lignes);
        imprime(b, "N,N,N,N,O");
        const std::string page = b.texteDePage(0);
        for (const char* t : {"Le contrat article 83.", "Cotisation", "Révers. 100 %", "A11", "A16", "Total",
                              "4 800", "Rendement 2 %.", "Rente viagère."})
            EXPECT_NE(page.find(std::string(t) + "\n"), std::string::npos) << t << "\n"
                                                                           << page;
        return std::make_pair(occurrences(b.rtfEntier(), "\\row"), page);
    };
    const auto [deux, page] = lignesRtf({});
    EXPECT_NE(page.find("Taux 5 %\n"), std::string::npos);
    EXPECT_NE(page.find("Sortie en rente\n"), std::string::npos);
    const auto [quatre, pageQuatre] = lignesRtf({{"83LIGNE22", "Frais 1 %"}, {"83LIGNE24", "Réversion"}});
    // Only differences between row counts are compared, so the rows common to all three prints
    // cancel out: the base gives two lines, this call four, the next none.
    EXPECT_EQ(quatre, deux + 2);
    EXPECT_NE(pageQuatre.find("Frais 1 %\n"), std::string::npos);
    const auto [aucune, pageVide]
        = lignesRtf({{"83LIGNE21", ""}, {"83LIGNE23", ""}});
    EXPECT_EQ(aucune + 2, deux);
    EXPECT_EQ(pageVide.find("Taux 5 %"), std::string::npos);
}

} // namespace
