/*
 * Checks the global tables of valued employees, rules, medal rows and solutions: growth on write,
 * access outside the range, exchange, removal, in-place reordering, allocation and release. Writes
 * go through the non-const operator[], which grows a table, and reads that must leave it alone go
 * through std::as_const. The reordering tests copy the rows first, build the expected result in a
 * plain vector, then compare it with what the table holds. Tables count from 1 and vectors from 0,
 * hence the many index shifts by one.
 */
#include "IFCTestSupport.h"

#include "ifc/DonneesMedailles.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

class TableauxIFCTest : public IFCTest { };

TEST_F(TableauxIFCTest, TablesGrowPastTenThousandAndAllocationForcesTheNextLoad)
{
    // Nothing is allocated beforehand: each write past the end makes room for its own entry.
    for (int32_t i = 1; i <= 10001; ++i)
        TableauxIFC[i].Code = std::to_string(i);
    NbSalariesIFC = 10001;
    EXPECT_EQ(TableauxIFC[10001].Code, "10001");
    // One past the last written entry, the const access gives an empty entry instead of failing.
    EXPECT_EQ(std::as_const(TableauxIFC)[10002].Code, "");
    TableauxIFC.echange(1, 10001);
    EXPECT_EQ(TableauxIFC[1].Code, "10001");
    EXPECT_EQ(TableauxIFC[10001].Code, "1");

    // Row 10000 gets 10000 % 100 = 0 while row 2 gets 2, so reading 0 in row 2 after the removal
    // shows that its old value is gone.
    for (int32_t i = 1; i <= 10000; ++i)
        ReglesIFC[i].ANCDEB = static_cast<int16_t>(i % 100);
    NbReglesIFC = 10000;
    ReglesIFC.retire(2, 9999);
    EXPECT_EQ(ReglesIFC[2].ANCDEB, 0); // row 10000 moved up
    EXPECT_EQ(ReglesIFC[1].ANCDEB, 1);

    // Set to a non-empty value first, otherwise the check that allocation empties it would prove
    // nothing.
    ConventionChargee = "01234";
    AlloueTableauxIFC();
    EXPECT_EQ(ConventionChargee, "");
    EXPECT_EQ(NbSalariesIFC, 0);
    EXPECT_EQ(std::as_const(TableauxIFC)[1].Code, "");
    // A rule row never written has MAX at 999, not 0, so a blank row is not a row of zeros.
    EXPECT_EQ(std::as_const(ReglesIFC)[1].MAX, 999.0f);
}

// Entries 1 to n of the order become the entries it names; the entries past
// it stay where they are, whole; an order naming an entry past the table
// grows it.
// An index below 1 gives the table's scratch entry, empty each time: it
// neither grows the table nor touches another table's.
TEST_F(TableauxIFCTest, AnIndexBelowOneGivesTheTablesEmptyScratchEntry)
{
    // Gives the table a capacity of exactly 1, against which the accesses at index 0 below are
    // measured.
    TableauxIFC[1].Code = "A";
    TableauxIFC[0].Code = "X";
    TTableauxIFC autre;
    autre[-3].Code = "Y";
    // The "X" written two statements earlier is already lost: the scratch entry is emptied at each
    // access, so nothing can be kept there.
    EXPECT_EQ(TableauxIFC[0].Code, "");
    EXPECT_EQ(autre[0].Code, "");
    EXPECT_EQ(TableauxIFC.capacite(), 1);
    EXPECT_EQ(autre.capacite(), 0);
    ReglesIFC[0].ANCDEB = 7;
    EXPECT_EQ(ReglesIFC[0].ANCDEB, 0);
    MedaillesSalaries[0].Code = "Z";
    EXPECT_EQ(MedaillesSalaries[-1].Code, "");
    EXPECT_EQ(TableauxIFC[1].Code, "A");
}

