/*
 * Feeds FINANCES and RESULTAT with a few amounts, runs the ChargeAnnexe builders and checks both
 * the table in memory and the RESULTAT rows they save. Those saved rows are also input: the ratios
 * of ChargeAnnexe2 and ChargeAnnexe4 read figures stored by ChargeAnnexe1, so it has to run first
 * when a test needs them. In the three-year study, columns 1 to 3 are 2021 to 2023.
 */
#include "studies/TableauxFinanciers.h"

#include "FinancesTestSupport.h"

#include "services/tables/Champs.h"

#include <map>

namespace {

// The key-figure and ratio lists, their RESULTAT rows and their lines.
class AnnexesFinancieresTest : public FinancesTest {
protected:
    void SetUp() override
    {
        FinancesTest::SetUp();
        for (const char* code : {"49001", "49002", "49003", "49004", "49005", "49006", "50001", "50003", "50005",
                                 "52001", "52003", "52005", "52007", "52009", "52011", "52013", "52015", "52017",
                                 "52019", "54001", "54003", "54005", "54007", "54009", "54011", "54013"})
            element(code, std::string("Ligne ") + code);
    }

    static void element(const std::string& code, const std::string& libelle)
    {
        ANNEXE.clear();
        // A code is a list of two characters and an item of three: "49006" is item 006 of list 49.
        ANNEXE.setText(1, code.substr(0, 2));
        ANNEXE.setText(2, code.substr(2));
        ANNEXE.setText(annexe::LIBELLE, libelle);
        ajoute(ANNEXE);
    }

    static void ligne(RecordBuffer& table, const std::string& rubrique, int annee, double net,
                      double amortissement = 0, int16_t classe = 0)
    {
        ligneFinance(table, rubrique, annee, net, amortissement, classe);
    }

