/*
 * Checks what the two medal prints leave behind: named values filed under a print prefix, queued
 * print requests, and changes to the shared medal tables. A test sets up the company, the medal
 * parameters and sometimes persons, runs a print, then reads the results back through the
 * fixture's helpers. The parameter print covers years, months, amounts, departure option and
 * discount rate. The liability print covers one row per person, one line per medal, and sums by
 * category. Both work on global state, so the fixture opens the variable store before each test
 * and releases it afterwards.
 */
#include "MedaillesTestSupport.h"

#include "ifc/ImpMedailles.h"
#include "ifc/OptionsIFC.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/ChampsFenetre.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"
#include "services/WinDev.h"

#include <filesystem>

namespace {

const std::string kPrefixe = "20250101120000";

// Holds the variable store open for the length of a test and gives short ways to read values and
// requests back.
class ImpMedaillesTest : public MedaillesTest {
protected:
    void SetUp() override
    {
        MedaillesTest::SetUp();
        InitVariables();
    }
    void TearDown() override
    {
        // Only the category test installs a window runtime, but it is removed after each test so
        // that no later one reads fields from it.
        installWindowRuntime(nullptr);
        // The liability print overwrites this global with the flags it used. Without the reset,
        // the "N" set for category 2 would carry over into the next test. Index 0 is unused
        // because categories count from 1.
        QualitesRetenues = {"", "O", "O", "O"};
        LibereVariables();
        MedaillesTest::TearDown();
    }

    // Sorts the variables before each lookup, so a test can read straight after a print without
    // caring in what order the values were written.
    static std::string valeur(const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(kPrefixe, nom);
    }
    // Goes back to the first queued request, then reads until an empty string, which marks the end
    // of the queue. The result keeps the queue's order.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l; !(l = ImpressionSuivante()).empty();)
            v.push_back(l);
        return v;
    }
    // Row m of category c, medal j.
    static std::string cle(int c, int m, int j) { return std::to_string(c) + rowNumber(m, 4) + rowNumber(j, 4); }
};

TEST_F(ImpMedaillesTest, ParametersWithDefaultYearsMonthsAndAmounts)
{
    societe("2", 0, 65, 0.025f);
    // Years, months and amounts, in the order Argent, Vermeil, Or, Grand Or. A year of 0 takes the
    // medal's default (20 for Argent), while the 25 typed for Vermeil is kept.
    medailles({0, 25, 0, 0}, {1, 0, 0, 2}, {0, 500, 0, 0});
    // A leftover valuation row, planted so that the checks at the end can show the print clears
    // both the rows and their count.
    MedaillesSalaries[1].Code = "X";
    NbSalariesMedailles = 1;
    ImpMedailles(kPrefixe);

    EXPECT_EQ(valeur("MEDANNEEARGENT"), "20");
    EXPECT_EQ(valeur("MEDANNEEVERMEIL"), "25");
    EXPECT_EQ(valeur("MEDANNEEOR"), "35");
    EXPECT_EQ(valeur("MEDANNEEGRANDOR"), "40");
    EXPECT_EQ(valeur("MEDMOISARGENT"), "1.000");
    EXPECT_EQ(valeur("MEDMONTANTARGENT"), "0.00");
    EXPECT_EQ(valeur("MEDMOISVERMEIL"), "0.000");
    EXPECT_EQ(valeur("MEDMONTANTVERMEIL"), "500.00");
    EXPECT_EQ(valeur("MEDMOISGRANDOR"), "2.000");
    EXPECT_EQ(valeur("MEDOPTION"),
              "Mise à la retraite, (ou licenciement si le salarié n'a pas le taux plein) à l'âge de 65 ans.");
    EXPECT_EQ(valeur("MEDACTU"), "Taux d'actualisation annuel (rendement net) des sommes investies : 2,50 %");
    // The defaults stay in the table; the valuation rows are gone.
    EXPECT_EQ(TableMedailles[1].Annees, 20);
    EXPECT_EQ(TableMedailles[4].Annees, 40);
    EXPECT_EQ(NbSalariesMedailles, 0);
    EXPECT_EQ(MedaillesSalaries[1].Code, "");
    // The prefix came without the standalone part, so values are written but no request is queued.
    EXPECT_TRUE(requetes().empty());
}

