/*
 * Checks the company valuation by storing small figures, running a calculation and comparing the
 * text row it writes to INTERFA. The calculations take no arguments and work on the company in
 * CodeSocieteCourante, so a test on a second company must set that global before its run. ligne()
 * then finds the row by keyword (EV1 to EV7) and company. Column widths are part of the
 * comparison, and a blank field marks a value that is zero or cannot be computed. ResultatPondere
 * is the exception: it gets its input as arguments and its result is checked directly.
 */
#include "studies/EvaluationSociete.h"

#include "FinancesTestSupport.h"

#include "services/Conversions.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "studies/EvaluationSociete_p.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kAutre = "01000002";

// Capital 100 000 in shares of 10 (10 000 shares), company tax 25 %, base
// rate 4 % and risk 25 % (discount rate 5 %), dividends capitalised at 5 %.
class EvaluationSocieteTest : public FinancesTest {
protected:
    // The base SetUp comes first because it prepares the data folder these rows are written to.
    // The parameters stored here are defaults that a test may replace by calling parametres()
    // again.
    void SetUp() override
    {
        FinancesTest::SetUp();
        societe(kSociete, 100000, 10);
        parametres(kSociete, "1");
    }

    // The number of shares is not stored: it follows from capital / nominal, 100 000 / 10 = 10
    // 000. The row is read again after its creation so that HModifie updates this company's row.
    static void societe(const std::string& code, double capital, double nominal)
    {
        ajouteSociete(code);
        HLitRecherche("SOCIETE", "CODSOC", code);
        SOCIETE.setReal(societe::CAPITAL, capital);
        SOCIETE.setReal(societe::VALPART, nominal);
        SOCIETE.setReal(societe::TAUXIS, 0.25);
        HModifie("SOCIETE");
    }

    // Inserts or updates, since SetUp has already stored a row for kSociete and a second call must
    // not add a duplicate. Unit "1" means amounts in euros, "2" in thousands.
    static void parametres(const std::string& code, const std::string& unite, int16_t duree = 3, double per = 8)
    {
        HLitRecherche("DIVSOC", "CODSOC", code);
        // A search that ends on another company's row counts as not found; without the comparison
        // of codes that row would be overwritten.
        const bool existe = !HEnDehors() && DIVSOC.text(divsoc::CODSOC) == code;
        if (!existe)
            DIVSOC.clear();
        DIVSOC.setText(divsoc::CODSOC, code);
        DIVSOC.setText(divsoc::UniteMontant, unite);
        DIVSOC.setReal(divsoc::TauxDividende, 0.05);
        DIVSOC.setReal(divsoc::TauxBase, 0.04);
        DIVSOC.setReal(divsoc::TauxRisque, 0.25);
        DIVSOC.setReal(divsoc::PER, per);
        DIVSOC.setInteger(divsoc::DureeGoodwill, duree);
        if (existe)
            HModifie("DIVSOC");
        else
            ajoute(DIVSOC);
    }

    static void resultat(const std::string& rubrique, int annee, double montant)
    {
        ligneFinance(RESULTAT, rubrique, annee, montant);
    }

    // The yearly flow is EBE less tax on the result, BFR change and investments: 200 - 100 * 25 %
    // - 25 - 50 = 100.
    static void prevision(int annee, double ebe, double resultat, double bfr, double investissements,
                          double chiffre = 0)
    {
        EVASOC.clear();
        EVASOC.setText(evasoc::CODSOC, kSociete);
        EVASOC.setText(evasoc::ANNEE, std::to_string(annee));
        EVASOC.setReal(evasoc::EBE, ebe);
        EVASOC.setReal(evasoc::ResultatExploitation, resultat);
        EVASOC.setReal(evasoc::VariationBFR, bfr);
        EVASOC.setReal(evasoc::Investissements, investissements);
        EVASOC.setReal(evasoc::ChiffreAffaires, chiffre);
        ajoute(EVASOC);
    }

