/*
 * Checks the mortality table read from the shipped CSV file and the annuity figures built on it.
 * Survivor counts, held by birth year and age, give survival ratios; sums of those ratios give
 * annuity factors; the inverse of a loaded factor gives the conversion rate. The fixture reads the
 * file before each test, so expected values can be taken from its own counts. A file that cannot
 * be read leaves an empty table, for which the survival and conversion functions return 0. A last
 * test covers the renumbering of rate codes.
 */
#include "pensions/ConversionRente.h"
#include "pensions/TableMortalite.h"

#include "services/DonneesReference.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::filesystem::path kFichier = DossierDonneesReference() / "mortality-generational" / "FR_TGF05.csv";

class TableMortaliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string erreur;
        // A fatal check: if the shipped file cannot be read, the test body does not run on an
        // empty table.
        ASSERT_TRUE(LitTableMortalite(kFichier, table_, erreur)) << erreur;
    }

    // Ages start at 1 in the table, so age 1 is at index 0. Age 0 returns 0, which lets the test
    // below ask for the age before a generation's first one even when that is 1. The birth year is
    // not brought into range here, unlike in ProbaSurvieGeneration, so it must be one the table
    // holds.
    int32_t compte(int32_t annee, int32_t age) const
    {
        return age < 1 ? 0 : table_.survivants[annee - kPremiereGeneration][age - 1];
    }

    GatewayRecorder gateway;
    // The table read from the shipped file.
    TableGenerations table_;
};

TEST_F(TableMortaliteTest, TableHoldsTheCheckValues)
{
    EXPECT_EQ(table_.dernierAge, 120);
    int nonNuls = 0;
    for (const auto& generation : table_.survivants)
        for (size_t age = 0; age < generation.size(); ++age)
            if (generation[age] != 0) {
                ++nonNuls;
                // The index is one less than the age, hence the 1 added before comparing with the
                // last age.
                EXPECT_LE(age + 1, 120u);
            }
    EXPECT_EQ(nonNuls, 8082);

    const std::vector<int32_t> ages = {50, 60, 62, 65, 70, 80, 90, 100, 110, 117, 120};
    struct Generation {
        int32_t annee;
        int32_t premierAge;
        std::vector<int32_t> survivants;
    };
    // In these rows the counts start at the age reached in 1996: 96 for 1900, 50 for 1946, 16 for
    // 1980, and 1 for births from 2000. Younger ages hold 0, which means no data and not that
    // nobody survived. The counts follow the order of the ages list.
    const std::vector<Generation> generations = {
        {1900, 96, {0, 0, 0, 0, 0, 0, 0, 36622, 387, 1, 0}},
        {1926, 70, {0, 0, 0, 0, 100000, 87559, 53642, 10968, 284, 3, 0}},
        {1946, 50, {100000, 97655, 97037, 96061, 93885, 85156, 60898, 18028, 996, 27, 3}},
        {1950, 46, {99494, 97222, 96629, 95696, 93641, 85605, 62961, 19964, 1265, 41, 5}},
        {1960, 36, {98904, 96833, 96308, 95488, 93731, 87261, 68279, 25373, 2205, 103, 17}},
        {1980, 16, {98508, 96898, 96511, 95910, 94693, 90642, 77678, 37406, 5440, 458, 107}},
        {2000, 1, {98146, 96953, 96682, 96263, 95457, 92992, 84426, 49164, 10444, 1340, 397}},
        {2005, 1, {98187, 97083, 96836, 96454, 95729, 93554, 85849, 51956, 11920, 1663, 516}},
    };
    for (const Generation& g : generations) {
        SCOPED_TRACE(g.annee);
        EXPECT_EQ(compte(g.annee, g.premierAge - 1), 0);
        EXPECT_NE(compte(g.annee, g.premierAge), 0);
        for (size_t i = 0; i < ages.size(); ++i)
            EXPECT_EQ(compte(g.annee, ages[i]), g.survivants[i]) << "age " << ages[i];
    }
    EXPECT_EQ(compte(1995, 1), 100000);
    EXPECT_EQ(compte(1995, 20), 99665);
    EXPECT_EQ(compte(1960, 40), 99823);
    EXPECT_EQ(compte(1996, 1), 99738);
    EXPECT_EQ(compte(2005, 1), 99745);
    EXPECT_EQ((std::vector<int32_t>{compte(1900, 96), compte(1900, 97), compte(1900, 98), compte(1900, 99)}),
              (std::vector<int32_t>{100000, 80356, 63250, 48698}));
}

