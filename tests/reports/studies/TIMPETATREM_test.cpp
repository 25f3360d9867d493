/*
 * Prints the IWPETATREM remuneration statement from a bench and checks its outline, divider text,
 * page texts and cell shading. ecritEtat writes a statement with a chosen number of contribution
 * lines and marks the rows after them, so the printed totals reveal the row they were read from.
 * The tests vary the selection, the TYPE value and the number of lines, then read the result from
 * the pages through chapitre or from the RTF output kept by the bench.
 */
#include "reports/studies/TIMPETATREM.h"

#include "print/ClassesImpression.h"
#include "reports/ReportBench.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kRapport = "IMP_Impression état de rémunération";
const std::string kIntercalaire = "Entête de chapitre...;IWPETATREM;1";
const std::string kChapitre = "État de rémunération;IWPETATREM;2";

// A statement of `lignes` contribution lines; every row number from 1 to 13
// holds a distinct total, so the row read shows.
void ecritEtat(ReportBench& b, int lignes, const std::string& type = {})
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TYPE", type}, {"REULIGNE3", "DUPONT Jean"}, {"regime", "Artisan"}, {"ETRMNB1", std::to_string(lignes)}});
    static const char* const libelles[] = {"Rémunération brute", "Rémunération imposable",
                                           "Assiette de cotisations", "Assiette de cotisations CGS/CRDS"};
    for (int k = 1; k <= 4; ++k) {
        b.ecrit("Val1" + rowNumber(k), libelles[k - 1]);
        b.ecrit("Val2" + rowNumber(k), std::to_string(40 + k) + " 000");
    }
    for (int r = 1; r <= lignes; ++r) {
        b.ecrit("ETRMCOL1" + rowNumber(r), "Cotisation " + std::to_string(r));
        b.ecrit("ETRMCOL2" + rowNumber(r), "40 000.00");
        b.ecrit("ETRMCOL3" + rowNumber(r), "1.00");
        b.ecrit("ETRMCOL4" + rowNumber(r), std::to_string(100 * r) + ".00");
        b.ecrit("ETRMCOL5" + rowNumber(r), "");
    }
    // With 3 lines, rows 4 to 13 receive marks such as T6-4, so a total read from a wrong row
    // shows up by its number. From 13 lines on this loop writes nothing, and no total would be
    // left to find; callers stay at 12 or below.
    for (int t = lignes + 1; t <= 13; ++t)
        for (int c = 4; c <= 7; ++c)
            b.ecrit("ETRMCOL" + std::to_string(c) + rowNumber(t), "T" + std::to_string(c) + "-" + std::to_string(t));
}

std::string chapitre(const ReportBench& b)
{
    std::string s;
    for (size_t p = 0; p < b.nombrePages(); ++p)
        s += b.texteDePage(p);
    return s;
}