    // The EV5 inputs in thousands: EBE 200, result 100, BFR change 25 and
    // investments 50 each forecast year; debts 200, EBE(N) 150, result(N)
    // 80, turnover 5 000.
    static void cashFlows()
    {
        // Forecasts cover the five years after the study's last one, 2024 to 2028.
        for (int j = 1; j <= 5; ++j)
            prevision(2023 + j, 200, 100, 25, 50);
        resultat("40004", 2023, 150);
        resultat("40005", 2023, 80);
        // The debts are spread over two headings, 120 + 80 = 200, so a calculation that reads just
        // one of them fails the test.
        resultat("47200", 2023, 120);
        resultat("48000", 2023, 80);
        // Turnover is the net amount plus the amortisation column, 4 000 + 1 000.
        ligneFinance(FINANCES, "70003", 2023, 4000, 1000);
    }

    // The text of the company's row, "<none>" when it is missing.
    static std::string ligne(const std::string& motClef, int numero = 0, const std::string& societe = kSociete)
    {
        // The key joins keyword and company, so the loop walks the rows of one company and stops
        // at the first row with another key. Number 0 looks for the row whose NUMERO1 is empty;
        // other numbers are compared as five digits, 1 as "00001".
        const std::string mot = motClef + societe;
        const std::string n = numero == 0 ? "" : EntierEnChaineZero(numero, 5);
        for (HLitRecherche("INTERFA", "CODMOT", mot); !HEnDehors(); HLitSuivant("INTERFA", "CODMOT")) {
            if (NettoieChaine(INTERFA.text(interfa::MOTCLEF), 2) != mot)
                break;
            if (SupprimeEspaces(INTERFA.text(interfa::NUMERO1)) == n)
                return INTERFA.longText();
        }
        return "<none>";
    }

    // Counts over all companies, unlike ligne(), which lets a test see rows left by an earlier
    // company. The keyword must have three characters, as the comparison takes the first three of
    // MOTCLEF.
    static int lignes(const std::string& motClef)
    {
        int n = 0;
        for (HLitRecherche("INTERFA", "MOTCLEF", motClef);
             !HEnDehors() && Gauche(INTERFA.text(interfa::MOTCLEF), 3) == motClef; HLitSuivant("INTERFA", "MOTCLEF"))
            ++n;
        return n;
    }
};

TEST_F(EvaluationSocieteTest, YieldProductivityAndCombinedRows)
{
    ligneFinance(FINANCES, "19002", 2023, 30000, 0, 0);
    ligneFinance(FINANCES, "19002", 2023, 20000, 0, 5, kSociete); // every maturity class counts
    // The 2022 rows here and below are decoys: adding them to the 2023 amounts would change the
    // expected values.
    ligneFinance(FINANCES, "19002", 2022, 99999);
    resultat("40007", 2023, 80000);
    resultat("40007", 2022, 1);

    CalculeValeurMixte();
    // Dividends 30 000 + 20 000 = 50 000, capitalised at 5 % give 1 000 000, or 100 for each of
    // the 10 000 shares.
    EXPECT_EQ(ligne("EV2"), "    50000, 5.00,  1000000, 10000,      100,");
    // The result after 25 % tax is 80 000 * 0.75 = 60 000; divided by 5 % it gives 1 200 000.
    EXPECT_EQ(ligne("EV3"), "    60000, 5.00,  1200000, 10000,      120,");
    // The combined value is the mean of the two others. This one run has written all three rows.
    EXPECT_EQ(ligne("EV4"), "  1000000,  1200000,  1100000, 10000,      110,");

    // In thousands the per-share values stay in euros.
    societe(kAutre, 100000, 10);
    parametres(kAutre, "2");
    CodeSocieteCourante = kAutre;
    ligneFinance(FINANCES, "19002", 2023, 50, 0, 0, kAutre);
    CalculeValeurRendement();
    // 50 / 5 % = 1 000 thousand, hence 1 000 000 euros over 10 000 shares = 100.
    EXPECT_EQ(ligne("EV2", 0, kAutre), "       50, 5.00,     1000, 10000,      100,");
}

