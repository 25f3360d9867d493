/*
 * Checks how a schedule of yearly payouts is funded by a single premium, by periodic premiums, or
 * by a combination of the two. EcheancierIFC builds the schedule from the entries of TableauxIFC,
 * or a test writes it directly; CalculeSolutionsIFC then applies the rates of ParametresContratIFC
 * and leaves premiums, funds, totals and text lines in SolutionsIFC. These are globals, so the
 * fixture sets them up before each test and releases or resets them after it. The last test stores
 * the contract parameters in PRODUITS and reads them back.
 */
#include "IFCTestSupport.h"

#include "ifc/FinancementIFC.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"

#include <vector>

namespace {

// Working year 2025; no turnover rate and no mortality table, so every
// factor is 1 and an entry's payout is its indemnity.
class FinancementIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        // Sets year 1 of the schedule: element 0 of Echeances is 2025, and the text lines start
        // from that year.
        DateTravail = "20250101";
        ParametresContratIFC = {};
        // Indexed by category, with element 0 as filler: "O" retains the category's payouts and
        // "N" leaves them out.
        QualitesRetenues = {"", "O", "O", "O"};
        AlloueTablesSolutionIFC();
    }
    void TearDown() override
    {
        LibereTablesSolutionIFC();
        ParametresContratIFC = {};
        IFCTest::TearDown();
    }

    // A schedule of payouts of years 1 to n, over n years.
    static void echeances(const std::vector<float>& montants)
    {
        for (size_t k = 0; k < montants.size(); ++k)
            SolutionsIFC.Echeances[k] = montants[k];
        SolutionsIFC.Horizon = static_cast<int32_t>(montants.size());
    }

    // Takes a pointer to member so that tables of cases can name the field to set. The value is
    // held as a Reel48, not as the double passed in.
    static void fixe(Reel48 TParametresContratIFC::*champ, double valeur)
    {
        (ParametresContratIFC.*champ).fixe(valeur);
    }
};

// A negative combinaison skips the checks of the combination, and an empty primesPeriodiques skips
// those of the periodic premiums. pu3Final is what the calculation must leave in PU3, which it may
// lower.
struct CasFinancement {
    const char* nom;
    std::vector<float> echeances;
    double rendement, fraisPU, fraisPP, pu3;
    double primeUnique;
    std::vector<float> primesPeriodiques;
    double combinaison; // single-premium part
    std::vector<float> primesCombinaison;
    double pu3Final;
};

