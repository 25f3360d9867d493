#include "reports/audit/TIMPMORT.h"

#include "reports/ReportBench.h"
#include "services/RowNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string cle(int colonne, int ligne)
{
    return "MORTCOL" + std::to_string(colonne) + rowNumber(ligne);
}

// The mortality window's preparer: ages 0 to `derniere`, three pairs of age
// and survivors to a line; the count is the last line plus one.
void ecritTable(ReportBench& b, int derniere)
{
    b.ecrit({{"NOMSOCIETE", "SOCIETE DEMO"}, {"MORTSEXE", "Féminine"}, {"MORTLG1", "Table réglementaire."}});
    int ligne = 1;
    for (int age = 0; age <= derniere; ++age) {
        ligne = age / 3 + 1;
        const int paire = age % 3;
        b.ecrit(cle(2 * paire + 1, ligne), std::to_string(age));
        b.ecrit(cle(2 * paire + 2, ligne), std::to_string(100000 - age * 1000));
    }
    b.ecrit("MORTNB1", std::to_string(ligne + 1));
}

TEST(TIMPMORT, PrintsLinesUpToTheCountLessOne)
{
    ReportBench b;
    ecritTable(b, 113); // 38 lines
    b.ecrit("MORTNB1", "38");
    b.imprime<TIMPMORT>("IWIMPMORT", "O,O,N,O");
    const std::string page = b.texteDePage(0) + (b.nombrePages() > 1 ? b.texteDePage(1) : "");
    EXPECT_NE(page.find("\n110\n"), std::string::npos) << page; // line 37, first pair
    EXPECT_NE(page.find("\n0\n"), std::string::npos);
    EXPECT_EQ(page.find("\n111\n"), std::string::npos); // line 38 is never read
    EXPECT_EQ(b.titres, (std::vector<std::string>{"IMP_Table de mortalité", "Table de mortalité Féminine;IWIMPMORT;2"}));
}

// A table whose last line holds one pair still prints its last age.
TEST(TIMPMORT, PrintsTheLastAgeOfAnIncompleteLine)
{
    ReportBench b;
    ecritTable(b, 99); // 34 lines, the last with age 99 alone; count 35
    b.imprime<TIMPMORT>("IWIMPMORT", "");
    ASSERT_GE(b.nombrePages(), 2u);
    EXPECT_NE(b.texteDePage(0).find("SOCIETE DEMO"), std::string::npos);
    std::string chapitre;
    for (size_t p = 1; p < b.nombrePages(); ++p)
        chapitre += b.texteDePage(p);
    EXPECT_NE(chapitre.find("\n99\n1000\n"), std::string::npos) << chapitre;
    EXPECT_NE(chapitre.find("Table réglementaire."), std::string::npos);
    EXPECT_TRUE(b.rtfContient("99"));
    EXPECT_EQ(b.titres.back(), "Table de mortalité Féminine;IWIMPMORT;2");
}

TEST(TIMPMORT, DividerCarriesTheSexAndTheCompany)
{
    ReportBench b;
    ecritTable(b, 5);
    TIMPMORT& d = b.imprime<TIMPMORT>("IWIMPMORT", "");
    EXPECT_EQ(d.dividerText(ReportFrame::selectionItems("O,O,O,O")),
              "ORANGE; Table de mortalité Féminine;SOCIETE DEMO;");
}

} // namespace
