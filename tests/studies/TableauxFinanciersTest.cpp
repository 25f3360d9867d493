/*
 * Exercises the reading of rubric amounts, from the FINANCES table and from its copy in memory,
 * and the financial tables built on them. Rows go in through finance(), a builder fills the global
 * TableauFinancier, and montant(line, column) reads it back. Columns follow the study years, which
 * etude() changes; with two years, column 1 stays empty. ChargeRubriques must run before
 * MontantRubriqueAnnee, which sees only the loaded copy. The last tests follow the table into the
 * INTERFA rows written for a keyword and a company.
 */
#include "studies/TableauxFinanciers.h"

#include "FinancesTestSupport.h"

#include "services/Conversions.h"
#include "services/tables/Champs.h"

#include <map>
#include <utility>

namespace {

// A second company whose rows must never reach the totals of the open one.
const std::string kAutre = "01000002";

class TableauxFinanciersTest : public FinancesTest {
protected:
    static void finance(const std::string& rubrique, int annee, double net, double amortissement = 0,
                        int16_t classe = 0, const std::string& societe = kSociete)
    {
        ligneFinance(FINANCES, rubrique, annee, net, amortissement, classe, societe);
    }

    // The 17 characters of the CODCLEF17 key: company 8, rubric 5, year 4.
    static std::string cle(const std::string& rubrique, int annee) { return kSociete + rubrique + std::to_string(annee); }

