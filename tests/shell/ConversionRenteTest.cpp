/*
 * Checks the renumbering of annuity rate codes and the conversion rate computed from annuity
 * factors. The rate is the inverse of a loaded factor, and simple factors are installed so that
 * the expected values can be worked by hand.
 */
#include "services/dossier/ConversionRente.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversionRente, ConvertsRateCodesOnce)
{
    struct Cas {
        int32_t code;
        int32_t nouveau;
    };
    const std::vector<Cas> cas = {{-3, -3}, {0, 0}, {1, 1}, {2, 6}, {3, 6}, {4, 6}, {5, 5},
                                  {6, 4},   {7, 3}, {8, 2}, {9, 9}, {100, 100}};
    for (const Cas& c : cas) {
        EXPECT_EQ(ConvertitCodeTaux(c.code, false), c.nouveau) << c.code;
        // The flag marks a code as already converted. Converting twice would corrupt it: 2 becomes
        // 6, and 6 would then become 4.
        EXPECT_EQ(ConvertitCodeTaux(c.code, true), c.code) << c.code;
    }
}

// Factors that make the formula easy to follow: a(x) = age / 10, the joint
// factor 1, the rate added to each.
class FacteursSimples : public FacteursRenteViagere {
public:
    double facteur(int32_t age, int32_t, double taux) const override { return age / 10.0 + taux; }
    double facteurJoint(int32_t, int32_t, int32_t, int32_t, double taux) const override { return 1 + taux; }
};

TEST(ConversionRente, ConversionRateFromTheAnnuityFactors)
{
    // With no factors installed the rate is 0 instead of a division.
    installeFacteursRenteViagere(nullptr);
    EXPECT_EQ(TauxConversionRente(0, 1, 2, 65, 1960, 62, 1963), 0);

    installeFacteursRenteViagere(std::make_unique<FacteursSimples>());
    struct Cas {
        int32_t reversion, periodicite, codeTaux;
        long double h;
    };
    // For reversion 60 at ages 65 and 62: 6.5 + 0.6 * (6.2 - 1) = 9.62, times 1.03 gives 9.9086,
    // so the rate is about 0.1009. Reversion 50 gives the same as 0.
    const std::vector<Cas> cas = {
        {0, 1, 0, 6.5L * 1.03L},
        {0, 2, 2, (3.0L / 8 + 6.5L + 0.005L) * 1.03L},
        {0, 3, 8, (11.0L / 24 + 6.5L + 0.035L) * 1.03L},
        {60, 1, 9, (6.5L + 0.6L * (6.2L - 1)) * 1.03L},
        {100, 1, 5, (6.52L + 1.0L * (6.22L - 1.02L)) * 1.03L},
        {50, 1, 0, 6.5L * 1.03L}, // no other reversion rate
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(static_cast<double>(TauxConversionRente(c.reversion, c.periodicite, c.codeTaux, 65, 1960, 62, 1963)),
                    static_cast<double>(1 / c.h), 1e-12)
            << c.reversion << " " << c.periodicite << " " << c.codeTaux;
    // The factors outlive the test, so they are removed for the tests that follow.
    installeFacteursRenteViagere(nullptr);
}

} // namespace
