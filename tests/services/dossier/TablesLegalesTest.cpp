/*
 * Checks the figures given by the legal tables: retirement age and quarters, ceilings and their
 * bands, company tax and life insurance rates. Cases that only compute set the globals they need
 * and call the function, while those that read PLAFSECU or SOCIETE add rows through a fixture.
 * Some results are returned and others are left in globals such as Plafond1 or TrancheA, which the
 * next call overwrites, so checks follow their call directly.
 */
#include "services/ConstantesAnnuelles.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/TablesLegales.h"

#include "ShellTestSupport.h"
#include "services/tables/Champs.h"

#include <gtest/gtest.h>

namespace {

TEST(TablesLegales, FullRateAgeByBirthYear)
{
    struct Case {
        const char* naissance;
        int16_t age;
    };
    // A birth year and a full date give the same age: 19511231 counts as 1951. The years on both
    // sides of each change, 1951 and 1952, then 1953 and 1954, are listed.
    const Case cases[] = {
        {"1950", 65},
        {"1951", 65},
        {"19511231", 65},
        {"1952", 66},
        {"1953", 66},
        {"19530615", 66},
        {"1954", 67},
        {"1990", 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naissance);
        EXPECT_EQ(AgeTauxPlein(c.naissance), c.age);
    }
}

TEST(TablesLegales, QuartersRequiredByBirthYear)
{
    struct Case {
        const char* naissance;
        int32_t trimestres;
    };
    // From 150 for 1933 the cases gain one quarter per birth year up to 160 for 1943, stay there
    // until 1948, then go from 161 for 1949 to 165 for 1953. After that they fit one quarter every
    // three years, 166 for 1955 and 167 for 1958, until 172 for 1973, which later years keep.
    const Case cases[] = {
        {"1930", 150},
        {"1933", 150},
        {"1934", 151},
        {"1938", 155},
        {"1942", 159},
        {"1943", 160},
        {"1945", 160},
        {"1948", 160},
        {"1949", 161},
        {"1952", 164},
        {"1953", 165},
        {"1954", 165},
        {"19550301", 166},
        {"1957", 166},
        {"1958", 167},
        {"1966", 169},
        {"1972", 171},
        {"1973", 172},
        {"1990", 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naissance);
        EXPECT_EQ(TrimestresRequis(c.naissance, "2025"), c.trimestres);
        EXPECT_EQ(TrimestresRequis(c.naissance, "1990"), c.trimestres); // the year does not count
    }
}

TEST(TablesLegales, BestYearsGrowWithBirthAndDeparture)
{
    DateTravail = "20250601";
    struct Case {
        const char* naissance;
        const char* depart;
        int32_t annees;
    };
    // The cases fit 10 years, plus one per birth year after 1933, plus one per departure year
    // after 1993, with 25 as the limit. Birth in 1940 and departure in 2000 give 10 + 7 + 7 = 24;
    // departure in 2010 would give 34 and is held at 25.
    const Case cases[] = {
        {"1933", "1993", 10}, {"1934", "1993", 11}, {"1947", "1993", 24}, {"1948", "1993", 25}, {"1933", "1996", 13}, {"1940", "2000", 24}, {"1940", "2010", 25}, {"1940", "", 25}, // an empty departure is the working year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.naissance) + "/" + c.depart);
        EXPECT_EQ(NombreMeilleuresAnnees(c.naissance, c.depart), c.annees);
    }
    // A plain TEST has no fixture to reset the context, so the working date is undone here.
    resetDossierContext();
}

TEST(TablesLegales, CeilingBandsSplitAnAmount)
{
    // Round ceilings set by hand, at 1, 4 and 8 times 40000, so this case needs no table row.
    Plafond1 = 40000;
    Plafond4 = 160000;
    Plafond8 = 320000;
    struct Case {
        const char* name;
        double montant, a, b, c, haut, bas;
    };
    // 200000 splits into 40000 up to one ceiling, 120000 up to four and 40000 above. With 400000
    // the last band stops at eight ceilings, so 80000 falls in none. The high threshold takes the
    // whole amount from exactly one ceiling on. The low one takes it in a narrow range that
    // includes its top, 28108.08, but not its bottom, 25945.92.
    const Case cases[] = {
        {"below the ceiling", 25000, 25000, 0, 0, 0, 0},
        {"exactly one ceiling", 40000, 40000, 0, 0, 40000, 0},
        {"between 1 and 4", 100000, 40000, 60000, 0, 100000, 0},
        {"exactly 4 ceilings", 160000, 40000, 120000, 0, 160000, 0},
        {"between 4 and 8", 200000, 40000, 120000, 40000, 200000, 0},
        {"ten ceilings: full bands", 400000, 40000, 120000, 160000, 400000, 0},
        {"in the low threshold", 26000, 26000, 0, 0, 0, 26000},
        {"top of the low threshold", 28108.08, 28108.08, 0, 0, 0, 28108.08},
        {"bottom of the low threshold", 25945.92, 25945.92, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepartitTranchesPlafond(c.montant);
        EXPECT_DOUBLE_EQ(TrancheA, c.a);
        EXPECT_DOUBLE_EQ(TrancheB, c.b);
        EXPECT_DOUBLE_EQ(TrancheC, c.c);
        EXPECT_DOUBLE_EQ(MontantSeuilHaut, c.haut);
        EXPECT_DOUBLE_EQ(MontantSeuilBas, c.bas);
    }
}

class PlafondsTest : public DossierShellTest {
protected:
    static void ajoutePlafond(const std::string& annee, float annuel, float deuxieme, float troisieme)
    {
        PLAFSECU.clear();
        PLAFSECU.setText(plafsecu::ANNEE, annee);
        PLAFSECU.setReal(plafsecu::PLAFOND, annuel);
        PLAFSECU.setReal(plafsecu::PlafondM1, deuxieme);
        PLAFSECU.setReal(plafsecu::PlafondM2, troisieme);
        ajoute(PLAFSECU);
    }
};

TEST_F(PlafondsTest, CeilingOfTheYearOrOfTheLastYear)
{
    ajoutePlafond("2023", 43992, 6000, 7200);
    ajoutePlafond("2024", 46368, 6600, 7800);

    // 2023 is not the last row, so its ceiling shows that the year was found and not replaced by
    // the fallback tested next.
    ChargePlafondSecu("2023", "A");
    EXPECT_DOUBLE_EQ(Plafond1, 43992);
    EXPECT_DOUBLE_EQ(PlafondSecu, 43992);
    EXPECT_DOUBLE_EQ(Plafond4, 4 * 43992.0);
    EXPECT_DOUBLE_EQ(Plafond8, 8 * 43992.0);

    ChargePlafondSecu("2030", "A"); // missing: the last row
    EXPECT_DOUBLE_EQ(Plafond1, 46368);
    ChargePlafondSecu("2019", "A"); // before the first: the last row too
    EXPECT_DOUBLE_EQ(Plafond1, 46368);

    // M1 and M2 give a sixth of their stored amounts, 6600 / 6 = 1100 and 7800 / 6 = 1300, and the
    // multiples follow from that result.
    ChargePlafondSecu("2024", "M1");
    EXPECT_DOUBLE_EQ(Plafond1, 1100);
    ChargePlafondSecu("2024", "M2");
    EXPECT_DOUBLE_EQ(Plafond1, 1300);
    EXPECT_DOUBLE_EQ(Plafond8, 8 * 1300.0);
}

TEST_F(PlafondsTest, EmptyTableGivesZeroBands)
{
    // A value other than zero beforehand, so the zero can only come from the call.
    Plafond1 = 123;
    ChargePlafondSecu("2024", "A");
    EXPECT_EQ(Plafond1, 0);
    EXPECT_EQ(Plafond8, 0);
}

TEST_F(PlafondsTest, QuartersValidatedByAnIncome)
{
    ajoutePlafond("2024", 46368, 0, 0);
    struct Case {
        const char* name;
        int32_t annee;
        const char* depart;
        float revenu;
        int32_t trimestres;
    };
    // 5000 / 2376 gives 2 whole quarters, and 20000 gives 8, held at 4. A departure within the
    // year takes off the quarters after it: March leaves 4 - 3 = 1 and May 4 - 2 = 2. For January
    // with 2400, 1 - 3 is held at 0. A departure in another year takes nothing off.
    const Case cases[] = {
        {"income at the ceiling", 2024, "", 46368, 4},
        {"one quarter per 2376", 2024, "", 5000, 2},
        {"more than four capped", 2024, "", 20000, 4},
        {"no income counts four", 2024, "", 0, 4},
        {"leaving in March", 2024, "20240315", 46368, 1},
        {"leaving in May", 2024, "20240515", 46368, 2},
        {"leaving in August", 2024, "20240815", 46368, 3},
        {"leaving in November", 2024, "20241115", 46368, 4},
        {"never below zero", 2024, "20240115", 2400, 0},
        {"leaving another year", 2024, "20250115", 46368, 4},
        {"missing year: last ceiling", 2031, "", 46368, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrimestresValides(c.annee, c.depart, c.revenu), c.trimestres);
    }
}

TEST_F(PlafondsTest, CorporateTaxRateKeepsTheCallersCompany)
{
    ajouteSociete("01000001", "PREMIERE");
    SOCIETE.setReal(societe::TAUXIS, 0.15f);
    HModifie("SOCIETE");
    ajouteSociete("01000002", "SECONDE");

    // The caller stands on the second company while the rate of the first is asked for, which goes
    // through the same buffer.
    HLitRecherche("SOCIETE", "CODSOC", "01000002");
    ASSERT_EQ(SOCIETE.text(societe::NOMSOCIETE), "SECONDE");
    // The rate is stored from a float, and 0.15 is not exact in one, hence the tolerance; 0.25 is
    // exact and is compared strictly below.
    EXPECT_NEAR(TauxImpotSociete("01000001"), 0.15, 1e-6);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "SECONDE");
    EXPECT_DOUBLE_EQ(TauxImpotSociete("01000002"), 0.25); // no rate stored
    EXPECT_DOUBLE_EQ(TauxImpotSociete("09999999"), 0.25); // no company
}

TEST(TablesLegales, LifeInsuranceRatesLight)
{
    DateTravail = "20250101";
    // The cast makes the sum run in double, so adding the three rates loses nothing more than each
    // float already has.
    const double l = static_cast<double>(TauxSocialA()) + TauxSocialB() + TauxCrds();
    EXPECT_NEAR(TauxFiscalAssuranceVie("20000101", 3, "O", 0.1, 0), 0.522, 1e-6);
    EXPECT_NEAR(TauxFiscalAssuranceVie("20000101", 10, "O", 0.1, 0), 0.247, 1e-6);
    // With 1990 in place of 2000 only the levies remain. The same date with N, further down,
    // leaves 0.
    EXPECT_NEAR(TauxFiscalAssuranceVie("19900101", 10, "O", 0.1, 0), l, 1e-6);
    EXPECT_NEAR(TauxFiscalAssuranceVie("20000101", 10, "O", 0.0, 2), l, 1e-6); // capped by levies + rate
    EXPECT_NEAR(TauxFiscalAssuranceVie("20000101", 10, "N", 0.075, 1), 0.075, 1e-6);
    EXPECT_NEAR(TauxFiscalAssuranceVie("19900101", 10, "N", 0.0, 0), 0.0f, 1e-7); // never negative
    EXPECT_EQ(TauxPrelevementsAssuranceVie("20000101", 5, "n"), 0.0f);
    EXPECT_NEAR(TauxPrelevementsAssuranceVie("20000101", 5, "O"), l, 1e-6);
    // The letter is accepted in lower case. With o the amount comes back whole; with N the levies
    // are taken off, 1000 becoming 1000 * (1 - l).
    EXPECT_DOUBLE_EQ(MontantNetPrelevements(0, "o", 1000), 1000);
    EXPECT_NEAR(MontantNetPrelevements(0, "N", 1000), 1000 * (1 - l), 1e-3);
    resetDossierContext();
}

} // namespace