TEST_F(EvaluationSocieteTest, CombinedValueNeedsBothValues)
{
    resultat("40007", 2023, 80000); // no dividend: no yield value
    CalculeValeurMixte();
    EXPECT_EQ(ligne("EV2"), "         , 5.00,         , 10000,         ,");
    // Averaging with a missing yield value taken as 0 would give 600 000; the combined fields stay
    // blank instead.
    EXPECT_EQ(ligne("EV4"), "         ,  1200000,         , 10000,         ,");
}

TEST_F(EvaluationSocieteTest, CashFlowRowInThousands)
{
    parametres(kSociete, "2");
    HLitRecherche("DIVSOC", "CODSOC", kSociete);
    // The discount rate is the base rate raised by the risk: 0.08 * 1.25 = 0.10.
    DIVSOC.setReal(divsoc::TauxBase, 0.08); // k = 0.10
    HModifie("DIVSOC");
    cashFlows();
    CalculeCashFlows();
    // Tax is 80 * 25 % = 20. Five flows of 100 at 10 % plus the terminal value add up to a
    // perpetuity, 100 / 0.10 = 1 000; less debts of 200 that leaves 800 thousand, or 80 euros a
    // share.
    EXPECT_EQ(ligne("EV5"),
              "      150,25.00,       20,      200,10.00,      800, 10000,       80,     5000,       80,");
}

TEST_F(EvaluationSocieteTest, CashFlowValueByForecastAndRate)
{
    // Flows of 100 a year from the fixture's forecasts.
    struct Cas {
        const char* nom;
        double base; // risk 25 %
        int sansLigne; // forecast year without EVASOC row, 0 none
        bool fluxNul; // year 3's flow exactly 0
        double attendu;
    };
    const double k = 0.05;
    double actualise = 0;
    for (int j = 1; j <= 5; ++j)
        actualise += 100 / std::pow(1 + k, j);
    // The terminal value capitalises a flow of 100 at k and discounts it over five years. With the
    // five flows it comes to 100 / 0.05 = 2 000, so about 1 800 after debts.
    const double avecTerminale = actualise + 100 / (std::pow(1 + k, 5) * k) - 200;
    const Cas cas[] = {
        {"rate 0: plain sum, no terminal value nor debts", 0, 0, false, 500},
        {"discounted with terminal value less debts", 0.04, 0, false, avecTerminale},
        {"a missing forecast year gives 0", 0.04, 4, false, 0},
        {"a flow of 0 is valued", 0.04, 0, true, avecTerminale - 100 / std::pow(1 + k, 3)},
    };
    cashFlows();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        HLitRecherche("DIVSOC", "CODSOC", kSociete);
        DIVSOC.setReal(divsoc::TauxBase, c.base);
        HModifie("DIVSOC");
        for (int j = 1; j <= 5; ++j) {
            // The cases share one database, so the previous case's forecasts are removed first.
            // Should the search land on a later year of the same company, that row is deleted
            // early but written again at its own turn.
            HLitRecherche("EVASOC", "CLEEVA", kSociete + std::to_string(2023 + j));
            if (!HEnDehors() && EVASOC.text(evasoc::CODSOC) == kSociete)
                HSupprime("EVASOC");
            // Year 3 of the zero-flow case gives 100 - 0 - 25 - 75 = 0. Its row exists, which is
            // what sets it apart from a missing year.
            if (j != c.sansLigne)
                prevision(2023 + j, c.fluxNul && j == 3 ? 100 : 200, c.fluxNul && j == 3 ? 0 : 100, 25,
                          c.fluxNul && j == 3 ? 75 : 50);
        }
        CalculeCashFlows();
        std::vector<std::string> v(16);
        DecoupeCaractere(ligne("EV5"), v, ",", 16);
        // Field 5, counted from 0, is the company value, written without decimals; hence the
        // rounding.
        EXPECT_EQ(ChaineEnReel(v[5]), std::round(c.attendu));
    }
}

