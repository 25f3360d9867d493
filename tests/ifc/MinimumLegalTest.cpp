#include "IFCTestSupport.h"

#include "ifc/ConventionsIFC.h"
#include "ifc/IndemniteDepart.h"
#include "services/DonneesReference.h"

#include <cmath>
#include <cstdio>

namespace {

// The legal rows as a new data folder receives them from the shipped files,
// loaded as the valuation loads them.
class MinimumLegalTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        std::string erreur;
        ASSERT_TRUE(InstalleDonneesReference(DossierDonneesReference(), erreur)) << erreur;
        regles_ = LitReglesConventionIFC("00000");
        ASSERT_EQ(regles_.lignes().size(), 40u);
    }

    // The months of column [2] (retirement by the employer) of a person born
    // on 1 January 1970 (full-rate age 67), leaving at `age` after `jours`
    // days in the company, both end days counted on the valuation's calendar
    // of 365-day years: a seniority of jours / 365 years. At 67 the
    // retirement rows (kind 1) apply, before it the dismissal rows (kind 3).
    // The person's agreement has no rows: the legal months.
    double moisLegaux(int16_t age, int jours) const
    {
        static constexpr int kJoursAvantMois[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        const int depart = (1970 + age) * 365 + 1; // 1 January
        const int entree = depart - (jours - 1);
        const int annee = (entree - 1) / 365;
        const int jour = entree - annee * 365;
        int mois = 1;
        while (kJoursAvantMois[mois] < jour)
            ++mois;
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", annee, mois, jour - kJoursAvantMois[mois - 1]);
        SalarieIFC s;
        s.trouve = true;
        s.naissance = "19700101";
        s.entree = date;
        s.categorie = "3";
        s.qualification = "4";
        s.convention = "01234";
        s.ageMiseRetraite = age;
        s.ageRetraite = 67;
        s.salaire = 12000;
        BaseIndemniteIFC base;
        base.aujourdhui = "20250101";
        base.plafondEtude = 47100;
        base.chargesPatronales = [](double) { return 0.0L; };
        const TResultatIndemnite r = IndemniteIFC(s, age, regles_, base);
        EXPECT_EQ(r.Colonne[2].MarqueMinimum, "*");
        return r.Colonne[2].NbMois.valeur();
    }

    ReglesConventionIFC regles_;
};

// A quarter of a month a year up to ten years, then a third of a month for
// each year beyond ten, the eleventh counted as it runs: 0.333 a year would
// give 3.832 at 14 years, 7.495 at 25 and 9.160 at 30, and rows counting the
// third only beyond eleven years gave 2.5 months up to 11 years exactly.
TEST_F(MinimumLegalTest, RetirementAndDismissalRowsCountAThirdOfAMonthBeyondTenYears)
{
    struct Cas {
        int annees;
        double mois;
    };
    const Cas cas[] = {{9, 2.25}, {10, 2.5}, {11, 2.833}, {12, 3.167}, {14, 3.833}, {25, 7.5}, {30, 9.167}, {40, 12.5}};
    for (const int16_t age : {67, 62}) {
        SCOPED_TRACE(age == 67 ? "retirement by the employer" : "dismissal basis");
        for (const Cas& c : cas)
            EXPECT_NEAR(moisLegaux(age, 365 * c.annees), c.mois, 1e-9) << c.annees << " years";
    }
    // 5,184 days: 14.2027 years, 3.901 months (0.333 a year gave 3.900);
    // 3,833 days: 10.5014 years, 2.667 months.
    EXPECT_NEAR(moisLegaux(62, 5184), 3.901, 1e-9);
    EXPECT_NEAR(moisLegaux(62, 3833), 2.667, 1e-9);
}

// From ten years to the end of the band, every day of seniority gives
// the rule's months to the thousandth: n days are n / 365 years, so 2.5 +
// (n - 3,650) / 1,095 months, 200 (n - 3,650) / 219 thousandths past 2.5,
// rounded to the nearest (219 being odd, never a tie).
TEST_F(MinimumLegalTest, EveryDayBeyondTenYearsGivesTheRulesMonthsToTheThousandth)
{
    int ecarts = 0;
    for (int jours = 10 * 365; jours < 99 * 365; ++jours) {
        const long long q = 200LL * (jours - 3650);
        const double attendu = static_cast<double>(2500 + (2 * q + 219) / 438) / 1000;
        const double mois = moisLegaux(62, jours);
        if (std::fabs(mois - attendu) > 1e-9 && ++ecarts <= 5)
            ADD_FAILURE() << jours << " days: " << mois << " months instead of " << attendu;
    }
    EXPECT_EQ(ecarts, 0);
}

} // namespace