    // Rows of a table as key -> (net amount, label).
    static std::map<std::string, std::pair<double, std::string>> lignes(const std::string& table)
    {
        std::map<std::string, std::pair<double, std::string>> vues;
        // RESULTAT is read with the field positions of FINANCES, so the two tables must keep these
        // fields in the same places. Rows of every company are returned, with the company at the
        // front of the key.
        RecordBuffer& b = *recordBuffer(table);
        for (HLitPremier(table, "CODCLEF17"); !HEnDehors(); HLitSuivant(table, "CODCLEF17"))
            vues[b.text(finances::CODSOC) + b.text(finances::RUBRIQUE) + b.text(finances::ANNEE)] = {
                b.real(finances::MONTANT), b.text(finances::LIBELLE)};
        return vues;
    }
};

TEST_F(TableauxFinanciersTest, AmountsSelectedByRubricGroupColumnAndClassAlikeInTableAndMemory)
{
    // Net 800 and depreciation 200, hence a gross of 1000.
    finance("08002", 2023, 800, 200);
    // This row and 15000 sit on either side of group 14, with amounts large enough to expose a
    // range that is one too wide.
    finance("13999", 2023, 50000);
    finance("14000", 2023, 100, 0, 0);
    finance("14001", 2023, 20, 0, 1);
    finance("14001", 2022, 1000, 0, 1); // another year
    finance("14999", 2023, 3, 0, 5);
    finance("15000", 2023, 7000); // the next group
    finance("14000", 2023, 9999, 0, 0, kAutre); // another company
    ChargeRubriques("", "");
    // Eight rows were added; the one of the other company is not loaded. The 2022 row is, since it
    // lies in the study.
    EXPECT_EQ(NbRubriques, 7);

    struct Cas {
        const char* nom;
        const char* colonne;
        int16_t classe;
        const char* rubrique;
        const char* signe;
        double attendu; // from a total of 5
    };
    // A rubric ending in 000 stands for its whole group and class 99 for all classes. Group 14000
    // in 2023 is 100 + 20 + 3 = 123, so 5 becomes 128, or -118 with a minus; class 1 alone gives 5
    // + 20 = 25.
    const Cas cas[] = {
        {"group takes 14000, 14001 and 14999", "NET", 99, "14000", "+", 128},
        {"a rubric alone", "NET", 99, "14001", "+", 25},
        {"group restricted to class 1", "NET", 1, "14000", "+", 25},
        {"group restricted to class 0", "NET", 0, "14000", "+", 105},
        {"gross is net plus depreciation", "BRUT", 99, "08002", "+", 1005},
        {"depreciation, name normalised", " amort ", 99, "08002", "+", 205},
        {"net", "NET", 99, "08002", "+", 805},
        {"empty column is net", "", 99, "08002", "+", 805},
        {"unknown column is net", "AUTRE", 99, "08002", "+", 805},
        {"minus subtracts", "NET", 99, "14000", "-", -118},
        {"missing rubric adds nothing", "NET", 99, "14002", "+", 5},
        {"missing group adds nothing", "NET", 99, "20000", "+", 5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Starting from 5 proves that the amount is added to the total and does not replace it.
        // The same case goes through memory and table, which must agree.
        double memoire = 5;
        MontantRubriqueAnnee(c.colonne, c.classe, cle(c.rubrique, 2023), c.signe, memoire);
        EXPECT_DOUBLE_EQ(memoire, c.attendu);
        double table = 5;
        MontantRubrique(c.colonne, c.classe, cle(c.rubrique, 2023), c.signe, table);
        EXPECT_DOUBLE_EQ(table, c.attendu);
    }
}

TEST_F(TableauxFinanciersTest, LoadKeepsTheStudyYearsAndTheRangeOfTheOpenCompany)
{
    finance("08000", 2023, 1);
    finance("08001", 2020, 2); // before the study
    finance("08001", 2021, 3);
    finance("08001", 2024, 4); // after it
    finance("57999", 2022, 5);
    finance("58000", 2022, 6); // above the range
    finance("09000", 2022, 7, 0, 0, kAutre);
    // Both bounds are included. What remains is 08000 of 2023, 08001 of 2021 and 57999 of 2022, in
    // key order and numbered from 1.
    ChargeRubriques("08000", "57999");
    ASSERT_EQ(NbRubriques, 3);
    EXPECT_EQ(TableRubriques[1].CodeRubrique, "08000");
    EXPECT_EQ(TableRubriques[2].Annee, "2021");
    EXPECT_EQ(TableRubriques[3].CodeRubrique, "57999");
    EXPECT_FLOAT_EQ(TableRubriques[3].MontantNet, 5);
    // A new load replaces the former one, and an empty upper bound leaves the range open: 57999
    // and 58000.
    ChargeRubriques("57999", "");
    EXPECT_EQ(NbRubriques, 2);
}

TEST_F(TableauxFinanciersTest, BeyondAThousandRowsOneMessageAndTheRestFoundOnlyInTheTable)
{
    {
        // One transaction for the thousand-odd inserts; the block ends it before the rows are
        // loaded.
        TransactionHF unite;
        finance("20001", 2020, 1); // before the study: not counted
        // Rubric 20000 + n holds the amount n, from 20001 to 21001, so the last of the 1001 rows
        // is the one that no longer fits.
        for (int i = 0; i < 1001; ++i)
            finance(std::to_string(20001 + i), 2022, 1 + i);
        ASSERT_TRUE(unite.valide());
    }
    ChargeRubriques("", "");
    EXPECT_EQ(NbRubriques, 1000);
    EXPECT_EQ(commandes({"erreur,trop de rubriques"}).size(), 1u);
    EXPECT_EQ(TableRubriques[1000].CodeRubrique, "21000");

    double total = 0;
    // 21001 was dropped from memory and adds nothing here, while the same key read from the table
    // below gives its 1001.
    MontantRubriqueAnnee("NET", 99, cle("21001", 2022), "+", total);
    EXPECT_EQ(total, 0);
    MontantRubriqueAnnee("NET", 99, cle("20500", 2022), "+", total);
    EXPECT_EQ(total, 500);
    total = 0;
    MontantRubrique("NET", 99, cle("21001", 2022), "+", total);
    EXPECT_EQ(total, 1001);
}

TEST_F(TableauxFinanciersTest, MaturityTermsSelectTheirClasses)
{
    // Each amount is a different power of ten, so a total shows which rows went into it: 110 is
    // classes 1 and 5, 11 is classes 0 and 1.
    finance("55001", 2023, 1, 0, 0);
    finance("55002", 2023, 10, 0, 1);
    finance("55004", 2023, 100, 0, 5);
    finance("55005", 2022, 1000, 0, 1); // another year
    finance("56001", 2023, 10000, 0, 1); // another group
    struct Cas {
        const char* terme;
        const char* rubrique;
        double attendu;
    };
    // Class 0 is CT, 1 is MT and 5 is LT; the longer terms combine two of them and an empty term
    // takes all. Blanks and case are ignored, and an unknown term adds nothing.
    const Cas cas[] = {
        {"MLT", "55000", 110},
        {"CMT", "55000", 11},
        {"CT", "55000", 1},
        {"MT", "55000", 10},
        {"LT", "55000", 100},
        {"", "55000", 111},
        {" mlt ", "55000", 110},
        {"XX", "55000", 0},
        {"MLTX", "55000", 110}, // three characters count
        {"", "55002", 10},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.terme) + " " + c.rubrique);
        double total = 0;
        MontantRubriqueEcheance(c.terme, kSociete + c.rubrique, 2023, "+", total);
        EXPECT_DOUBLE_EQ(total, c.attendu);
    }
    double total = 200;
    // 200 - (10 + 100) = 90.
    MontantRubriqueEcheance("MLT", kSociete + "55000", 2023, "-", total);
    EXPECT_DOUBLE_EQ(total, 90);
}