TEST_F(TableauxIFCTest, ReorderingMovesTheNamedEntriesAndKeepsTheOthers)
{
    struct Cas {
        int32_t entrees;
        std::vector<int32_t> ordre;
        std::vector<std::string> attendus; // codes of entries 1 to ...
    };
    // An order lists old positions by new position: with {3, 1, 2}, new entry 1 is old 3, new 2 is
    // old 1 and new 3 is old 2, while 4 and 5 stay. An empty order changes nothing.
    const Cas cas[] = {
        {5, {3, 1, 2}, {"3", "1", "2", "4", "5"}},
        {3, {3, 2, 1}, {"3", "2", "1"}},
        {2, {}, {"1", "2"}},
        {2, {2, 1, 4, 3}, {"2", "1", "", "", ""}}, // entries 3 and 4 were never written
    };
    for (const Cas& c : cas) {
        // Without this, the five entries of the first case would still be there in the shorter
        // cases.
        TableauxIFC.clear();
        for (int32_t i = 1; i <= c.entrees; ++i) {
            TableauxIFC[i].Code = std::to_string(i);
            TableauxIFC[i].Nom = std::string(40, static_cast<char>('A' + i)); // past the short-string size
            TableauxIFC[i].Rang = i;
        }
        TableauxIFC.reordonne(c.ordre);
        std::vector<std::string> codes;
        // Goes to entry 5 at least, so that a case expecting fewer codes also proves the entries
        // after them empty. The const access keeps the capacity from changing during the loop.
        for (int32_t i = 1; i <= std::max<int32_t>(TableauxIFC.capacite(), 5); ++i) {
            const EntreeIFC& e = std::as_const(TableauxIFC)[i];
            if (i > static_cast<int32_t>(c.attendus.size())) {
                EXPECT_EQ(e.Code, "") << i;
                continue;
            }
            codes.push_back(e.Code);
            // An entry never written has no number in its code, and std::stoi would throw on the
            // empty string.
            if (!e.Code.empty()) {
                EXPECT_EQ(e.Rang, std::stoi(e.Code)) << i;
                EXPECT_EQ(e.Nom, std::string(40, static_cast<char>('A' + e.Rang))) << i;
            }
        }
        EXPECT_EQ(codes, c.attendus);
    }
}

// Orders of every shape (long cycles, fixed points, fewer entries than the
// table) give what moving each named entry into a new table gives.
TEST_F(TableauxIFCTest, ReorderingInPlaceGivesWhatANewTableGives)
{
    // The fixed seed makes a failure repeatable from one run to the next.
    std::mt19937 alea(7);
    for (const int32_t n : {1, 2, 3, 17, 1000}) {
        // A full order, then one naming only the first half rounded up: for 17 entries, 9 are
        // shuffled and 10 to 17 must keep their places.
        for (const int32_t ordonnees : {n, (n + 1) / 2}) {
            std::vector<int32_t> ordre(static_cast<size_t>(ordonnees));
            std::iota(ordre.begin(), ordre.end(), 1);
            std::shuffle(ordre.begin(), ordre.end(), alea);
            TableauxIFC.clear();
            std::vector<EntreeIFC> avant;
            for (int32_t i = 1; i <= n; ++i) {
                EntreeIFC& e = TableauxIFC[i];
                e.Code = std::to_string(i);
                e.Nom = std::string(20 + static_cast<size_t>(i % 30), static_cast<char>('A' + i % 26));
                e.Passif = static_cast<float>(i) * 1.5f;
                e.Rang = i;
                // The copy has to be taken once all four fields are set and before reordonne,
                // since it is the only record of the old order.
                avant.push_back(e);
            }
            // The plain way: each named entry copied in order, the others after.
            std::vector<EntreeIFC> attendus;
            for (const int32_t ancien : ordre)
                attendus.push_back(avant[static_cast<size_t>(ancien - 1)]);
            for (size_t k = ordre.size(); k < avant.size(); ++k)
                attendus.push_back(avant[k]);
            TableauxIFC.reordonne(ordre);
            ASSERT_EQ(TableauxIFC.capacite(), n);
            for (int32_t i = 1; i <= n; ++i) {
                const EntreeIFC& e = std::as_const(TableauxIFC)[i];
                const EntreeIFC& a = attendus[static_cast<size_t>(i - 1)];
                ASSERT_EQ(e.Code, a.Code) << n << " " << i;
                ASSERT_EQ(e.Nom, a.Nom) << n << " " << i;
                ASSERT_EQ(e.Passif, a.Passif) << n << " " << i;
                ASSERT_EQ(e.Rang, a.Rang) << n << " " << i;
            }
        }
    }
}

