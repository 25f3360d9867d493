/*
 * Prints the turnover report on a ReportBench and checks what comes out as headings, page text and
 * RTF. The tests store named variables first, then call imprime with a comma-separated selection,
 * and read the bench's recorded output afterwards. Two constants hold the heading entries of the
 * divider and the chapter, so one expected list drives both the heading check and the page checks.
 * The last test goes through the registry instead and creates the document from its code.
 */
#include "reports/audit/TIMPTURN.h"

#include "print/ClassesImpression.h"
#include "print/Tsimpression.h"
#include "reports/ReportBench.h"
#include "reports/audit/InstalleImpressionsAudit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::page;

namespace {

// What the turnover window's preparer writes.
void ecritTurnOver(ReportBench& b, const std::string& nombre = "5")
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"TUOVLG2", "Les pourcentages de départ par tranche d'âge."}, {"TUOVLG1", "non imprimé"}, {"TUOVNB1", nombre}, {"TUOVCOL1001", "Tranche d'âges"}, {"TUOVCOL1002", ""}, {"TUOVCOL2002", "< 20 ans"}, {"TUOVCOL3002", "20-29 ans"}, {"TUOVCOL4002", "30-39 ans"}, {"TUOVCOL5002", "40-49 ans"}, {"TUOVCOL6002", "50-59 ans"}, {"TUOVCOL7002", "60 ans et +"}, {"TUOVCOL1003", "Cadres"}, {"TUOVCOL2003", "4,00"}, {"TUOVCOL1004", "Articles 36"}, {"TUOVCOL1005", "Non Cadres"}, {"TUOVCOL7005", "0,50"}});
}

const std::string kIntercalaire = "Entête de chapitre...;IWIMPTURN;1";
const std::string kChapitre = "Pourcentages de turn-over ;IWIMPTURN;2";
const std::string kRapport = "IMP_Pourcentages de turn-over";

