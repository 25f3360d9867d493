/*
 * Checks the table behind the charges statement and the calculations on pay: payroll tax, low-pay
 * reduction, its ceiling and the yearly ceiling. AjouteLigneEtat and its variants append to one
 * global table, adding to a totals line as they go, while the fiscal excess goes to a line of its
 * own; EffaceEtat has to come before each new statement. The calculations are compared with
 * figures worked out by hand, and the payroll tax also depends on a global proportion that its
 * fixture saves and restores.
 */
#include "payroll/LignesEtat.h"
#include "payroll/TableSalariesEtat.h"
#include "payroll/TaxeSalaires.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Employee first, employer second, whereas the adding functions take the employer's figure before
// the employee's: mind the swap when adding a case.
struct Totaux {
    double salarial, patronal, autre;
};

// Returns a copy of the totals line, so a reading taken before a call is not changed by it.
Totaux totaux()
{
    const LigneEtat& t = TableSalariesEtat[LigneTotaux];
    return {t.MontantSalarial.valeur(), t.MontantPatronal.valeur(), t.MontantAutre.valeur()};
}

TEST(AjouteLigneEtat, EachKindAddsWhatItShould)
{
    struct Cas {
        const char* nom;
        GenreLigneEtat genre;
        double base, patronal, salarial;
        int lignes; // lines added
        Totaux apres; // totals added
    };
    // With rates, the rounded base only decides whether the line is kept. The amounts use the base
    // as given: for 1.5 they are 1.5 x 0.2 = 0.3 and 1.5 x 0.1 = 0.15, not the 0.4 and 0.2 that a
    // base of 2 would give.
    const Cas cas[] = {
        {"base 0.4 rounds to 0", GenreLigneEtat::Taux, 0.4, 0.1, 0.1, 0, {0, 0, 0}},
        {"base 0.5 rounds to even 0", GenreLigneEtat::Taux, 0.5, 0.1, 0.1, 0, {0, 0, 0}},
        {"base 1.5 rounds to 2", GenreLigneEtat::Taux, 1.5, 0.1, 0.2, 1, {0.3, 0.15, 0}},
        {"both rates 0", GenreLigneEtat::Taux, 1000, 0, 0, 0, {0, 0, 0}},
        {"negative base", GenreLigneEtat::Taux, -99, 0.1, 0.1, 0, {0, 0, 0}},
        {"employee rate only", GenreLigneEtat::Taux, 1000, 0, 0.05, 1, {50, 0, 0}},
        {"amounts both 0", GenreLigneEtat::Montants, 1000, 0, 0, 0, {0, 0, 0}},
        {"negative employer amount", GenreLigneEtat::Montants, 0, -2445.84, 0, 1, {0, -2445.84, 0}},
        {"amounts ignore the base", GenreLigneEtat::Montants, -2, 10, 20, 1, {20, 10, 0}},
        {"third amount", GenreLigneEtat::AutreMontant, -3, 0, 120, 1, {0, 0, 120}},
        {"heading", GenreLigneEtat::Titre, -1, 0, 0, 1, {0, 0, 0}},
        {"fiscal excess", GenreLigneEtat::ExcedentFiscal, -99, 0, 500, 0, {0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EffaceEtat();
        // Starting from a non-empty statement shows that a call adds to the totals instead of
        // replacing them; hence the differences below.
        AjouteLigneEtat("02", "   . Maladie", 100, 0.1, 0.01); // a line already there
        const Totaux avant = totaux();
        AjouteLigneEtat("07", "x", c.base, c.patronal, c.salarial, c.genre);
        EXPECT_EQ(NbSalariesEtat, 1 + c.lignes);
        const Totaux apres = totaux();
        EXPECT_NEAR(apres.salarial - avant.salarial, c.apres.salarial, 1e-9);
        EXPECT_NEAR(apres.patronal - avant.patronal, c.apres.patronal, 1e-9);
        EXPECT_NEAR(apres.autre - avant.autre, c.apres.autre, 1e-9);
    }

    // The line's fields, by kind.
    EffaceEtat();
    // 30000 x 0.069 = 2070 for the employee and 30000 x 0.0855 = 2565 for the employer.
    AjouteLigneEtat("04", "   . Vieillesse", 30000, 0.0855, 0.069);
    // The literal is split because a hexadecimal escape takes in every hex digit after it: "\xA9"
    // followed directly by the "d" of "duction" would be read as one longer escape.
    AjouteMontantsEtat("06", "   . R\xC3\xA9"
                             "duction bas salaire",
                       -2445.84, 0);
    // For this kind the last figure is the third amount, not an employee rate: 800 goes to
    // MontantAutre and MontantSalarial stays 0.
    AjouteLigneEtat("35", "PEE", 0, 0, 800, GenreLigneEtat::AutreMontant);
    AjouteTitreEtat("00", " ");
    AjouteLigneEtat("99", "R\xC3\xA9int\xC3\xA9gration de l'exc\xC3\xA9"
                          "dent fiscal",
                    0, 0, 1234.5,
                    GenreLigneEtat::ExcedentFiscal);
    // Five calls but four lines, as the fiscal excess is not counted. ASSERT stops here on a
    // failure, before lines that were not written are examined.
    ASSERT_EQ(NbSalariesEtat, 4);
    const LigneEtat& taux = TableSalariesEtat[1];
    EXPECT_EQ(taux.Code(), "04");
    EXPECT_EQ(taux.Base.valeur(), 30000);
    EXPECT_NEAR(taux.MontantSalarial.valeur(), 2070, 1e-6);
    EXPECT_NEAR(taux.MontantPatronal.valeur(), 2565, 1e-6);
    EXPECT_NEAR(taux.TauxPatronal.valeur(), 0.0855, 1e-12);
    EXPECT_EQ(TableSalariesEtat[2].Base.valeur(), 0);
    EXPECT_NEAR(TableSalariesEtat[2].MontantPatronal.valeur(), -2445.84, 1e-9);
    EXPECT_EQ(TableSalariesEtat[3].MontantAutre.valeur(), 800);
    EXPECT_EQ(TableSalariesEtat[3].MontantSalarial.valeur(), 0);
    EXPECT_EQ(TableSalariesEtat[4].Libelle(), " ");
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].Code(), "99");
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].MontantSalarial.valeur(), 1234.5);
    EXPECT_NEAR(totaux().patronal, 2565 - 2445.84, 1e-9);
    EXPECT_EQ(totaux().autre, 800);
}

