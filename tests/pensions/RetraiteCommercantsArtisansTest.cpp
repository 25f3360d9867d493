/*
 * Checks the supplementary pensions of two self-employed schemes, first their reduction-rate
 * functions alone, then the whole calculation on stored rows. A test adds a person, contribution
 * quarters, fund points and a profession row, then `commercant()` or `artisan()` runs one scheme
 * and reads its results back from that row. The rows must be in place before the run, since the
 * calculation receives only a key. Both schemes see the same person and quarters, so different
 * expected amounts come from their own rules.
 */
#include "pensions/RetraiteCommercantsArtisans.h"

#include "IndependantsTestSupport.h"
#include "pensions/CarriereClient.h"
#include "services/Conversions.h"

#include <vector>

namespace {

using namespace commercants_artisans;

TEST(CommercantsArtisans, ReductionRates)
{
    struct Cas {
        const char* nom;
        int32_t annees, trimestres;
        double commercant, artisan;
    };
    // Both rates count the smaller of the missing quarters and four per year before the full rate.
    // The merchants' rate is 0.0125 a quarter with no ceiling: 40 years and 200 quarters give 160
    // x 0.0125 = 2.0. The artisans' rate is 0.01 for the first 12 quarters, then 0.0125 up to 20:
    // 13 quarters give 0.12 + 0.0125 = 0.1325, and later ones leave it at 0.22.
    const std::vector<Cas> cas = {
        {"3 years before the full rate, 6 quarters short", 3, 6, 0.075, 0.06},
        {"3 years, 1 quarter", 3, 1, 0.0125, 0.01},
        {"2 years, 5 quarters", 2, 5, 0.0625, 0.05},
        {"1 year, 40 quarters", 1, 40, 0.05, 0.04},
        {"5 years, 13 quarters", 5, 13, 0.1625, 0.1325},
        {"5 years, 20 quarters", 5, 20, 0.25, 0.22},
        {"7 years, 30 quarters: the last rates hold", 7, 30, 0.35, 0.22},
        {"40 years, 200 quarters", 40, 200, 2.0, 0.22},
        {"at the full-rate age", 0, 10, 0, 0},
        {"no quarter missing", 4, 0, 0, 0},
        {"past the full-rate age", -2, 10, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_NEAR(TauxDecoteCommercants(c.annees, c.trimestres), c.commercant, 1e-7);
        EXPECT_DOUBLE_EQ(TauxDecoteArtisans(c.annees, c.trimestres), c.artisan);
    }
}

const std::string kCommercant = "60000";
const std::string kArtisan = "61000";

class RetraiteCommercantsArtisansTest : public IndependantsTest {
protected:
    // A closed period of `trimestres` calendar quarters ending in 2025.
    static void carriere(int32_t trimestres)
    {
        // Quarters are numbered year x 4 + 0 to 3, and this is the first one of the period,
        // counted back from the end of 2025. For 171 quarters, 8103 - 170 = 7933 is year 1983,
        // remainder 1, so the period starts on 19830401.
        const int32_t dernier = 2025 * 4 + 3 - (trimestres - 1);
        const std::string debut = EntierEnChaine(dernier / 4, 4) + EntierEnChaine(dernier % 4 * 3 + 1, 2) + "01";
        ajoutePeriode(kPersonne, kSociete, "62000", debut, "20251231");
        // A wrong count would shift the expected reductions. A failure here leaves only this
        // function, and the calling test goes on.
        ASSERT_EQ(TrimestresCotises(kPersonne, kSociete), trimestres);
    }

    static Resultats commercant()
    {
        RetraiteIndustrielsCommercants(cle(kCommercant));
        return lit(kCommercant, CoucheRetraite::Complementaire);
    }
    static Resultats artisan()
    {
        RetraiteArtisans(cle(kArtisan));
        return lit(kArtisan, CoucheRetraite::Complementaire);
    }
};

TEST_F(RetraiteCommercantsArtisansTest, PointsOfEachSchemesFundsAndProjection)
{
    // At the full rate with every quarter: no reduction.
    personne({.ageRetraite = 67});
    carriere(171);
    fonds("INDUSTRI0201", 1000);
    fonds("INDUSTRI0301", 500);
    fonds("INDUSTRI0101", 70); // a fund of neither scheme
    fonds("ARTISANS0201", 200);
    fonds("ARTISANS0202", 100);
    fonds("INDUSTRI0201", 900, "1", 0, "010000061"); // another person
    ligne(kCommercant, true, 40);
    ligne(kArtisan, true, 40);

    const double futur = 11 * 40 * 1.335; // 56 to 67
    const Resultats c = commercant();
    // Only this person's funds 0201 and 0301 count: 1500 x 1.335 = 2002.5.
    EXPECT_MONTANT(c.acquis, 2002.5);
    EXPECT_MONTANT(c.futur, futur);
    const Resultats a = artisan();
    EXPECT_MONTANT(a.acquis, 300 * 1.335);
    EXPECT_MONTANT(a.futur, futur);
    for (const Resultats& r : {c, a}) {
        EXPECT_EQ(r.decote, 0);
        EXPECT_EQ(r.majoration, 0);
        EXPECT_EQ(r.reversion, 0);
        EXPECT_EQ(r.reversionRetraite, 0);
        EXPECT_EQ(r.age, 55);
    }
    // Scheme B is cleared but its reduction and increase are left.
    EXPECT_EQ(LitResultat(resultat::RC2ACQUIS), 0);
    EXPECT_EQ(LitResultat(resultat::RC2REVRET), 0);
    // A 777 that survives the run shows that the field was not written.
    EXPECT_EQ(LitResultat(resultat::RC2DECOTE), 777);
    EXPECT_EQ(LitResultat(resultat::RC2MAJOR), 777);
    EXPECT_EQ(LitResultat(resultat::RBACQUIS), 777);
}

TEST_F(RetraiteCommercantsArtisansTest, ShortCareerChildrenAndEarlyRetirement)
{
    struct Cas {
        const char* nom;
        int16_t ageRetraite, enfants;
        int32_t trimestres;
        double tauxCommercant, tauxArtisan;
        bool commercantSansPension;
    };
    // Missing quarters are 171 less the career, and years are 67 less the planned age. At 60 with
    // 141 quarters, 30 are missing against 7 x 4 = 28, so merchants lose 28 x 0.0125 = 0.35.
    // Before 60 the merchants' scheme pays nothing, while the artisans' one still pays, reduced.
    const std::vector<Cas> cas = {
        {"3 years before the full rate, 6 quarters short", 64, 0, 165, 0.075, 0.06, false},
        {"2 years before, 5 quarters short", 65, 0, 166, 0.0625, 0.05, false},
        {"7 years before, 30 quarters short", 60, 0, 141, 0.35, 0.22, false},
        {"all the quarters", 62, 0, 171, 0, 0, false},
        {"at the full-rate age", 67, 0, 100, 0, 0, false},
        {"three children", 67, 3, 171, 0, 0, false},
        {"before 60, three children", 58, 3, 100, 0, 0.22, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case gets its own data folder, so the reference rows are added again before the
        // person.
        DataFolder propre;
        reference();
        personne({.ageRetraite = c.ageRetraite, .enfants = c.enfants});
        carriere(c.trimestres);
        fonds("INDUSTRI0201", 1000);
        fonds("ARTISANS0201", 1000);
        ligne(kCommercant, true, 50);
        ligne(kArtisan, true, 50);
        // Projection runs from 56 to the planned age: at 64, 1335 + 8 x 50 x 1.335 = 1869.
        const double total = 1000 * 1.335 + (c.ageRetraite - 56) * 50 * 1.335;
        // The 10% is taken on the total before any reduction.
        const double majoration = c.enfants >= 3 ? 0.1 * total : 0;

        const Resultats r = commercant();
        if (c.commercantSansPension) {
            for (double v : {r.acquis, r.futur, r.decote, r.majoration})
                EXPECT_EQ(v, 0);
        } else {
            EXPECT_MONTANT(r.acquis + r.futur, total);
            EXPECT_MONTANT(r.decote, total * c.tauxCommercant);
            EXPECT_MONTANT(r.majoration, majoration);
        }
        const Resultats a = artisan();
        EXPECT_MONTANT(a.acquis + a.futur, total);
        EXPECT_MONTANT(a.decote, total * c.tauxArtisan);
        EXPECT_MONTANT(a.majoration, majoration);
        EXPECT_EQ(a.age, 55);
    }
}

TEST_F(RetraiteCommercantsArtisansTest, Reversions)
{
    // 1000 points held, 1335; retiring at 64 in 2034. Married on 1 June 2016
    // after 5 earlier years: 10 of 15 years now, 18 of 23 then.
    struct Cas {
        const char* nom;
        Personne personne;
        double partMaintenant, partRetraite;
    };
    // A husband of 55 opens a share now and one of 54 does not, while a wife of 62 is still too
    // young. A marriage of six months gives 0 at both dates, although it would have passed eight
    // years by 2034.
    const std::vector<Cas> cas = {
        {"a man whose wife is 62, his full rate at 67: none now",
         {.situation = "M", .mariage = "20160601", .conjoint = "19640101", .anneesMariage = 5},
         0,
         18.0 / 23},
        {"a man whose wife is 67",
         {.situation = "M", .mariage = "20160601", .conjoint = "19590101", .anneesMariage = 5},
         10.0 / 15,
         18.0 / 23},
        {"a woman whose husband is 55",
         {.sexe = "2", .situation = "M", .mariage = "20160601", .conjoint = "19710101", .sexeConjoint = "1", .anneesMariage = 5},
         10.0 / 15,
         18.0 / 23},
        {"a woman whose husband is 54",
         {.sexe = "2", .situation = "M", .mariage = "20160601", .conjoint = "19720101", .sexeConjoint = "1", .anneesMariage = 5},
         0,
         18.0 / 23},
        {"married less than a year",
         {.situation = "M", .mariage = "20251201", .conjoint = "19590101", .anneesMariage = 5},
         0,
         0},
        {"single", {.situation = "C", .mariage = "20160601", .conjoint = "19590101", .anneesMariage = 5}, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DataFolder propre;
        reference();
        personne(c.personne);
        fonds("INDUSTRI0201", 1000);
        fonds("ARTISANS0201", 1000);
        ligne(kCommercant);
        ligne(kArtisan);
        for (const Resultats& r : {commercant(), artisan()}) {
            // 60% of 1335 is 801, so 10 of 15 years give 534. The share at retirement also uses
            // the whole 1335, with no reduction taken off.
            EXPECT_MONTANT(r.reversion, 0.6 * 1335 * c.partMaintenant);
            EXPECT_MONTANT(r.reversionRetraite, 0.6 * 1335 * c.partRetraite);
        }
    }
}

TEST_F(RetraiteCommercantsArtisansTest, AtOrPastThePlannedAgeOnlyClears)
{
    // The person is 56, so neither age leaves a year to project.
    for (int16_t ageRetraite : {56, 55}) {
        SCOPED_TRACE(ageRetraite);
        DataFolder propre;
        reference();
        personne({.ageRetraite = ageRetraite});
        fonds("INDUSTRI0201", 1000);
        ligne(kCommercant, true, 40);
        const Resultats r = commercant();
        for (double v : {r.acquis, r.futur, r.decote, r.majoration, r.reversion, r.reversionRetraite})
            EXPECT_EQ(v, 0);
        // This early exit leaves 99, where a completed calculation leaves 55.
        EXPECT_EQ(r.age, 99);
        EXPECT_EQ(LitResultat(resultat::RC2DECOTE), 777);
    }
    // No row: nothing is written.
    RetraiteArtisans(cle("63000"));
    EXPECT_FALSE(litLigneProfession(kPersonne, kSociete, "63000"));
}

} // namespace