TEST_F(EvaluationSocieteTest, PerAndGoodwillRowsFromWeightedResults)
{
    parametres(kSociete, "2", 3);
    resultat("40007", 2022, 100);
    resultat("40007", 2023, 200);
    TableauFinancier[kLigneRubriqueResultat].Montant(4) = 1000; // revalued net assets
    CalculeGoodwill();
    CalculeValeurPER();
    // Weights 1 and 2 give (100 + 400) / 3, and after 25 % tax 125. Times the PER of 8 that is 1
    // 000 thousand, 100 euros a share.
    EXPECT_EQ(ligne("EV6"), "      125, 8.00,     1000, 10000,      100,");
    // The expected return on net assets, 1 000 * 4 % = 40, leaves a surplus of 125 - 40 = 85.
    // Discounted at 5 % over three years it is worth 231, and 1 000 + 231 = 1 231 thousand makes
    // 123 euros a share.
    EXPECT_EQ(ligne("EV7"), "      125, 4.00,     1000,       85,3, 5.00,      231,     1231, 10000,      123,");
}

TEST_F(EvaluationSocieteTest, WeightsGoToTheNonZeroYearsInOrder)
{
    struct Cas {
        const char* nom;
        std::array<double, 3> resultats;
        double attendu;
    };
    // Zero years are skipped and the weights 1, 2, 3 close up over the rest, the divisor being the
    // sum of the weights used. For {100, 200, 0} that is 500 * 0.75 / 3 = 125; with no year left
    // the result is 0, not a division by zero.
    const Cas cas[] = {
        {"three years", {100, 200, 300}, (100 + 400 + 900) * 0.75 / 6},
        {"N-2 zero", {0, 100, 200}, (100 + 400) * 0.75 / 3},
        {"N alone", {0, 0, 200}, 150},
        {"N zero", {100, 200, 0}, (100 + 400) * 0.75 / 3},
        {"none", {0, 0, 0}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_DOUBLE_EQ(ResultatPondere(c.resultats, 0.25), c.attendu);
    }
}

TEST_F(EvaluationSocieteTest, GoodwillDurationInYears)
{
    struct Cas {
        int16_t stockee;
        int annees;
    };
    // Stored 1 and 2 are codes for 3 and 7 years, while 3 and 5 count as years themselves. Zero
    // and negative values give no goodwill.
    const Cas cas[] = {{0, 0}, {-1, 0}, {1, 3}, {2, 7}, {3, 3}, {5, 5}};
    resultat("40007", 2023, 200); // S = 150, SP = 150 - 1000 * 4 % = 110
    TableauFinancier[kLigneRubriqueResultat].Montant(4) = 1000;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.stockee);
        parametres(kSociete, "2", c.stockee);
        CalculeGoodwill();
        std::vector<std::string> v(16);
        DecoupeCaractere(ligne("EV7"), v, ",", 16);
        double goodwill = 0;
        for (int i = 1; i <= c.annees; ++i)
            goodwill += 110 / std::pow(1.05, i);
        EXPECT_EQ(v[4], std::to_string(c.annees));
        EXPECT_EQ(ChaineEnReel(v[6]), std::round(goodwill));
        EXPECT_EQ(ChaineEnReel(v[7]), std::round(1000 + goodwill)); // net assets alone without years
    }
}

