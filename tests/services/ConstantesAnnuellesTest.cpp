#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

namespace {

class ConstantesAnnuelles : public ::testing::Test {
protected:
    void SetUp() override { resetDossierContext(); }
    void TearDown() override { resetDossierContext(); }
    ScopedFixedClock horloge{{2026, 6, 1, 12, 0, 0, 0}};
};

TEST_F(ConstantesAnnuelles, CeilingAndRatesByYear)
{
    struct Case {
        const char* annee;
        float plafond;
        float tauxA;
        float tauxB;
    };
    const Case cases[] = {
        {"1990", 28224, 0.068f, 0.082f}, // before the first known year: its values
        {"2016", 38616, 0.068f, 0.082f},
        {"2017", 39228, 0.068f, 0.082f},
        {"2018", 39732, 0.068f, 0.099f},
        {"2019", 40524, 0.075f, 0.092f},
        {"2021", 41136, 0.075f, 0.092f},
        {"2022", 41136, 0.075f, 0.092f},
        {"2023", 43992, 0.075f, 0.092f},
        {"2024", 46368, 0.075f, 0.092f},
        {"2025", 47100, 0.075f, 0.092f},
        {"2026", 48060, 0.075f, 0.092f},
        {"2040", 48060, 0.075f, 0.092f}, // after the last known year: its values
        {"20235", 43992, 0.075f, 0.092f}, // cut to 4 characters
        {"", 48060, 0.075f, 0.092f}, // the clock's year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annee);
        EXPECT_EQ(PlafondSecuAnnee(c.annee), c.plafond);
        EXPECT_EQ(TauxSocialAAnnee(c.annee), c.tauxA);
        EXPECT_EQ(TauxSocialBAnnee(c.annee), c.tauxB);
        EXPECT_EQ(TauxCrdsAnnee(c.annee), 0.005f);
    }
}

TEST_F(ConstantesAnnuelles, WithoutYearTheWorkingDateDecides)
{
    EXPECT_EQ(PlafondSecuAnnuel(), 48060.0f);
    DateTravail = "20180630";
    EXPECT_EQ(PlafondSecuAnnuel(), 39732.0f);
    EXPECT_EQ(TauxSocialA(), 0.068f);
    EXPECT_EQ(TauxSocialB(), 0.099f);
    EXPECT_EQ(TauxCrds(), 0.005f);
    EXPECT_EQ(PlafondSecuAnnee("    "), 39732.0f);
}

TEST(ContexteDossier, BlankCompanyCodeMeansNoCompany)
{
    resetDossierContext();
    EXPECT_FALSE(companyIsOpen());
    CodeSocieteCourante = "01000042";
    EXPECT_TRUE(companyIsOpen());
    CodeSocieteCourante.clear();
    EXPECT_FALSE(companyIsOpen());
    resetDossierContext();
    EXPECT_EQ(CodeSocieteCourante, std::string(8, ' '));
}

} // namespace