// The sentence of the stored option; a read-only company's is that of the
// option as the persons' ages follow it, the sentence the same company
// writable prints once its options are applied (normalised and written).
TEST_F(ImpMedaillesTest, DepartureOptionSentence)
{
    const std::string volontaire = "Départ volontaire lorsque le salarié peut bénéficier de sa retraite à taux plein";
    struct Cas {
        const char* option;
        int16_t age2;
        std::string phrase; // empty: no value
        std::string appliquee; // once the options are applied
    };
    const Cas cas[] = {
        {"1", 65, "Mise à la retraite lorsque le salarié peut bénéficier de sa retraite à taux plein", ""},
        {"2", 72, "Mise à la retraite, (ou licenciement si le salarié n'a pas le taux plein) à l'âge de 72 ans.",
         "Mise à la retraite, (ou licenciement si le salarié n'a pas le taux plein) à l'âge de 67 ans."},
        {"3", 65, volontaire, ""},
        {"4", 65, "Départ volontaire du salarié (indépendamment du taux de la retraite) à l'âge de 62 ans.", ""},
        {"", 65, "", volontaire},
        {"5", 65, "", volontaire},
    };
    // The row is created once; each case then rewrites its option and second age. The first age
    // stays 62, the age that option 4 prints whatever the second one is.
    societe("", 62, 65);
    // Empties the store before printing, so a case that should give no sentence cannot pick up the
    // previous case's.
    const auto phrase = [] {
        LibereVariables();
        InitVariables();
        ImpMedailles(kPrefixe);
        return valeur("MEDOPTION");
    };
    // Each case prints three times: writable with the option as stored, read-only, then writable
    // after the options are applied. Option 2 with age 72 gives 72, then 67 and 67; option 5 gives
    // nothing, then the voluntary sentence twice.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.option);
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::ChoixDepartIFC, c.option);
        SOCIETE.setInteger(societe::AGEIFC, c.age2, societe::AGEIFC2);
        HModifie("SOCIETE");
        EXPECT_EQ(phrase(), c.phrase);
        const std::string appliquee = c.appliquee.empty() ? c.phrase : c.appliquee;
        LectureSeule = true;
        EXPECT_EQ(phrase(), appliquee);
        // Must come before the recalculation, which writes the normalised option to the company's
        // row.
        LectureSeule = false;
        ASSERT_TRUE(Recalcule_Options_generales());
        EXPECT_EQ(phrase(), appliquee);
    }
}

// Without the open company's row: default years, no months or amounts, no
// option, a rate of 0.
TEST_F(ImpMedaillesTest, ParametersWithoutTheCompanyRow)
{
    societe("1");
    medailles({21, 22, 23, 24}, {1, 1, 1, 1}, {0, 0, 0, 0});
    // Points to a company that has no row, so the years 21 to 24 stored just above must not
    // appear: Argent prints 20.
    CodeSocieteCourante = "01000002";
    ImpMedailles(kPrefixe);
    EXPECT_EQ(valeur("MEDANNEEARGENT"), "20");
    EXPECT_EQ(valeur("MEDMOISARGENT"), "0.000");
    EXPECT_EQ(valeur("MEDOPTION"), "");
    EXPECT_EQ(valeur("MEDACTU"), "Taux d'actualisation annuel (rendement net) des sommes investies : 0,00 %");
}

// The request is queued, first, only with the standalone part.
TEST_F(ImpMedaillesTest, StandalonePartQueuesTheRequest)
{
    societe();
    const std::string selection = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
    // Text stuck to the prefix without a comma is not the standalone part: nothing is queued, and
    // the values are still found under the bare prefix.
    ImpMedailles(kPrefixe + "XYZ");
    ImpRecapMedailles(kPrefixe + ",O,O,O");
    EXPECT_TRUE(requetes().empty());
    EXPECT_EQ(valeur("MEDANNEEARGENT"), "20");

    ImpMedailles(kPrefixe + ",SEUL");
    // After the prefix come the three category flags, then the standalone part; anything further
    // has no effect.
    ImpRecapMedailles(kPrefixe + ",O,O,O,SEUL,ignored");
    EXPECT_EQ(requetes(), (std::vector<std::string>{"IWIMPMED," + kPrefixe, "IWIMPRECMED," + kPrefixe}));
    EXPECT_EQ(valeur("IWCODE"), selection);
}

// The worked person: Argent in 2026 at 46, Vermeil in 2036 at 56.
TEST_F(ImpMedaillesTest, LiabilityTableOfTheWorkedPerson)
{
    societe();
    medailles({20, 30, 40, 45}, {1, 0, 0, 0}, {0, 500, 0, 0}, "O");
    ajoutePersonne(femme("A"));
    CalculeMedaillesSalaries();
    ImpRecapMedailles(kPrefixe + ",O,O,O,SEUL");

    EXPECT_EQ(valeur("MEDNbCliMed"), "1");
    EXPECT_EQ(valeur("MEDDATESIMULE"), "20250101");
    EXPECT_EQ(valeur("MEDQUALITE2"), "O");
    EXPECT_EQ(valeur("MEDPremMED2" + rowNumber(1, 4)), "1");
    EXPECT_EQ(valeur("MEDDernMED2" + rowNumber(1, 4)), "2");
    // Columns 1 to 12 of the first medal. One month of 40400 a year is 3367; 3366.67 x 18/20 x
    // 98000/98500 x 0.97 x 0.970874 gives the last column, 2839.
    const std::vector<std::string> argent = {"DURAND Anne", "Argent", "2026  -  46", "1.000", "40400", "3367", "0",
                                             "18.00/20.00", "98000/98500", "0.970000", "0.970874", "2839"};
    // The name is printed on the person's first medal line only; later lines hold a single space.
    // This medal is a fixed 500, without months.
    const std::vector<std::string> vermeil = {" ", "Vermeil", "2036  -  56", "0.000", "44627", "500", "0",
                                              "18.00/30.00", "95000/98500"};
    for (size_t c = 0; c < argent.size(); ++c)
        EXPECT_EQ(valeur("MEDCOL" + std::to_string(c + 1) + cle(2, 1, 1)), argent[c]) << c + 1;
    for (size_t c = 0; c < vermeil.size(); ++c)
        EXPECT_EQ(valeur("MEDCOL" + std::to_string(c + 1) + cle(2, 1, 2)), vermeil[c]) << c + 1;
    EXPECT_EQ(valeur("MEDCOL12" + cle(2, 1, 2)), "161");
    EXPECT_EQ(valeur("MEDCOL2" + cle(2, 1, 3)), "");
    // Sums over the medals: 3367 + 500 = 3867 for the amounts and 2839 + 161 = 3000 for the last
    // column. With two digits, the first is the category: 21 is total 1 of category 2.
    EXPECT_EQ(valeur("MEDTOTAL1"), "3867");
    EXPECT_EQ(valeur("MEDTOTAL2"), "0");
    EXPECT_EQ(valeur("MEDTOTAL3"), "3000");
    EXPECT_EQ(valeur("MEDTOTAL21"), "3867");
    EXPECT_EQ(valeur("MEDTOTAL23"), "3000");
    EXPECT_EQ(valeur("MEDTOTAL13"), "0");
}