TEST(TIMPETATREM, SelectionDrivesDividerAndChapter)
{
    std::string soixanteDix;
    for (int i = 0; i < 70; ++i)
        soixanteDix += i ? ",O" : "O";
    struct Case {
        const char* name;
        std::string selection;
        std::vector<std::string> titres;
    };
    // The third item chooses the divider and the fourth the chapter. Blanks around an item do not
    // matter, but its case does: a lower-case o selects nothing.
    const std::vector<Case> cases = {
        {"empty selection: 24 items", "", {kRapport, kIntercalaire, kChapitre}},
        {"no divider", "O,O,N,O", {kRapport, kChapitre}},
        {"lower-case o", "o,o,o,o", {kRapport}},
        {"blanks around the items", " O , O , O , O ", {kRapport, kIntercalaire, kChapitre}},
        {"70 items", soixanteDix, {kRapport, kIntercalaire, kChapitre}},
        {"divider without its chapter", "O,O,O,N", {kRapport, kIntercalaire}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritEtat(b, 3);
        TIMPETATREM& d = b.imprime<TIMPETATREM>("IWPETATREM", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        const bool avecChapitre = c.titres.back() == kChapitre;
        EXPECT_EQ(chapitre(b).find("Cotisation 3") != std::string::npos, avecChapitre);
        EXPECT_EQ(b.rtfContient("Cotisation 3"), avecChapitre);
        // The counter holds the next free number. The chapter takes 2 with or without a divider,
        // so the counter reads 3 after it and stays at 2 when the divider alone, or neither, is
        // printed.
        EXPECT_EQ(d.CompteurChapitres, avecChapitre ? 3 : 2);
        if (c.titres.size() > 1 && c.titres[1] == kIntercalaire) {
            EXPECT_NE(b.texteDePage(0).find("ÉTAT DE R"), std::string::npos) << b.texteDePage(0);
        }
    }
}

TEST(TIMPETATREM, PlainAndSimulationVariants)
{
    struct Case {
        const char* type;
        bool simulation;
    };
    // Only the exact text SIMTNS turns on the simulation; the same word in lower case and an
    // unknown value print the plain statement, as an empty TYPE does.
    const Case cases[] = {{"", false}, {"SIMTNS", true}, {"simtns", false}, {"AUTRE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ReportBench b;
        ecritEtat(b, 3, c.type);
        TIMPETATREM& d = b.imprime<TIMPETATREM>("IWPETATREM", "");
        const std::string texte = chapitre(b);
        // dividerText answers for the items passed here, not for those of the print above, so one
        // document serves both forms: the fourth item adds a last, blank segment when it is O.
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
                  c.simulation ? "ORANGE; État de rémunération (Simulation TNS); ;  ;" : "ORANGE; État de rémunération; ;  ;");
        EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,N")),
                  c.simulation ? "ORANGE; État de rémunération (Simulation TNS); ;" : "ORANGE; État de rémunération; ;");
        EXPECT_EQ(b.titres.back(),
                  c.simulation ? "État de rémunération (Simulation TNS);IWPETATREM;2" : kChapitre);
        EXPECT_EQ(texte.find("DUPONT Jean") != std::string::npos, c.simulation) << texte;
        // Comparing for equality with npos turns the sense round: the regime belongs to the plain
        // statement, the name checked above to the simulation.
        EXPECT_EQ(texte.find("Régime social") == std::string::npos, c.simulation);
        EXPECT_EQ(texte.find("Artisan") == std::string::npos, c.simulation);
        for (const char* attendu : {"Les caractéristiques principales", "Assiette de cotisations CGS/CRDS", "44 000",
                                    "Libellé", "Facultatif", "Cumul des cotisations", "Total des cotisations Facultatives"})
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    }
}

// Body rows shaded from G94; the totals read under the row after the last
// line, or row 1 when there is none.
TEST(TIMPETATREM, BodyRowsAndTotalsRow)
{
    struct Case {
        int lignes;
        const char* totaux; // row the totals are read under
    };
    const Case cases[] = {{3, "4"}, {12, "13"}, {0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lignes);
        ReportBench b;
        ecritEtat(b, c.lignes);
        b.imprime<TIMPETATREM>("IWPETATREM", "O,O,N,O");
        const std::string texte = chapitre(b);
        for (int col : {6, 4, 5, 7}) {
            // The newlines make this match a whole cell. Without them the T6-1 expected for no
            // lines would also be found inside T6-13.
            const std::string attendu = "\nT" + std::to_string(col) + "-" + c.totaux + "\n";
            EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << texte;
        }
        EXPECT_EQ(texte.find("\nT6-", texte.find("\nT6-") + 1), std::string::npos) << "one totals row";
        EXPECT_EQ(texte.find("Cotisation " + std::to_string(c.lignes + 1)), std::string::npos);
        if (c.lignes > 0) {
            EXPECT_NE(texte.find("Cotisation " + std::to_string(c.lignes)), std::string::npos);
        }
    }

    // Shading of three lines against none: G94, G90, G94, five cells each.
    ReportBench sans;
    ecritEtat(sans, 0);
    sans.imprime<TIMPETATREM>("IWPETATREM", "O,O,N,O");
    ReportBench avec;
    ecritEtat(avec, 3);
    avec.imprime<TIMPETATREM>("IWPETATREM", "O,O,N,O");
    const std::vector<int> a = avec.ombragesRtf(), s = sans.ombragesRtf();
    // Three lines of five cells add fifteen shadings. Since debut below cannot pass s.size(), the
    // assertion also keeps the slice of fifteen within a.
    ASSERT_EQ(a.size(), s.size() + 15);
    size_t debut = 0;
    // Both lists agree up to the first body row, so the first difference marks where the added
    // rows begin. If s runs out first, the added rows are the last fifteen.
    while (debut < s.size() && a[debut] == s[debut])
        ++debut;
    std::vector<int> attendu;
    for (int g : {600, 1000, 600})
        attendu.insert(attendu.end(), 5, g);
    EXPECT_EQ(std::vector<int>(a.begin() + static_cast<long>(debut), a.begin() + static_cast<long>(debut) + 15),
              attendu);
}

TEST(InstalleImpressionsEtudes, RegistersTheRemunerationStatement)
{
    InstalleImpressionsEtudes();
    ReportBench b;
    auto doc = CreeDocumentImpression("IWPETATREM", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPETATREM*>(doc.get()), nullptr);
}

} // namespace