TEST(TIMPTURN, SelectionDrivesDividerAndChapter)
{
    std::string soixanteDix;
    for (int i = 0; i < 70; ++i)
        soixanteDix += i ? ",O" : "O";
    struct Case {
        const char* name;
        std::string selection;
        std::vector<std::string> titres;
        size_t pages;
    };
    // The third item decides the divider and the fourth the chapter. With "N,N,N,N" one page and
    // the report heading still remain.
    const std::vector<Case> cases = {
        {"empty selection: default of 24 items", "", {kRapport, kIntercalaire, kChapitre}, 2},
        {"no divider, the report heading stays", "O,O,N,O", {kRapport, kChapitre}, 1},
        {"lower-case o selects nothing", "O,O,O,o", {kRapport, kIntercalaire}, 1},
        {"blanks removed", " O , O ,O , O ", {kRapport, kIntercalaire, kChapitre}, 2},
        {"70 items", soixanteDix, {kRapport, kIntercalaire, kChapitre}, 2},
        {"nothing selected", "N,N,N,N", {kRapport}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench b;
        ecritTurnOver(b);
        b.imprime<TIMPTURN>("IWIMPTURN", c.selection);
        EXPECT_EQ(b.titres, c.titres);
        ASSERT_EQ(b.nombrePages(), c.pages);
        // The size is tested first because a list holding only the report heading has no second
        // entry.
        const bool intercalaire = c.titres.size() > 1 && c.titres[1] == kIntercalaire;
        const bool chapitre = c.titres.back() == kChapitre;
        if (intercalaire) {
            EXPECT_NE(b.texteDePage(0).find("SOCIETE DEMO"), std::string::npos) << b.texteDePage(0);
        }
        // The chapter is on the last page: index 1 after a divider, index 0 without one.
        if (chapitre) {
            const size_t p = c.pages - 1;
            const std::string page = b.texteDePage(p);
            for (const char* attendu : {"Tranche d'âges", "< 20 ans", "60 ans et +", "Cadres", "4,00", "Non Cadres",
                                        "0,50", "Les pourcentages de départ par tranche d'âge."})
                EXPECT_NE(page.find(attendu), std::string::npos) << attendu << "\n"
                                                                 << page;
            EXPECT_EQ(page.find("non imprimé"), std::string::npos);
            EXPECT_TRUE(b.rtfContient("Non Cadres"));
        }
        // The RTF must follow the selection too: "Cadres" appears there exactly when the chapter
        // is expected.
        EXPECT_EQ(b.rtfContient("Cadres"), chapitre);
    }
}

TEST(TIMPTURN, DividerTextNamesTheCompanyOrLeavesItsPlaceEmpty)
{
    ReportBench b;
    b.ecrit("TUOVNB1", "5");
    // The print selects nothing; dividerText is then called directly with its own items,
    // independent of the printed selection.
    TIMPTURN& d = b.imprime<TIMPTURN>("IWIMPTURN", "N,N,N,N");
    const std::vector<std::string> items = ReportFrame::selectionItems("O,O,O,O");
    EXPECT_EQ(d.dividerText(items), "ORANGE; Pourcentages de turn-over;;");

    ReportBench b2;
    ecritTurnOver(b2);
    TIMPTURN& d2 = b2.imprime<TIMPTURN>("IWIMPTURN", "N,N,N,N");
    EXPECT_EQ(d2.dividerText(items), "ORANGE; Pourcentages de turn-over;SOCIETE DEMO;");
}

// Body lines run from 3 to "TUOVNB1", shaded from G94; lines 1 and 2 are
// headers, never body lines.
TEST(TIMPTURN, BodyLinesFromThreeToTheLastLine)
{
    auto ombrages = [](const std::string& nombre) {
        ReportBench b;
        ecritTurnOver(b, nombre);
        b.ecrit("TUOVCOL1006", "jamais lu");
        b.imprime<TIMPTURN>("IWIMPTURN", "O,O,N,O");
        EXPECT_EQ(b.texteDePage(0).find("jamais lu"), std::string::npos);
        return std::make_pair(b.ombragesRtf(), b.texteDePage(0));
    };
    // With a count of 2 the range from 3 is empty, which gives the headers-only shading used as
    // the baseline.
    const auto [sansCorps, pageSansCorps] = ombrages("2");
    EXPECT_EQ(pageSansCorps.find("Cadres"), std::string::npos);
    EXPECT_NE(pageSansCorps.find("Tranche d'âges"), std::string::npos);
    for (const char* nombre : {"", "x", "0"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(ombrages(nombre).first, sansCorps);
    }

    const auto [avecCorps, page] = ombrages("5");
    EXPECT_NE(page.find("Articles 36"), std::string::npos);
    // Three body lines (3, 4 and 5) of seven cells add 21 shadings.
    ASSERT_EQ(avecCorps.size(), sansCorps.size() + 21);
    // The body starts where the two shading lists first differ.
    size_t entete = 0;
    while (entete < sansCorps.size() && avecCorps[entete] == sansCorps[entete])
        ++entete;
    std::vector<int> corps(avecCorps.begin() + static_cast<long>(entete),
                           avecCorps.begin() + static_cast<long>(entete) + 21);
    std::vector<int> attendu;
    // Shading alternates by line: seven cells at 600, seven at 1000, seven at 600.
    for (int g : {600, 1000, 600})
        attendu.insert(attendu.end(), 7, g);
    EXPECT_EQ(corps, attendu);
}

TEST(InstalleImpressionsAudit, RegistersTheTurnoverAndMortalityReports)
{
    // Registration comes first, since the documents are then created from their codes.
    InstalleImpressionsAudit();
    ReportBench b;
    for (const char* code : {"IWIMPTURN", "IWIMPMORT"}) {
        auto doc = CreeDocumentImpression(code, b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
        EXPECT_NE(doc, nullptr) << code;
    }
    // A non-null result would not show which class the code leads to, so the type is checked as
    // well.
    auto turn = CreeDocumentImpression("IWIMPTURN", b.canevas, b.rtf, nullptr, b.titres, "", kPrefixeBanc);
    EXPECT_NE(dynamic_cast<TIMPTURN*>(turn.get()), nullptr);
}

} // namespace