TEST_F(EvaluationSocieteTest, NetAssetRowsWithTheirTotalsPerShare)
{
    NbLignesTableau = 2;
    TableauFinancier[1].Code = "77101";
    TableauFinancier[1].Libelle = "Terrains, constructions";
    TableauFinancier[1].Montant(1) = 1000;
    // The decimals check that the row shows rounded amounts, here 2 000.
    TableauFinancier[1].Montant(3) = 2000.4;
    TableauFinancier[1].Montant(4) = 2500;
    TableauFinancier[2].Code = "77301";
    TableauFinancier[2].Libelle = "Dettes";
    TableauFinancier[2].Montant(3) = 500;
    LigneFinanciere& total = TableauFinancier[kLigneRubriqueResultat];
    total.Montant(1) = 10000;
    total.Montant(3) = 20000;
    total.Montant(4) = 2000000;
    UniteMontant = 1;
    CalculeActifNet();
    // The label's comma would shift every later value of the row.
    EXPECT_EQ(ligne("EV1", 1), "77101,Terrains; constructions,  1000,      ,  2000,  2500,");
    EXPECT_EQ(ligne("EV1", 2), "77301,Dettes,      ,      ,   500,      ,");
    // The total line carries number 99999 and follows each total with its value per share: 10 000,
    // 20 000 and 2 000 000 over 10 000 shares give 1, 2 and 200.
    EXPECT_EQ(ligne("EV1", 99999), "77999,Actif Net, 10000,        1,      ,         , 20000,        2,2000000,      200,");

    // An empty table writes the total line alone; a nominal under 1 still
    // gives shares (250 000 here).
    societe(kAutre, 100000, 0.4);
    CodeSocieteCourante = kAutre;
    NbLignesTableau = 0;
    // Column 4 keeps its 2 000 000 from the first run, which over 250 000 shares gives the 8
    // expected below.
    total.Montant(1) = 250000;
    total.Montant(3) = 500000;
    CalculeActifNet();
    EXPECT_EQ(lignes("EV1"), 1);
    EXPECT_EQ(ligne("EV1", 99999, kAutre),
              "77999,Actif Net,250000,        1,      ,         ,500000,        2,2000000,        8,");
}

TEST_F(EvaluationSocieteTest, NoShareWithoutNominal)
{
    societe(kAutre, 100000, 0);
    parametres(kAutre, "1");
    CodeSocieteCourante = kAutre;
    ligneFinance(FINANCES, "19002", 2023, 50000, 0, 0, kAutre);
    CalculeValeurRendement();
    // A nominal of 0 leaves the share count and the value per share blank, but the yield value,
    // which needs neither, is still written.
    EXPECT_EQ(ligne("EV2", 0, kAutre), "    50000, 5.00,  1000000,      ,         ,");
}

TEST_F(EvaluationSocieteTest, ARunForAnotherCompanyRemovesTheRowsOfTheFirst)
{
    resultat("40007", 2023, 80000);
    CalculeValeurProductivite();
    // Proves the first row existed, as its absence after the second run would otherwise show
    // nothing.
    ASSERT_NE(ligne("EV3"), "<none>");
    societe(kAutre, 100000, 10);
    parametres(kAutre, "1");
    CodeSocieteCourante = kAutre;
    CalculeValeurProductivite();
    EXPECT_EQ(ligne("EV3"), "<none>");
    EXPECT_EQ(ligne("EV3", 0, kAutre), "         , 5.00,         , 10000,         ,");
    EXPECT_EQ(lignes("EV3"), 1);
}

// The next company's parameters are never taken for the open company's.
TEST_F(EvaluationSocieteTest, WithoutParametersEveryRateIsZero)
{
    // This code sorts just before "01000001", whose parameters SetUp stored, so a search for the
    // missing row has that company's row as its next neighbour.
    societe("01000000", 100000, 10);
    CodeSocieteCourante = "01000000";
    ligneFinance(FINANCES, "19002", 2023, 50000, 0, 0, "01000000");
    CalculeValeurRendement();
    // The row is still written: the dividend and the share count do not depend on the parameters,
    // while the rate and the values derived from it stay blank.
    EXPECT_EQ(ligne("EV2", 0, "01000000"), "    50000,     ,         , 10000,         ,");
    EXPECT_EQ(commandes({"Erreur,"}),
              std::vector<std::string>{"Erreur,Vous n'avez pas saisi les paramètres de l'étude !"});
}

} // namespace