TEST_F(FinancementIFCTest, SolutionsOfTheWorkedCases)
{
    // In "segments", three premiums of 3000 meet the 9000 of year 3 and two of 500 meet the 1000
    // of year 5; the combination pays 9375 + 5 * 125 = 10000. In "PU3 plafonnee" the 5000 asked
    // for is cut to 1000, the single premium that covers everything, which leaves periodic
    // premiums of 0. With a 30 % fee, 1429 is the first whole premium that suffices: 1429 * 0.7 =
    // 1000.3, while 1428 gives 999.6.
    const std::vector<CasFinancement> cas = {
        {"un versement", {1000}, 0, 0, 0, 0, 1000, {1000}, 625, {375}, 0},
        {"rendement 5 %", {0, 1050}, 0.05, 0, 0, 0, 1000, {513, 513}, 625, {192, 192}, 0},
        {"segments", {0, 0, 9000, 0, 1000}, 0, 0, 0, 0, 10000, {3000, 3000, 3000, 500, 500}, 9375, {125, 125, 125, 125, 125}, 0},
        {"PU3 plafonnee", {1000}, 0, 0, 0, 5000, 1000, {1000}, 1000, {0}, 1000},
        {"frais PU 30 %", {1000}, 0, 0.3, 0, 0, 1429, {1000}, -1, {}, 0},
        // Years without payout at the end of the horizon: the search would
        // go on to 3281; the single premium alone covers every year.
        {"annees sans versement", {1000, 1000, 1000, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 3000, {}, 3000, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"frais PP 90 %", {0, 0, 0, 0, 1000}, 0, 0, 0.9, 0, 1000, {}, -1, {}, 0},
    };
    for (const CasFinancement& c : cas) {
        SCOPED_TRACE(c.nom);
        AlloueTablesSolutionIFC();
        // Needed for each case, since the calculation itself can rewrite PU3 and the next case
        // would inherit the result.
        ParametresContratIFC = {};
        fixe(&TParametresContratIFC::PP_REND, c.rendement);
        fixe(&TParametresContratIFC::PU_FRAIS, c.fraisPU);
        fixe(&TParametresContratIFC::PP_FRAIS, c.fraisPP);
        fixe(&TParametresContratIFC::PU3, c.pu3);
        echeances(c.echeances);
        std::string erreur;
        ASSERT_TRUE(CalculeSolutionsIFC(&erreur)) << erreur;

        EXPECT_EQ(SolutionsIFC.PrimeUniqueSolution.valeur(), c.primeUnique);
        const size_t n = c.echeances.size();
        // Column 2 of a line holds the premium in eight characters, then a tab and the fund, so
        // the first eight characters are read back as a number.
        for (size_t k = 0; k < c.primesPeriodiques.size(); ++k)
            EXPECT_EQ(ChaineEnReel(SolutionsIFC.LignesSolutions[k][2].substr(0, 8)), c.primesPeriodiques[k])
                << "annee " << k + 1;
        if (c.combinaison >= 0) {
            EXPECT_EQ(SolutionsIFC.PrimeUniqueCombinaison.valeur(), c.combinaison);
            // The cost of the combination is its single part plus the premiums of all the years,
            // for instance 625 + 192 + 192 = 1009 in the 5 % case.
            double total = c.combinaison;
            for (size_t k = 0; k < n; ++k) {
                EXPECT_EQ(SolutionsIFC.Primes[k], c.primesCombinaison[k]) << "annee " << k + 1;
                total += c.primesCombinaison[k];
            }
            EXPECT_NEAR(SolutionsIFC.TotalCombinaison.valeur(), total, 1e-6);
        }
        EXPECT_EQ(ParametresContratIFC.PU3.valeur(), c.pu3Final);
        // Lines after the last year must be empty, so nothing of a longer earlier case shows
        // through.
        for (size_t k = n; k < static_cast<size_t>(kAnneesSolutionIFC); ++k)
            EXPECT_TRUE(SolutionsIFC.LignesSolutions[k][0].empty());
    }
}

TEST_F(FinancementIFCTest, PeriodicAndCombinationFundsWithYield)
{
    // A year's fund is (previous fund + premium - payout) * 1.05. Periodic: 513 * 1.05 = 538.65,
    // then (538.65 + 513 - 1050) * 1.05 = 1.73. Combination: (625 + 192) * 1.05 = 857.85, then
    // (857.85 + 192 - 1050) * 1.05 = -0.1575. Fonds is indexed by year, so Fonds[2] closes year 2,
    // whose payout is Echeances[1].
    echeances({0, 1050});
    fixe(&TParametresContratIFC::PP_REND, 0.05);
    ASSERT_TRUE(CalculeSolutionsIFC());
    // Periodic solution: 513 a year, funds 538.65 then 1.73.
    EXPECT_EQ(SolutionsIFC.LignesSolutions[0][2], "     513\t     539");
    EXPECT_EQ(SolutionsIFC.LignesSolutions[1][2], "     513\t       2");
    EXPECT_NEAR(SolutionsIFC.TotalPrimesPeriodiques.valeur(), 1026, 1e-9);
    // Combination: the last fund is slightly negative and accepted.
    EXPECT_NEAR(SolutionsIFC.Fonds[2], -0.1575, 1e-3);
    // A year without payout prints blanks instead of 0, at the same width as an amount.
    EXPECT_EQ(SolutionsIFC.LignesSolutions[0][0], "2025\t         ");
    EXPECT_EQ(SolutionsIFC.LignesSolutions[1][0], "2026\t     1050");
    EXPECT_NEAR(SolutionsIFC.TotalEcheances.valeur(), 1050, 1e-9);
}

// The year and its tab take five characters, so a payout this large no longer fits in twenty and
// the cut falls inside the number. The fund is written by hand because EcritSolutionPrimeUnique
// only formats what the tables already hold.
TEST_F(FinancementIFCTest, TextsAreCutToTwentyCharacters)
{
    echeances({1e17f});
    SolutionsIFC.Fonds[1] = -1e20f;
    EcritSolutionPrimeUnique();
    const auto& ligne = SolutionsIFC.LignesSolutions[0];
    EXPECT_EQ(ligne[0].size(), 20u);
    EXPECT_EQ(ligne[0].substr(0, 5), "2025\t");
    EXPECT_EQ(ligne[1].size(), 20u);
}

TEST_F(FinancementIFCTest, SinglePremiumTriesStopOnExactFund)
{
    echeances({1000});
    // With neither fee nor yield, 1000 leaves a fund of exactly 0, and the search must stop there
    // without trying to go lower.
    PrimeUniqueIFC(1, 1);
    EXPECT_EQ(SolutionsIFC.PrimeCourante.valeur(), 1000);
    EXPECT_EQ(SolutionsIFC.Fonds[1], 0.0f);
    // With a 30 % fee the bound 1250 is too low: it is doubled, and the
    // search ends on the first premium whose fund is not negative.
    fixe(&TParametresContratIFC::PU_FRAIS, 0.3);
    PrimeUniqueIFC(1, 1);
    EXPECT_EQ(SolutionsIFC.PrimeCourante.valeur(), 1429);
    EXPECT_GE(SolutionsIFC.Fonds[1], 0.0f);
}

// A fee of 1 would leave nothing of a premium to invest, and a yield of -1 would wipe out the fund
// each year. The marker "avant" shows that a refusal comes before any line is written; the caller
// gets false and a message.
TEST_F(FinancementIFCTest, RefusedParametersWriteNothing)
{
    echeances({1000});
    SolutionsIFC.LignesSolutions[0][0] = "avant";
    for (auto [champ, valeur] : std::vector<std::pair<Reel48 TParametresContratIFC::*, double>>{
             {&TParametresContratIFC::PU_FRAIS, 1.0},
             {&TParametresContratIFC::PP_FRAIS, -0.1},
             {&TParametresContratIFC::PP_REND, -1.0}}) {
        ParametresContratIFC = {};
        fixe(champ, valeur);
        std::string erreur;
        EXPECT_FALSE(CalculeSolutionsIFC(&erreur));
        EXPECT_FALSE(erreur.empty());
        EXPECT_EQ(SolutionsIFC.LignesSolutions[0][0], "avant");
    }
}

// An empty schedule is a success, not an error. The 7 planted in Primes must be cleared although
// there is no year to compute, and the amount in ENCOMPTE must not appear in a total.
TEST_F(FinancementIFCTest, EmptyHorizonGivesZeros)
{
    NbSalariesIFC = 0;
    fixe(&TParametresContratIFC::ENCOMPTE, 500);
    SolutionsIFC.Primes[0] = 7;
    ASSERT_TRUE(CalculeSolutionsIFC());
    EXPECT_EQ(SolutionsIFC.PrimeUniqueSolution.valeur(), 0);
    EXPECT_EQ(SolutionsIFC.TotalCombinaison.valeur(), 0);
    EXPECT_EQ(SolutionsIFC.Primes[0], 0.0f);
    EXPECT_TRUE(SolutionsIFC.LignesSolutions[0][0].empty());
}

// 2025 keeps 100 because category 2 is left out here. 2100 and 2200 both lie past 2094, the year
// of element 69, so their 50 + 60 = 110 gather there and the horizon becomes 70.
TEST_F(FinancementIFCTest, ScheduleAddsRetainedEntriesAndFoldsLateYears)
{
    struct E {
        const char* annee;
        const char* categorie;
        float indemnite;
    };
    const std::vector<E> entrees = {
        {"2025", "1", 100}, {"2025", "2", 20}, {"2024", "1", 1000}, // past: skipped
        {"2027", "3", 300},
        {"2027", "4", 5000}, // category 4: skipped
        {"2027", "2", 7}, // category 2 not retained
        {"2100", "1", 50},
        {"2200", "1", 60}, // beyond year 70
    };
    QualitesRetenues = {"", "O", "N", "O"};
    NbSalariesIFC = static_cast<int32_t>(entrees.size());
    for (size_t i = 0; i < entrees.size(); ++i) {
        // Entries are numbered from 1, hence the shift from the vector's index.
        EntreeIFC& e = TableauxIFC[static_cast<int32_t>(i + 1)];
        e.AnneeDepart = entrees[i].annee;
        e.Categorie = entrees[i].categorie;
        e.Indemnite = entrees[i].indemnite;
    }
    EcheancierIFC();
    EXPECT_EQ(SolutionsIFC.Echeances[0], 100.0f);
    EXPECT_EQ(SolutionsIFC.Echeances[1], 0.0f);
    EXPECT_EQ(SolutionsIFC.Echeances[2], 300.0f);
    EXPECT_EQ(SolutionsIFC.Echeances[69], 110.0f);
    EXPECT_EQ(HorizonSolutionIFC(), 70);
}

// The plan ends with its last payout: an entry with no indemnity (a person
// not hired yet, one without salary) or of a category left out departing
// later adds no years, and the solutions are those of the payouts alone.
TEST_F(FinancementIFCTest, ThePlanEndsWithItsLastPayout)
{
    struct E {
        const char* annee;
        const char* categorie;
        float indemnite;
    };
    // Runs one whole calculation from fresh tables and returns a copy of the lines, so that the
    // first result can still be compared after the second run has overwritten SolutionsIFC.
    const auto solutions = [](const std::vector<E>& entrees) {
        AlloueTablesSolutionIFC();
        NbSalariesIFC = static_cast<int32_t>(entrees.size());
        for (size_t i = 0; i < entrees.size(); ++i) {
            EntreeIFC& e = TableauxIFC[static_cast<int32_t>(i + 1)];
            // Clears what the previous run left in the entry, as only three fields are set below.
            e = EntreeIFC{};
            e.AnneeDepart = entrees[i].annee;
            e.Categorie = entrees[i].categorie;
            e.Indemnite = entrees[i].indemnite;
        }
        EcheancierIFC();
        EXPECT_TRUE(CalculeSolutionsIFC());
        return std::pair{HorizonSolutionIFC(), SolutionsIFC.LignesSolutions};
    };
    QualitesRetenues = {"", "O", "N", "O"};
    fixe(&TParametresContratIFC::PP_REND, 0.02);
    // The entry without indemnity in 2026 sits inside the plan: it neither ends it early nor
    // matters to the horizon, which 2027 fixes at 3.
    const std::vector<E> payes = {{"2025", "1", 1000}, {"2027", "3", 3000}, {"2026", "3", 0}};
    const auto seuls = solutions(payes);
    EXPECT_EQ(seuls.first, 3);
    std::vector<E> tous = payes;
    // None of the added entries may count: 2040 pays nothing, 2045 belongs to the category left
    // out, and 2024 is already past.
    tous.insert(tous.end(), {{"2040", "1", 0}, {"2045", "2", 500}, {"2024", "3", 800}});
    const auto avecAutres = solutions(tous);
    EXPECT_EQ(avecAutres.first, 3);
    EXPECT_TRUE(avecAutres.second == seuls.second);
    EXPECT_TRUE(avecAutres.second[3][0].empty());
    // The single part of a combination cannot exceed the premium that would cover the whole plan
    // alone.
    EXPECT_LE(SolutionsIFC.PrimeUniqueCombinaison.valeur(), SolutionsIFC.PrimeUniqueSolution.valeur());

    // Nothing to pay at all: no years.
    EXPECT_EQ(solutions({{"2030", "1", 0}}).first, 0);
    EXPECT_EQ(SolutionsIFC.PrimeUniqueSolution.valeur(), 0);
}

// Each total is the sum of its column's amounts as they print, each rounded
// once: payouts of 100.40 print 100 and total 300 (not 301), indexed
// premiums likewise; the combination's cost adds its single premium.
TEST_F(FinancementIFCTest, EachTotalIsTheSumOfItsPrintedColumn)
{
    echeances({100.4f, 100.4f, 100.4f});
    // Indexation and yield make the amounts uneven, so a total taken from unrounded values could
    // differ from the sum of the printed ones.
    fixe(&TParametresContratIFC::PP_IND, 0.013);
    fixe(&TParametresContratIFC::PP_REND, 0.021);
    ASSERT_TRUE(CalculeSolutionsIFC());
    // Starts from the single premium because the yearly lines of the combination show only its
    // periodic part.
    double echeances = 0, periodiques = 0, combinaison = SolutionsIFC.PrimeUniqueCombinaison.valeur();
    for (size_t k = 0; k < 3; ++k) {
        const auto& l = SolutionsIFC.LignesSolutions[k];
        echeances += ChaineEnReel(l[0].substr(l[0].find('\t') + 1));
        periodiques += ChaineEnReel(l[2].substr(0, 8));
        combinaison += ChaineEnReel(l[3].substr(0, 8));
    }
    EXPECT_EQ(echeances, 300);
    EXPECT_EQ(SolutionsIFC.TotalEcheances.valeur(), echeances);
    EXPECT_EQ(SolutionsIFC.TotalPrimesPeriodiques.valeur(), periodiques);
    EXPECT_EQ(SolutionsIFC.TotalCombinaison.valeur(), combinaison);
}

// A fund that ends a hair below 0 reads "0", never "-0".
TEST_F(FinancementIFCTest, AFundJustBelowZeroReadsZero)
{
    echeances({0, 1050});
    fixe(&TParametresContratIFC::PP_REND, 0.05);
    ASSERT_TRUE(CalculeSolutionsIFC());
    // These two checks guard the premise: the fund must lie between -0.5 and 0, otherwise the text
    // below would not exercise the sign of a rounded zero.
    ASSERT_LT(SolutionsIFC.Fonds[2], 0);
    ASSERT_GT(SolutionsIFC.Fonds[2], -0.5);
    EXPECT_EQ(SolutionsIFC.LignesSolutions[1][3].substr(9), "       0");
}

TEST_F(FinancementIFCTest, ProductRowKeepsTheSixParameters)
{
    CodeSocieteCourante = kSociete;
    // Six Reel48 of six bytes each fill the first 36 bytes of the structure. Comparing bytes
    // instead of values proves that the stored form is unchanged, and it relies on these
    // parameters staying first and contiguous.
    const auto octets = [] {
        const auto* p = reinterpret_cast<const uint8_t*>(&ParametresContratIFC);
        return std::vector<uint8_t>(p, p + 36);
    };
    // Absent row: six zeros.
    fixe(&TParametresContratIFC::ENCOMPTE, 12);
    // Reading without a stored row must also erase the 12 just set, not leave the parameters
    // alone.
    LitProduitIFC();
    EXPECT_EQ(octets(), std::vector<uint8_t>(36, 0));

    const double valeurs[6] = {1500.5, 0.03, 0.025, 0.045, 0.02, 7000};
    Reel48 TParametresContratIFC::*champs[6] = {
        &TParametresContratIFC::ENCOMPTE, &TParametresContratIFC::PU_FRAIS, &TParametresContratIFC::PP_FRAIS,
        &TParametresContratIFC::PP_REND, &TParametresContratIFC::PP_IND, &TParametresContratIFC::PU3};
    for (int i = 0; i < 6; ++i)
        fixe(champs[i], valeurs[i]);
    const std::vector<uint8_t> attendus = octets();
    EnregistreProduitIFC();
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();

    // Another company does not see the row.
    CodeSocieteCourante = "01000002";
    LitProduitIFC();
    EXPECT_EQ(octets(), std::vector<uint8_t>(36, 0));

    CodeSocieteCourante = kSociete;
    LitProduitIFC();
    EXPECT_EQ(octets(), attendus);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((ParametresContratIFC.*champs[i]).valeur(), Reel48{(ParametresContratIFC.*champs[i])}.valeur());
    auto bloc = PRODUITS.fieldBytes(produits::PARAMETRES);
    ASSERT_EQ(bloc.size(), 510u);
    EXPECT_EQ(std::vector<uint8_t>(bloc.begin(), bloc.begin() + 36), attendus);
    // A new row fills the rest of the 510-byte block with zeros: 510 - 36 = 474.
    EXPECT_EQ(std::vector<uint8_t>(bloc.begin() + 36, bloc.end()), std::vector<uint8_t>(474, 0));
    EXPECT_EQ(PRODUITS.text(produits::MARQUE), "E");

    // An existing row keeps bytes 37 to 510 and its status.
    bloc[100] = 0xAB;
    // The byte just changed lies beyond the 36 of the parameters. It and the new status are stored
    // first, so that the next save has something to preserve.
    PRODUITS.setText(produits::MARQUE, "X");
    HModifie("PRODUITS");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    ParametresContratIFC = {};
    fixe(&TParametresContratIFC::PU3, 250);
    const std::vector<uint8_t> nouveaux = octets();
    EnregistreProduitIFC();
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done) << hfLastError();
    // Empties the record buffer so that the checks below see what was stored and not what the save
    // left in memory.
    PRODUITS.clear();
    LitProduitIFC();
    EXPECT_EQ(octets(), nouveaux);
    EXPECT_EQ(PRODUITS.fieldBytes(produits::PARAMETRES)[100], 0xAB);
    EXPECT_EQ(PRODUITS.text(produits::MARQUE), "X");
}

} // namespace