// Medal rows put in order in place (the medal run's rows, then the sort by
// name) give what moving each named row into a new table gives; an order that
// is not a permutation of the rows it names is refused with nothing moved.
TEST_F(TableauxIFCTest, MedalRowsReorderedInPlaceAsIntoANewTable)
{
    // A row depends on its number alone, so the refusal cases can rebuild the expected row instead
    // of keeping a copy.
    const auto ligne = [](int32_t i) {
        R_SALMed r;
        r.Code = std::to_string(i);
        r.Nom = std::string(20 + static_cast<size_t>(i % 30), static_cast<char>('A' + i % 26));
        r.AnneeMedaille[2] = std::to_string(2000 + i);
        r.MontantMedaille[3] = static_cast<float>(i) * 1.5f;
        return r;
    };
    // Compares just the four fields that ligne fills; a field added there must be added here to be
    // checked.
    const auto memes = [](const R_SALMed& a, const R_SALMed& b) {
        return a.Code == b.Code && a.Nom == b.Nom && a.AnneeMedaille == b.AnneeMedaille
            && a.MontantMedaille == b.MontantMedaille;
    };
    std::mt19937 alea(11);
    for (const int32_t n : {1, 2, 3, 17, 1000}) {
        for (const int32_t ordonnees : {n, (n + 1) / 2}) {
            std::vector<int32_t> ordre(static_cast<size_t>(ordonnees));
            std::iota(ordre.begin(), ordre.end(), 1);
            std::shuffle(ordre.begin(), ordre.end(), alea);
            std::vector<R_SALMed> avant;
            MedaillesSalaries.clear();
            for (int32_t i = 1; i <= n; ++i) {
                MedaillesSalaries[i] = ligne(i);
                avant.push_back(ligne(i));
            }
            std::vector<R_SALMed> attendus;
            for (const int32_t ancien : ordre)
                attendus.push_back(avant[static_cast<size_t>(ancien - 1)]);
            for (size_t k = ordre.size(); k < avant.size(); ++k)
                attendus.push_back(avant[k]);

            // The same order goes through both routes, the function working on a vector and the
            // table's own method, and both must match the expected rows.
            std::vector<R_SALMed> lignes = avant;
            ASSERT_TRUE(PermuteLignesMedailles(lignes, ordre));
            MedaillesSalaries.reordonne(ordre);
            for (int32_t i = 1; i <= n; ++i) {
                const R_SALMed& a = attendus[static_cast<size_t>(i - 1)];
                ASSERT_TRUE(memes(lignes[static_cast<size_t>(i - 1)], a)) << n << " " << i;
                ASSERT_TRUE(memes(std::as_const(MedaillesSalaries)[i], a)) << n << " " << i;
            }
        }
    }

    struct Cas {
        const char* quoi;
        size_t lignes;
        std::vector<int32_t> ordre;
    };
    // An order of k entries must name each of the rows 1 to k once. Thus {1, 3} is refused
    // although row 3 exists, because row 2 is missing and row 3 lies past the two entries.
    const Cas refuses[] = {
        {"a row named twice", 3, {2, 2, 1}},
        {"row 0", 3, {0, 1, 2}},
        {"a row past the order", 3, {1, 3}},
        {"a negative row", 3, {-1, 1}},
        {"more rows named than held", 2, {1, 2, 3}},
    };
    for (const Cas& c : refuses) {
        std::vector<R_SALMed> lignes;
        for (size_t i = 1; i <= c.lignes; ++i)
            lignes.push_back(ligne(static_cast<int32_t>(i)));
        EXPECT_FALSE(PermuteLignesMedailles(lignes, c.ordre)) << c.quoi;
        for (size_t i = 1; i <= c.lignes; ++i)
            EXPECT_TRUE(memes(lignes[i - 1], ligne(static_cast<int32_t>(i)))) << c.quoi << " " << i;
    }
    // The medal rows and their count are global, so they are emptied rather than left to whatever
    // runs next.
    MedaillesSalaries.clear();
    NbSalariesMedailles = 0;
}

TEST_F(TableauxIFCTest, SolutionTablesAreAllocatedAtZero)
{
    AlloueTablesSolutionIFC();
    ASSERT_EQ(SolutionsIFC.Echeances.size(), 70u);
    // One entry more than the other two tables, which makes index 70, used just below, the last
    // valid one.
    ASSERT_EQ(SolutionsIFC.Fonds.size(), 71u);
    ASSERT_EQ(SolutionsIFC.LignesSolutions.size(), 70u);
    SolutionsIFC.Fonds[70] = 5;
    SolutionsIFC.PrimeCourante.fixe(12.5);
    // A second allocation over values already set must bring them back to zero, not keep the
    // existing storage as it is.
    AlloueTablesSolutionIFC();
    EXPECT_EQ(SolutionsIFC.Fonds[70], 0.0f);
    EXPECT_EQ(SolutionsIFC.PrimeCourante.valeur(), 0.0);
    LibereTablesSolutionIFC();
    EXPECT_TRUE(SolutionsIFC.Primes.empty());
}

} // namespace