TEST(AjouteLigneEtat, NeverWritesPastLine99)
{
    EffaceEtat();
    // Two calls more than the table has room for. Each is worth 100 x 1 = 100 to the employer, so
    // the total below is 101 x 100 = 10100 although only 99 lines are kept.
    for (int i = 1; i <= 101; ++i)
        AjouteLigneEtat("35", "PEE " + std::to_string(i), 100, 1, 0);
    EXPECT_EQ(NbSalariesEtat, 99);
    EXPECT_EQ(TableSalariesEtat[99].Libelle(), "PEE 99");
    // Totals and fiscal excess lines are intact, the refused lines still counted.
    EXPECT_EQ(TableSalariesEtat[LigneTotaux].Code(), "");
    EXPECT_EQ(TableSalariesEtat[LigneTotaux].Base.valeur(), 0);
    EXPECT_EQ(totaux().patronal, 10100);
    EXPECT_EQ(TableSalariesEtat[LigneExcedentFiscal].Code(), "");
    // Clearing empties every line.
    EffaceEtat();
    EXPECT_EQ(NbSalariesEtat, 0);
    EXPECT_EQ(totaux().patronal, 0);
    EXPECT_EQ(TableSalariesEtat[1].Code(), "");
}

TEST(AjouteLigneEtat, LabelsAreCutTo50Characters)
{
    EffaceEtat();
    AjouteTitreEtat("00", std::string(70, 'x'));
    EXPECT_EQ(TableSalariesEtat[1].Libelle(), std::string(50, 'x'));
}