TEST_F(TableauxFinanciersTest, TwoYearStudySavesAndReloadsTheLastTwoColumns)
{
    // With two years, column 2 is 2022 and column 3 is 2023; the 11 put in column 1 has no year to
    // be saved under.
    etude(2022, 2023);
    TableauFinancier.clear();
    TableauFinancier[1].Code = "49001";
    TableauFinancier[1].Libelle = "Chiffre d'affaires";
    TableauFinancier[1].Montants = {11, 22, 33};
    TableauFinancier[2].Montants = {1, 2, 3}; // no code: not saved
    TableauFinancier[3].Code = "49002";
    EnregistreResultat();
    auto vues = lignes("RESULTAT");
    // Two lines with a code, two years each.
    ASSERT_EQ(vues.size(), 4u);
    EXPECT_EQ(vues[kSociete + "490012022"], std::make_pair(22.0, std::string("Chiffre d'affaires")));
    EXPECT_EQ(vues[kSociete + "490012023"].first, 33);
    EXPECT_EQ(vues[kSociete + "490022023"].first, 0); // a zero line is saved

    TableauFinancier[1].Montant(3) = 44;
    EnregistreResultat();
    vues = lignes("RESULTAT");
    EXPECT_EQ(vues.size(), 4u); // changed, not added again
    EXPECT_EQ(vues[kSociete + "490012023"].first, 44);

    TableauFinancier[44].Montants = {99, 99, 99};
    ChargeRubriqueResultat("49001");
    EXPECT_EQ(montant(44, 1), 0);
    EXPECT_EQ(montant(44, 2), 22);
    EXPECT_EQ(montant(44, 3), 44);
    ChargeRubriqueResultat("49009");
    EXPECT_EQ(montant(44, 3), 0);
}

TEST_F(TableauxFinanciersTest, ReadOnlyCompanySavesNothing)
{
    TableauFinancier.clear();
    TableauFinancier[1].Code = "49001";
    TableauFinancier[1].Montants = {1, 2, 3};
    LectureSeule = true;
    EnregistreResultat();
    // Put back at once, since the flag is global and would stop later tests from saving.
    LectureSeule = false;
    EXPECT_TRUE(lignes("RESULTAT").empty());
}

TEST_F(TableauxFinanciersTest, BalanceSheetLinesOnePerStudyYear)
{
    // Four years use all four columns: 2020 is column 1 and 2023 column 4.
    etude(2020, 2023);
    finance("14001", 2023, 120);
    finance("14002", 2023, 380);
    finance("08001", 2020, 1000);
    finance("09001", 2020, 10);
    finance("10005", 2020, 1);
    finance("55001", 2023, 70);
    finance("55003", 2023, 30);
    finance("11000", 2023, 400);
    finance("58000", 2023, 5); // outside the range
    ChargeBilan();
    EXPECT_EQ(NbLignesTableau, 15);
    // The three groups of 2020 share one line: 1000 + 10 + 1 = 1011.
    EXPECT_EQ(montant(2, 1), 1011);
    EXPECT_EQ(montant(7, 1), 1011);
    EXPECT_EQ(montant(3, 4), 120);
    EXPECT_EQ(montant(4, 4), 380);
    EXPECT_EQ(montant(7, 4), 500);
    EXPECT_EQ(montant(10, 4), 70);
    EXPECT_EQ(montant(13, 4), 30);
    EXPECT_EQ(montant(15, 4), 500);
    EXPECT_EQ(montant(15, 2), 0);
    EXPECT_EQ(TableauFinancier[1].Code, "");
}