    // RESULTAT rows of the open company: rubric + year -> net amount.
    static std::map<std::string, double> resultats()
    {
        // Built afresh from the table at each call, so it also holds the RESULTAT rows a test put
        // in itself. A missing row makes at() throw, which fails the test.
        std::map<std::string, double> vues;
        for (HLitPremier("RESULTAT", "CODCLEF17"); !HEnDehors(); HLitSuivant("RESULTAT", "CODCLEF17"))
            if (RESULTAT.text(resultat::CODSOC) == kSociete)
                vues[RESULTAT.text(resultat::RUBRIQUE) + RESULTAT.text(resultat::ANNEE)] = RESULTAT.real(resultat::MONTANT);
        return vues;
    }
};

// The calls run in a fixed order, because the later ratios divide by figures that the first one
// saves.
TEST_F(AnnexesFinancieresTest, KeyFiguresAndTheRatiosThatReadThem)
{
    ligne(RESULTAT, "43000", 2023, 900);
    ligne(RESULTAT, "41000", 2023, 600);
    ligne(RESULTAT, "40999", 2023, 100);
    ligne(RESULTAT, "47100", 2023, 700);
    ligne(FINANCES, "14001", 2023, 80, 20); // gross 100
    ligne(FINANCES, "56001", 2023, 30, 0, 1);
    ligne(FINANCES, "71010", 2023, 50);
    ligne(FINANCES, "70007", 2023, 10);
    ligne(FINANCES, "55002", 2023, 280, 0, 5);
    ChargeAnnexe1();
    EXPECT_EQ(NbLignesTableau, 6);
    EXPECT_EQ(TableauFinancier[6].Code, "49006");
    EXPECT_EQ(TableauFinancier[6].Libelle, "Ligne 49006");
    EXPECT_EQ(montant(1, 3), 300);
    EXPECT_EQ(montant(2, 3), 70);
    EXPECT_EQ(montant(3, 3), 230);
    EXPECT_EQ(montant(4, 3), 700);
    EXPECT_EQ(montant(6, 3), 140);
    auto vues = resultats();
    EXPECT_EQ(vues.at("490062023"), 140);
    EXPECT_EQ(vues.at("490062021"), 0); // a year without data is saved with zeros

    // The operating ratios read the capacity just saved: 280 / 140.
    ChargeAnnexe4();
    EXPECT_EQ(NbLignesTableau, 7);
    EXPECT_DOUBLE_EQ(montant(6, 3), 2);
    // Functional ratios read the saved need of 70: 900 / (70 + 600).
    ChargeAnnexe2();
    EXPECT_DOUBLE_EQ(montant(2, 3), 900.0 / 670.0);
    EXPECT_DOUBLE_EQ(montant(1, 3), 1.5);
}

TEST_F(AnnexesFinancieresTest, RatiosAsATable)
{
    // Growth is measured against the previous column: 1000 after 800 and 500 after 400 both give
    // 0.25.
    ligne(FINANCES, "70003", 2022, 800);
    ligne(FINANCES, "70003", 2023, 1000);
    ligne(RESULTAT, "40003", 2022, 400);
    ligne(RESULTAT, "40003", 2023, 500);
    ligne(RESULTAT, "43000", 2023, 300); // 43001 at 0
    ligne(RESULTAT, "43200", 2023, 50);
    ligne(FINANCES, "08001", 2023, -50, 50); // gross 0, depreciation 50
    // Depreciation over gross: 100 / (300 + 100) = 0.25. In the row above, -50 + 50 leaves a
    // divisor of 0, and the ratio is then expected to be 0.
    ligne(FINANCES, "09001", 2022, 300, 100); // gross 400
    ligne(RESULTAT, "46000", 2023, 150);
    ligne(RESULTAT, "48000", 2023, 100);
    struct Cas {
        // Each case names its builder, which is run again for it; the value is then read from the
        // saved row, not from memory.
        void (*builder)();
        const char* code;
        int annee;
        double attendu;
    };
    const Cas cas[] = {
        {ChargeAnnexe4, "54001", 2023, 0.25},
        {ChargeAnnexe4, "54001", 2022, 0}, // the previous column has no sales
        {ChargeAnnexe4, "54003", 2023, 0.25},
        {ChargeAnnexe4, "54013", 2023, 0},
        {ChargeAnnexe2, "50005", 2023, 0}, // divisor 43001 is 0
        {ChargeAnnexe3, "52013", 2023, 0}, // no gross value
        {ChargeAnnexe3, "52013", 2022, 0.25},
        {ChargeAnnexe3, "52001", 2023, 1.5},
        {ChargeAnnexe3, "52001", 2022, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.annee));
        c.builder();
        EXPECT_NEAR(resultats().at(c.code + std::to_string(c.annee)), c.attendu, 1e-6);
    }
}

TEST_F(AnnexesFinancieresTest, TwoYearStudySavesNoFirstColumn)
{
    AnneeDebutEtude = 2022;
    // Lies before the study and must be ignored. Were it read, 2022 would show a growth of (800 -
    // 500) / 500 = 0.6 instead of 0.
    ligne(FINANCES, "70003", 2021, 500);
    ligne(FINANCES, "70003", 2022, 800);
    ligne(FINANCES, "70003", 2023, 1000);
    ChargeAnnexe4();
    EXPECT_EQ(montant(1, 2), 0);
    EXPECT_EQ(montant(1, 1), 0);
    EXPECT_DOUBLE_EQ(montant(1, 3), 0.25);
    const auto vues = resultats();
    // Column 1 has no year in this study, so nothing is saved for it, while column 2 is saved even
    // at 0.
    EXPECT_EQ(vues.count("540012021"), 0u);
    EXPECT_EQ(vues.at("540012022"), 0);
    EXPECT_EQ(vues.at("540032022"), 0);
}

TEST_F(AnnexesFinancieresTest, Item999TakesLine44AndIsSavedWithZeros)
{
    element("49999", "Fin de liste");
    element("49000", "Titre");
    ligne(RESULTAT, "47100", 2023, 700);
    ChargeAnnexe1();
    EXPECT_EQ(NbLignesTableau, 6);
    EXPECT_EQ(TableauFinancier[44].Code, "49999");
    EXPECT_EQ(TableauFinancier[44].Libelle, "Fin de liste");
    const auto vues = resultats();
    EXPECT_EQ(vues.at("499992023"), 0);
    EXPECT_EQ(vues.at("499992022"), 0);
    EXPECT_EQ(vues.count("490002023"), 0u);
}

} // namespace
