#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/Horloge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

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

// The reduced sickness and family thresholds are the shipped reference rows,
// one a year, each the product of its SMIC count and the year's SMIC, month
// by month, to the cent below; a year before the first takes the first, a
// year after the last the last.
TEST_F(ConstantesAnnuelles, ReducedRateThresholdsAreTheReferenceRows)
{
    std::ifstream fichier(DossierDonneesReference() / "param" / "seuils-taux-reduits.csv");
    ASSERT_TRUE(fichier.good());
    std::string ligne;
    std::getline(fichier, ligne);
    EXPECT_EQ(ligne.rfind("year;sickness_smic;family_smic;smic_hourly_months;smic_yearly;sickness_threshold;family_"
                          "threshold;",
                          0),
              0u);
    std::vector<std::string> annees;
    while (std::getline(fichier, ligne)) {
        if (ligne.empty())
            continue;
        std::vector<std::string> champs;
        DecoupePointVirgule(ligne, champs, 9);
        SCOPED_TRACE(champs[0]);
        EXPECT_TRUE(champs[8].empty()) << "a ninth field: " << ligne;
        const auto nombre = [&](size_t i) { return std::stod(champs[i]); };
        // "10.25x9+10.48x3": the hourly SMIC of each month.
        std::vector<std::string> periodes;
        DecoupeSeparateur(champs[3], periodes, 12, "+");
        double heuresMois = 0;
        int mois = 0;
        for (const std::string& p : periodes) {
            if (p.empty())
                continue;
            const size_t x = p.find('x');
            ASSERT_NE(x, std::string::npos) << p;
            heuresMois += std::stod(p.substr(0, x)) * std::stoi(p.substr(x + 1));
            mois += std::stoi(p.substr(x + 1));
        }
        EXPECT_EQ(mois, 12);
        const double smic = heuresMois * 1820 / 12;
        const auto auCentimeInferieur = [](double v) { return std::floor(v * 100 + 1e-6) / 100; };
        EXPECT_NEAR(nombre(4), auCentimeInferieur(smic), 1e-6);
        EXPECT_NEAR(nombre(5), auCentimeInferieur(nombre(1) * smic), 1e-6);
        EXPECT_NEAR(nombre(6), auCentimeInferieur(nombre(2) * smic), 1e-6);
        EXPECT_FALSE(champs[7].empty());
        const SeuilsTauxReduits s = SeuilsTauxReduitsAnnee(champs[0]);
        EXPECT_EQ(s.maladie, nombre(5));
        EXPECT_EQ(s.famille, nombre(6));
        annees.push_back(champs[0]);
    }
    ASSERT_EQ(annees, (std::vector<std::string>{"2019", "2020", "2021", "2022", "2023", "2024", "2025"}));

    struct Cas {
        const char* annee;
        double maladie, famille;
    };
    const Cas cas[] = {
        {"2010", 45636.5, 63891.1},
        {"2023", 52036.83, 72851.56},
        {"2024", 52416, 73382.4}, // the SMIC of 31 December 2023
        {"2025", 48648.6, 71351.28},
        {"2026", 48648.6, 71351.28},
        {"", 48648.6, 71351.28}, // the clock's year
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.annee);
        EXPECT_EQ(SeuilsTauxReduitsAnnee(c.annee).maladie, c.maladie);
        EXPECT_EQ(SeuilsTauxReduitsAnnee(c.annee).famille, c.famille);
    }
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