TEST(AjouteLigneEtat, ALabelMadeOnceAndACodeGiveTheBytesOfTheTextPath)
{
    // Codes of two ASCII characters take a shortcut; labels made once are
    // copied: the line's bytes are those the text path writes.
    const std::string codes[] = {"", "0", "02", "123", "\xC3\xA9", "a\xC3\xA9", "z"};
    const std::string libelles[] = {"", " ", "\xC2\xA0\xC2\xA0. Vieillesse", std::string(55, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9",
                                    std::string(70, 'y'), "CSG d\xC3\xA9"
                                                          "ductible (Retraite suppl\xC3\xA9mentaire)"};
    for (const std::string& code : codes)
        for (const std::string& texte : libelles) {
            SCOPED_TRACE(code + "|" + texte);
            EffaceEtat();
            AjouteLigneEtat(code, texte, 100, 0.1, 0.2);
            AjouteTitreEtat(code, texte);
            AjouteMontantsEtat(code, texte, 3, 4);
            AjouteLigneEtat(code, texte, 0, 0, 5, GenreLigneEtat::ExcedentFiscal);
            // The table is about to be cleared and refilled, so its bytes are copied out first.
            // The 101 records from index 1 take in more than the three lines added, so a stray
            // write further on shows up too.
            const std::vector<uint8_t> texteSeul(reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]),
                                                 reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1]) + 101 * sizeof(LigneEtat));
            // Built once and passed to all four calls, which must leave it unchanged for the later
            // ones to match.
            const LibelleLigne fait(texte);
            EffaceEtat();
            AjouteLigneEtat(code, fait, 100, 0.1, 0.2);
            AjouteTitreEtat(code, fait);
            AjouteMontantsEtat(code, fait, 3, 4);
            AjouteLigneEtat(code, fait, 0, 0, 5, GenreLigneEtat::ExcedentFiscal);
            EXPECT_EQ(NbSalariesEtat, 3);
            EXPECT_TRUE(std::equal(texteSeul.begin(), texteSeul.end(), reinterpret_cast<const uint8_t*>(&TableSalariesEtat[1])));
            // The shortcut of the codes against the bytes of any buffer text.
            uint8_t attendu[3];
            writeBufferText(attendu, 2, code);
            LigneEtat ligne;
            // Filled with a value the code does not use, so a byte that FixeCode fails to write
            // stays 0xAA and makes the comparison fail.
            std::memset(ligne.CodeOctets, 0xAA, sizeof ligne.CodeOctets);
            ligne.FixeCode(code);
            EXPECT_EQ(std::memcmp(ligne.CodeOctets, attendu, 3), 0);
        }
}

// The proportion is a global that the tests overwrite; it is kept aside so that later tests find
// the value they would have had.
class TaxeSalaires : public ::testing::Test {
protected:
    void SetUp() override { proportion_ = ProportionTaxeSalaires; }
    void TearDown() override
    {
        ProportionTaxeSalaires = proportion_;
        SOCIETE.clear();
    }
    float proportion_ = 0;
};

TEST_F(TaxeSalaires, BracketsExemptionAndRelief)
{
    ProportionTaxeSalaires = 1;
    struct Cas {
        double salaire, taxe;
    };
    // The figures work out with 4.25% up to 8,004, 8.5% up to 15,981 and 13.6% above: for 20000,
    // 340.17 + 678.045 + 546.584 = 1564.799. Up to 1200 nothing is due; below 2040 the tax is cut
    // by three quarters of its distance to 2040, here 356.40075.
    for (const Cas& c : std::vector<Cas>{{0, 0},
                                         {8004, 0}, // 340.17, below the exemption
                                         {15981, 0}, // 1018.215
                                         {20000, 1208.39825}, // 1564.799 less the relief
                                         {30000, 2924.799}, // above the relief limit
                                         {17317.66, 570.00133}, // a tax just above 1200: 1200.00076 - 0.75 x 839.99924
                                         {23494.125, 2040}}) { // 2040: no relief
        SCOPED_TRACE(c.salaire);
        EXPECT_NEAR(CalculeTaxeSalaires(c.salaire), c.taxe, 1e-6);
    }
    // The proportion scales the tax: half of 2924.799. A half is exact in a float, so it adds no
    // error of its own.
    ProportionTaxeSalaires = 0.5f;
    EXPECT_NEAR(CalculeTaxeSalaires(30000), 1462.3995, 1e-6);
    ProportionTaxeSalaires = 0;
    EXPECT_EQ(CalculeTaxeSalaires(30000), 0);
}