TEST_F(TableauxFinanciersTest, IncomeStatementBalancedByProfitOrLoss)
{
    // 2022: products 1,200, charges 1,000; 2023: charges 1,300.
    finance("70003", 2022, 1000);
    finance("70005", 2022, 200);
    finance("71001", 2022, 600);
    finance("76002", 2022, 400);
    finance("70003", 2023, 1200);
    finance("71006", 2023, 1300);
    ChargeCompteResultat();
    EXPECT_EQ(NbLignesTableau, 12);
    struct Cas {
        // The column is given first here, whereas montant() takes the line first.
        int colonne, ligne;
        double attendu;
    };
    const Cas cas[] = {
        {2, 2, 400}, {2, 5, 600}, {2, 9, 1000}, {2, 10, 200}, {2, 6, 200}, {2, 7, 1200}, {2, 12, 1200}, {2, 11, 0}, {3, 4, 1300}, {3, 11, 100}, {3, 12, 1300}, {3, 7, 1300}, {3, 6, 0}, {1, 6, 0}, {1, 7, 0}, {1, 11, 0}, {1, 12, 0}, // a year without data
    };
    for (const Cas& c : cas)
        EXPECT_EQ(montant(c.ligne, c.colonne), c.attendu) << "line " << c.ligne << " column " << c.colonne;
}

// Adds list 77, whose items become the lines of the net asset table, and the associates whose
// amounts are deducted from the debts.
class BilanDetailTest : public TableauxFinanciersTest {
protected:
    void SetUp() override
    {
        TableauxFinanciersTest::SetUp();
        RUBRIQUE.clear();
        // Just before list 77, as 78000 is just after it; neither may become a line.
        rubrique("76999", "Avant la liste");
        rubrique("77100", "ACTIF"); // line 1, a heading
        for (int i = 1; i <= 29; ++i) // lines 2 to 30
            rubrique(std::to_string(77100 + i), "Actif " + std::to_string(i));
        for (int i = 1; i <= 4; ++i) // lines 31 to 34
            rubrique(std::to_string(77200 + i), "Passif " + std::to_string(i));
        rubrique("78000", "Après la liste");

        finance("08002", 2021, 100);
        finance("08002", 2022, 200);
        finance("08002", 2023, 300);
        finance("55001", 2023, 40, 0, 1);
        finance("56001", 2023, 7, 0, 0);
        // Two associates, 10,000 and 5,000 euros, in a study kept in K€.
        UniteMontant = 1000;
        // The four amounts of an associate are summed: 6000 + 4000 and 5000 make 15000, or 15 in
        // the study's unit. The two rows of 90000, one not marked "O" and one of another company,
        // would each shift the result by 90.
        associe("000000001", kSociete, "O", {6000, 4000, 0, 0});
        associe("000000002", kSociete, "O", {0, 0, 0, 5000});
        associe("000000003", kSociete, "N", {90000, 0, 0, 0});
        associe("000000004", kAutre, "O", {90000, 0, 0, 0});
    }

    static void rubrique(const std::string& code, const std::string& libelle)
    {
        RUBRIQUE.clear();
        RUBRIQUE.setText(rubrique::LISTE, code.substr(0, 2));
        RUBRIQUE.setText(rubrique::ELEMENT, code.substr(2));
        RUBRIQUE.setText(rubrique::LIBELLE, libelle);
        ajoute(RUBRIQUE);
    }