// An excluded category leaves a gap in the row numbers and zero sums; a
// medal at age 7 is written on two digits; empty flags come from the print
// window and stay in QualitesRetenues; the totals add the amounts as their
// cells print them.
TEST_F(ImpMedaillesTest, ExcludedCategoryAndFlagsFromThePrintWindow)
{
    // Fills one person's row directly, without a valuation, with the same figures for each medal
    // from the first to the last.
    const auto ligne = [](int32_t i, const char* categorie, int premiere, int derniere) {
        R_SALMed& r = MedaillesSalaries[i];
        r.Nom = "NOM" + std::to_string(i);
        r.Categorie = categorie;
        r.PremiereMedaille = static_cast<uint8_t>(premiere);
        r.DerniereMedaille = static_cast<uint8_t>(derniere);
        for (int j = premiere; j <= derniere; ++j) {
            r.AnneeMedaille[static_cast<size_t>(j)] = "2031";
            r.AgeMedaille[static_cast<size_t>(j)] = 7;
            r.MontantMedaille[static_cast<size_t>(j)] = 100;
            // 10.5 is exact in binary, so it is a true tie and the rounding rule alone decides the
            // printed figure.
            r.ChargesMedaille[static_cast<size_t>(j)] = 10.5f;
            r.PassifMedaille[static_cast<size_t>(j)] = 50;
        }
    };
    ligne(1, "1", 2, 3);
    ligne(2, "2", 1, 1);
    ligne(3, "3", 4, 4);
    NbSalariesMedailles = 3;
    // The empty flags are read from window fields, so a window runtime must be in place and the
    // print window open before the fields are set.
    installeScript("", data.path(), std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ExecuteWinDev("OUVRE,IMPRESSION");
    AfficheChamp("PASSIFQUALITE2,2", "N");
    AfficheChamp("PASSIFQUALITE2,3", "O");
    // Only category 1 is given a flag; the two empty ones are taken from the fields just set, "N"
    // for category 2 and "O" for category 3.
    ImpRecapMedailles(kPrefixe + ",O,,");

    EXPECT_EQ(QualitesRetenues, (std::array<std::string, 4>{"", "O", "N", "O"}));
    EXPECT_EQ(valeur("MEDQUALITE2"), "N");
    // Counts the excluded person too, which is why the third person keeps row number 3 below.
    EXPECT_EQ(valeur("MEDNbCliMed"), "3");
    EXPECT_EQ(valeur("MEDPremMED1" + rowNumber(1, 4)), "2");
    EXPECT_EQ(valeur("MEDCOL1" + cle(1, 1, 2)), "NOM1");
    EXPECT_EQ(valeur("MEDCOL1" + cle(1, 1, 3)), " ");
    EXPECT_EQ(valeur("MEDCOL2" + cle(1, 1, 3)), "Or");
    EXPECT_EQ(valeur("MEDCOL3" + cle(1, 1, 3)), "2031  -  07");
    EXPECT_EQ(valeur("MEDPremMED2" + rowNumber(2, 4)), "");
    EXPECT_EQ(valeur("MEDCOL2" + cle(3, 3, 4)), "Grand Or");
    // Three medals of 100 remain: two in category 1 and one in category 3.
    EXPECT_EQ(valeur("MEDTOTAL1"), "300");
    // Each charge of 10.5 printed 10 (half to even), the totals adding what
    // is printed.
    for (int j = 2; j <= 3; ++j)
        EXPECT_EQ(valeur("MEDCOL7" + cle(1, 1, j)), "10") << j;
    // Three printed charges of 10; adding the unrounded ones would give 31.5.
    EXPECT_EQ(valeur("MEDTOTAL2"), "30");
    EXPECT_EQ(valeur("MEDTOTAL12"), "20");
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(valeur("MEDTOTAL2" + std::to_string(t)), "0") << t;
}

} // namespace