// Each year's reduction, by hand from its own SMIC (1,820 hours) and T:
//   to 2025, c = (T / 0.6) x (1.6 x SMIC / pay - 1), at most T;
//   2026, c = 0.02 + T x [1/2 x (3 x 21,876.40 / pay - 1)]^1.75, at most
//   0.02 + T, to four decimals, 0 from 3 SMIC (65,629.20).
TEST_F(TaxeSalaires, LowPayReduction)
{
    struct Cas {
        int annee;
        double salaire;
        int effectif;
        double reduction;
    };
    // Up to 2025 the coefficient is not rounded: 0.0815279 x 30000 = 2445.84, where 0.0815 would
    // give 2445. For 2026 it is: 0.1719 x 30000 = 5157. The headcounts sit on both sides of each
    // threshold, 20 in 2019 and 50 later.
    const Cas cas[] = {
        {2025, 17297.28, 49, 5524.75}, // half the reference: coefficient capped at T = 0.3194
        {2025, 17297.28, 50, 5593.94}, // from 50 employees: T = 0.3234
        {2025, 17297.28, 51, 5593.94},
        {2025, 30000, 10, 2445.84}, // (34594.56 / 30000 - 1) x 0.3194 / 0.6
        {2025, 34594.56, 10, 0},
        {2025, 40000, 10, 0},
        {2025, 0, 10, 0},
        {2025, 0.4, 10, 0}, // rounds to 0 without being 0
        {2025, -100, 10, 0},
        {2024, 30000, 10, 2148.72}, // SMIC 11.65 for 10 months, 11.88 for 2: 21,272.76
        {2023, 30000, 10, 1756.95}, // SMIC 11.27 for 4 months, 11.52 for 8: 20,814.73; T 0.3191
        {2022, 30000, 60, 857.46}, // SMIC 19,743.96, T 0.3235
        {2019, 20000, 19, 4465.95}, // SMIC 18,254.60; T 0.2809 + 0.0405 x 3/12 under 20
        {2019, 20000, 20, 4527.34}, // 0.2849 + 0.0405 x 3/12 from 20
        {2020, 20000, 20, 5104.92}, // from 2020 the threshold is 50: T 0.3205
        {2026, 30000, 10, 5157}, // 0.1719
        {2026, 48000, 10, 1896}, // 0.0395
        {2026, 53000, 10, 1542.30}, // 0.0291
        {2026, 72000, 10, 0}, // above 3 SMIC
        {2026, 65629.20, 10, 0}, // 3 SMIC
        {2026, 65000, 10, 1300}, // just under 3 SMIC: at least 0.02
        {2026, 21876.40, 10, 8708.99}, // the SMIC: 0.3981
        {2026, 15000, 10, 5971.50}, // below the SMIC: capped at 0.3981
        {2026, 30000, 50, 5205}, // 0.02 + 0.3821 x ...: 0.1735
        {2026, 0, 10, 0},
        {2027, 30000, 10, 5157}, // the 2026 rules
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.annee) + " " + std::to_string(c.salaire));
        // The year's rules are looked up first and passed in, so one formula call serves all the
        // years. Half a cent of tolerance means the result has to be right to the cent.
        EXPECT_NEAR(ReductionBasSalaire(c.salaire, c.effectif, ReductionGeneraleAnnee(c.annee)), c.reduction, 0.005);
    }
}

TEST(ReductionPlafonnee, NeverMoreThanTheContributionsCovered)
{
    struct Cas {
        double reduction, couvertes, attendue;
    };
    // The ceiling is cut down to the cent, not rounded, so the reduction cannot exceed what it
    // covers. A plain cut would turn 5445.31 - 1e-10 into 5445.30 and lose a cent, hence the
    // second case. A zero or negative ceiling gives 0.
    const Cas cas[] = {
        {6483.85, 5445.3084, 5445.30}, // held to the cent below what it covers
        {6483.85, 5445.31 - 1e-10, 5445.31}, // a whole cent read back from binary
        {2445.84, 3612, 2445.84}, // below them: as it is
        {2445.84, 2445.84, 2445.84},
        {100, 0, 0},
        {100, -5, 0},
        {0, 50, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.couvertes);
        EXPECT_NEAR(ReductionPlafonnee(c.reduction, c.couvertes), c.attendue, 1e-9);
    }
}

TEST(PlafondAnnuel, ByYear)
{
    EXPECT_EQ(PlafondAnnuel("2007"), 35666);
    EXPECT_EQ(PlafondAnnuel("1999"), 35666);
    EXPECT_EQ(PlafondAnnuel("2008"), 43337.76);
    // Only the first four characters count: read as a whole number, this date would be far above
    // 2008 and give the later ceiling.
    EXPECT_EQ(PlafondAnnuel("20071231"), 35666);
    EXPECT_EQ(PlafondAnnuel("2025"), 43337.76);
}

} // namespace