    static void associe(const std::string& personne, const std::string& societe, const std::string& marque,
                        std::array<double, 4> montants)
    {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, personne);
        CLISOC.setText(clisoc::CODSOC, societe);
        CLISOC.setText(clisoc::Associe, marque);
        // The four amounts are positions 1 to 4 of a single field.
        for (int i = 1; i <= 4; ++i)
            CLISOC.setReal(clisoc::Montants1, montants[static_cast<size_t>(i - 1)], i);
        ajoute(CLISOC);
    }

    static size_t lignesReevaluees()
    {
        size_t n = 0;
        // Counts the rows whose rubric starts with 77; the rubric follows the eight characters of
        // the company, and each match adds 1.
        for (const auto& [cle, valeur] : lignes("FINANCES"))
            n += cle.substr(8, 2) == "77";
        return n;
    }
};

// Column 4 is the revalued amount. The first run stores the book value of column 3 there under the
// 77 rubrics; a later run reads those rows back and must not overwrite them.
TEST_F(BilanDetailTest, FirstRunStoresTheBookValuesASecondShowsTheUsersChange)
{
    ChargeBilanDetail();
    ASSERT_EQ(NbLignesTableau, 34);
    EXPECT_EQ(TableauFinancier[1].Code, "77100");
    EXPECT_EQ(TableauFinancier[1].Libelle, "ACTIF");
    EXPECT_EQ(TableauFinancier[34].Code, "77204");
    EXPECT_EQ(montant(2, 1), 100);
    EXPECT_EQ(montant(2, 3), 300);
    EXPECT_EQ(montant(2, 4), 300);
    // Line 31: long and medium-term debts less the associates' 15 K€, every column.
    EXPECT_EQ(montant(31, 1), -15);
    // 40 of debts less the 15 of the associates; in 2021 there is no debt, which leaves -15 in
    // column 1.
    EXPECT_EQ(montant(31, 3), 25);
    EXPECT_EQ(montant(31, 4), 25);
    EXPECT_EQ(montant(34, 3), 7);
    EXPECT_EQ(montant(44, 1), 115);
    EXPECT_EQ(montant(44, 3), 268);
    EXPECT_EQ(montant(44, 4), 268);
    EXPECT_EQ(montant(1, 4), 0);
    EXPECT_EQ(lignesReevaluees(), 33u); // every line but the heading
    const auto vues = lignes("FINANCES");
    EXPECT_EQ(vues.at(kSociete + "771012023").first, 300);
    EXPECT_EQ(vues.count(kSociete + "771002023"), 0u);

    // Plays the user's part: the stored row is made current, changed in the buffer and written
    // back.
    HLitRecherche("FINANCES", "CODCLEF17", cle("77101", 2023));
    FINANCES.setReal(finances::MONTANT, 500);
    HModifie("FINANCES");
    ChargeBilanDetail();
    EXPECT_EQ(montant(2, 3), 300);
    EXPECT_EQ(montant(2, 4), 500);
    EXPECT_EQ(montant(44, 3), 268);
    // Only column 4 moves: 500 - 25 - 7 = 468.
    EXPECT_EQ(montant(44, 4), 468);
    EXPECT_EQ(lignesReevaluees(), 33u);
}

TEST_F(BilanDetailTest, ReadOnlyCompanyStoresNothingAndKeepsTheBookValue)
{
    // A buffer left holding another amount must not leak into column 4.
    HLitRecherche("FINANCES", "CODCLEF17", cle("56001", 2023));
    LectureSeule = true;
    ChargeBilanDetail();
    LectureSeule = false;
    EXPECT_EQ(lignesReevaluees(), 0u);
    // With no stored row to read, column 4 falls back on the book value of column 3.
    EXPECT_EQ(montant(2, 4), 300);
    EXPECT_EQ(montant(31, 4), 25);
    EXPECT_EQ(montant(44, 4), 268);
}

TEST_F(BilanDetailTest, TwoYearStudyLeavesTheFirstColumnEmpty)
{
    etude(2022, 2023);
    ChargeBilanDetail();
    EXPECT_EQ(montant(2, 1), 0);
    // A column without a year stays at 0: the associates' 15 is not deducted there, so it is not
    // -15.
    EXPECT_EQ(montant(31, 1), 0);
    EXPECT_EQ(montant(2, 2), 200);
    EXPECT_EQ(montant(44, 1), 0);
}