TEST_F(TableMortaliteTest, SurvivalRatios)
{
    struct Cas {
        const char* nom;
        int32_t annee, annees, age;
        double proba;
    };
    // The ratio is the count at age + years over the count at the starting age: 62 + 3 for 1960
    // gives 95488 / 96308. A start at age 0 uses the count at age 1 as its base. The result is 0
    // where the base is missing, as at 55 for 1940, whose counts start at 56. A start at 150 gives
    // 0 even though 150 - 50 falls inside the table.
    const std::vector<Cas> cas = {
        {"ratio of two counts", 1960, 3, 62, 95488.0 / 96308},
        {"a birth year before 1900 uses 1900", 1880, 1, 96, 80356.0 / 100000},
        {"a birth year after 2005 uses 2005", 2030, 49, 1, 98187.0 / 99745},
        {"age 0 starts at age 1", 2000, 1, 0, 1},
        {"age 0, two years on", 2000, 2, 0, 99659.0 / 99741},
        {"past the last age", 1960, 59, 62, 0},
        {"the last age", 1960, 58, 62, 17.0 / 96308},
        {"before the generation's first stored age", 1940, 5, 55, 0},
        {"a start past the table", 1960, -50, 150, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_DOUBLE_EQ(ProbaSurvieGeneration(table_, c.annee, c.annees, c.age), c.proba);
    }

    // Born 1933, aged 115: only the ages 116 to 120 give terms.
    double somme = 0;
    // The sum starts the year after the current age, so 115 itself adds no term. At rate 0 the
    // terms are not discounted.
    for (int32_t age = 116; age <= 120; ++age)
        somme += static_cast<double>(compte(1933, age)) / compte(1933, 115);
    EXPECT_DOUBLE_EQ(FacteurRente(table_, 1933, 115, 0), somme);
    // From age 0 the first term is the count at age 1 over itself.
    EXPECT_DOUBLE_EQ(FacteurRente(table_, 2000, 0, 0), 1 + FacteurRente(table_, 2000, 1, 0));
    EXPECT_DOUBLE_EQ(FacteurRenteJointe(table_, 2000, 0, 2000, 0, 0), 1 + FacteurRenteJointe(table_, 2000, 1, 2000, 1, 0));
}

TEST_F(TableMortaliteTest, ConversionRates)
{
    struct Cas {
        const char* nom;
        int32_t reversion, periodicite, codeTaux, ecart;
        double taux;
    };
    // A higher reversion lowers the rate, since more is expected to be paid: 0.02702 at 60 %,
    // 0.02502 at 100 %. A reversion of 50 gives 0 instead of falling back to none, while an
    // unknown frequency does fall back to yearly.
    const std::vector<Cas> cas = {
        {"yearly, 0 %", 0, 1, 1, 0, 0.03108},
        {"monthly, 0 %", 0, 3, 1, 0, 0.03063},
        {"quarterly, 2.5 %", 0, 2, 6, 0, 0.04557},
        {"60 % reversion, spouse 3 years younger", 60, 2, 1, 3, 0.02702},
        {"100 % reversion", 100, 2, 1, 3, 0.02502},
        {"50 % is no reversion rate", 50, 2, 1, 3, 0},
        {"an unknown frequency is yearly", 0, 7, 1, 0, 0.03108},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The tolerance is half a unit of the fifth decimal, the precision of the expected rates.
        EXPECT_NEAR(TauxConversionRente(table_, c.reversion, c.periodicite, c.codeTaux, 62, 1960, c.ecart), c.taux, 5e-6);
    }
    double somme = 0;
    for (int32_t age = 63; age <= 120; ++age)
        somme += compte(1960, age);
    // The plain yearly case written out: payments start at 63, their sum over the 96308 alive at
    // 62 is raised by 3 %, and the rate is the inverse. A rate of 0.03108 matches a factor of
    // about 31.24.
    EXPECT_DOUBLE_EQ(TauxConversionRente(table_, 0, 1, 1, 62, 1960, 0), 1 / (1.03 * (somme / 96308)));
}

TEST_F(TableMortaliteTest, MissingOrMalformedFileGivesNoRate)
{
    TempDir dir;
    struct Cas {
        const char* nom;
        std::string contenu; // empty: no file
        std::string message;
    };
    const std::vector<Cas> cas = {
        {"missing", "", "Fichier de référence introuvable : "},
        {"bad count", "Age,1900\n0,\n1,10x\n", ", ligne 3 : nombre de survivants « 10x » invalide"},
        {"too few generations", "Age,1900,1901\n0,,\n1,100,100\n", "les générations 1900 à 2005 manquent"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto chemin = dir.path() / (std::string(c.nom) + ".csv");
        if (!c.contenu.empty())
            writeBytes(chemin, c.contenu);
        std::string erreur;
        // Starts from a full table, so the zeros below show that a failed read also clears what
        // was there before.
        TableGenerations lue = table_;
        EXPECT_FALSE(LitTableMortalite(chemin, lue, erreur));
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
        EXPECT_NE(erreur.find(chemin.string()), std::string::npos) << erreur;
        EXPECT_EQ(lue.dernierAge, 0);
        EXPECT_EQ(TauxConversionRente(lue, 0, 1, 1, 62, 1960, 0), 0);
        EXPECT_EQ(ProbaSurvieGeneration(lue, 1960, 3, 62), 0);
    }
}

// A run's table: the shipped file, read the first time it is asked for and
// kept by the run.
TEST_F(TableMortaliteTest, ARunReadsTheShippedTableOnce)
{
    TableMortaliteLue run;
    const TableGenerations& premiere = run.table();
    // The same address on the second call shows that the run hands out its kept table, not a new
    // copy.
    EXPECT_EQ(&run.table(), &premiere);
    EXPECT_EQ(premiere.dernierAge, 120);
    EXPECT_EQ(premiere.survivants, table_.survivants);
    EXPECT_TRUE(gateway.log().empty());
}

TEST(ConversionRente, ConvertsRateCodesOnce)
{
    struct Cas {
        int32_t code;
        int32_t nouveau;
    };
    // Codes 2, 3 and 4 all become 6, while 6, 7 and 8 become 4, 3 and 2; the others stay as they
    // are. The conversion must not run twice, as 2 would become 6 and then 4. The second argument
    // marks a code as already converted, and it then comes back unchanged.
    const std::vector<Cas> cas = {{-3, -3}, {0, 0}, {1, 1}, {2, 6}, {3, 6}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {9, 9}, {100, 100}};
    for (const Cas& c : cas) {
        EXPECT_EQ(ConvertitCodeTaux(c.code, false), c.nouveau) << c.code;
        EXPECT_EQ(ConvertitCodeTaux(c.code, true), c.code) << c.code;
    }
}

} // namespace
