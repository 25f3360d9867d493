#include "IFCTestSupport.h"

namespace {

class TableauxIFCTest : public IFCTest { };

TEST_F(TableauxIFCTest, TablesGrowPastTenThousandAndAllocationForcesTheNextLoad)
{
    for (int32_t i = 1; i <= 10001; ++i)
        TableauxIFC[i].Code = std::to_string(i);
    NbSalariesIFC = 10001;
    EXPECT_EQ(TableauxIFC[10001].Code, "10001");
    EXPECT_EQ(std::as_const(TableauxIFC)[10002].Code, "");
    TableauxIFC.echange(1, 10001);
    EXPECT_EQ(TableauxIFC[1].Code, "10001");
    EXPECT_EQ(TableauxIFC[10001].Code, "1");

    for (int32_t i = 1; i <= 10000; ++i)
        ReglesIFC[i].ANCDEB = static_cast<int16_t>(i % 100);
    NbReglesIFC = 10000;
    ReglesIFC.retire(2, 9999);
    EXPECT_EQ(ReglesIFC[2].ANCDEB, 0); // row 10000 moved up
    EXPECT_EQ(ReglesIFC[1].ANCDEB, 1);

    ConventionChargee = "01234";
    AlloueTableauxIFC();
    EXPECT_EQ(ConventionChargee, "");
    EXPECT_EQ(NbSalariesIFC, 0);
    EXPECT_EQ(std::as_const(TableauxIFC)[1].Code, "");
    EXPECT_EQ(std::as_const(ReglesIFC)[1].MAX, 999.0f);
}

TEST_F(TableauxIFCTest, SolutionTablesAreAllocatedAtZero)
{
    AlloueTablesSolutionIFC();
    ASSERT_EQ(SolutionsIFC.Echeances.size(), 70u);
    ASSERT_EQ(SolutionsIFC.Fonds.size(), 71u);
    ASSERT_EQ(SolutionsIFC.LignesSolutions.size(), 70u);
    SolutionsIFC.Fonds[70] = 5;
    SolutionsIFC.PrimeCourante.fixe(12.5);
    AlloueTablesSolutionIFC();
    EXPECT_EQ(SolutionsIFC.Fonds[70], 0.0f);
    EXPECT_EQ(SolutionsIFC.PrimeCourante.valeur(), 0.0);
    LibereTablesSolutionIFC();
    EXPECT_TRUE(SolutionsIFC.Primes.empty());
}

} // namespace