TEST_F(TableauxFinanciersTest, WithoutList77TheNetAssetTableIsEmpty)
{
    finance("08002", 2023, 300);
    ChargeBilanDetail();
    EXPECT_EQ(NbLignesTableau, 0);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(montant(44, c), 0);
}

// --- INTERFA rows ----------------------------------------------------------

class EcritTableauTest : public TableauxFinanciersTest {
protected:
    // The rows of a keyword in order: the line number (0 for the header) and
    // the text.
    static std::vector<std::pair<int, std::string>> rangees(const std::string& motClef)
    {
        std::vector<std::pair<int, std::string>> vues;
        // The search gives the first row of the keyword, and the walk stops as soon as the keyword
        // changes.
        for (HLitRecherche("INTERFA", "CODMOT", motClef); !HEnDehors(); HLitSuivant("INTERFA", "CODMOT")) {
            if (INTERFA.text(interfa::MOTCLEF) != motClef)
                break;
            vues.emplace_back(ChaineEnEntier(INTERFA.text(interfa::NUMERO1)), INTERFA.longText());
        }
        return vues;
    }
};

// A fourth amount is written only when the study covers four years; otherwise there are three,
// even for a single year.
TEST_F(EcritTableauTest, RowsCarryTheHeaderAndThreeOrFourAmounts)
{
    struct Cas {
        const char* nom;
        int premiere, derniere;
        std::array<double, 4> montants; // line 8
        std::string entete, ligne8;
    };
    // An amount is right-aligned on six characters and an exact 0 is left blank. The two leading
    // commas are the empty code and label.
    const Cas cas[] = {
        {"three years", 2021, 2023, {1500, -450, 0, 0}, "2021,2023,", ",,  1500,  -450,      ,"},
        {"one year", 2023, 2023, {1500, 0, 0, 0}, "2023,2023,", ",,  1500,      ,      ,"},
        {"four years", 2020, 2023, {1500, -450, 0, 12}, "2020,2023,", ",,  1500,  -450,      ,    12,"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        etude(c.premiere, c.derniere);
        TableauFinancier.clear();
        std::copy(c.montants.begin(), c.montants.end(), TableauFinancier[8].Montants.begin());
        // Three edge cases: a number wider than six characters is written whole, 0.4 rounds to a
        // visible 0 instead of a blank, and -2.6 rounds to -3.
        TableauFinancier[1].Montants = {1000000, 0.4, -2.6};
        NbLignesTableau = 15;
        EcritTableauFinancier();
        const auto vues = rangees("BIL" + kSociete);
        // The header and the 15 lines.
        ASSERT_EQ(vues.size(), 16u);
        EXPECT_EQ(vues[0], std::make_pair(0, c.entete));
        EXPECT_EQ(vues[8], std::make_pair(8, c.ligne8));
        EXPECT_EQ(vues[1].second.substr(0, 24), ",,1000000,     0,    -3,");
        EXPECT_EQ(vues[15].first, 15);
    }
}

TEST_F(EcritTableauTest, CodeAndLabelAreCutAndAnotherCompanysRowsGo)
{
    TableauFinancier.clear();
    TableauFinancier[1].Code = "77101";
    TableauFinancier[1].Libelle = "Frais d'établissement";
    TableauFinancier[1].Montants = {5, 0, 0};
    NbLignesTableau = 1;
    // The same table is written for another company first; writing it for the open one must then
    // remove those rows.
    CodeSocieteCourante = kAutre;
    EcritTableauFinancier2();
    CodeSocieteCourante = kSociete;
    EcritTableauFinancier2();
    EXPECT_TRUE(rangees("CPR" + kAutre).empty());
    const auto vues = rangees("CPR" + kSociete);
    ASSERT_EQ(vues.size(), 2u);
    EXPECT_EQ(vues[1].second, "77101,Frais d'établissement,     5,      ,      ,");

    // With no lines only the header is left under BIL, and the CPR rows written before are
    // untouched: each writer replaces the rows of its own keyword.
    NbLignesTableau = 0;
    EcritTableauFinancier();
    EXPECT_EQ(rangees("BIL" + kSociete).size(), 1u); // the header alone
    EXPECT_EQ(rangees("CPR" + kSociete).size(), 2u);
}

} // namespace
