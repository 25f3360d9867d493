/*
 * Checks the retirement report for all employees of one category, from database rows to laid-out
 * pages. Each test adds people, contracts and rates, sets CategorieCourante, runs
 * ImpRetraiteSalaries and then sorts the variables before reading them. Plain names hold the
 * existing situation, names in "RS" the one with the recommended contracts, and names in "83" the
 * article 83 section; table cells also carry a row number. The last test draws the report from
 * those values and checks its layout.
 */
#include "ifc/IFCTestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "print/Trtf_parseur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "studies/RetraiteSalaries.h"

#include <array>
#include <string>
#include <vector>

namespace pg = platform::page;

namespace {

const std::string kPrefixe = "20260101000001";

// SetUp leaves the category unset and adds no employee: a test must provide both before it runs
// the preparation.
class RetraiteSalariesTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        IFCTest::TearDown();
    }

    // A contract row: yearly contribution, amounts 1 to 6, rate-and-option code.
    static void contrat(const std::string& personne, const std::string& rubrique, float cotisation,
                        const std::array<float, 6>& montants, const std::string& code)
    {
        // Unlike an update, this adds a row on every call with the same sequence "001", so a test
        // calls it once per person and contract.
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::CODCLI, personne);
        RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, cotisation);
        for (int i = 1; i <= 6; ++i)
            RETSURCO.setReal(retsurco::VALEURS, montants[static_cast<size_t>(i - 1)], i);
        RETSURCO.setText(retsurco::CODETAUXOPTION, code);
        ajoute("RETSURCO");
    }

    // The article 83 rates (total, employer share) on the ceiling and tranches A to C.
    static void tauxArticle83(const std::string& categorie, const std::array<std::array<float, 2>, 4>& taux)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kSociete);
        CHARSOC.setText(charsoc::Situation, "S");
        CHARSOC.setText(charsoc::CATEGORIE, categorie);
        // The order follows the first index of taux; item 1 of each field is the total rate and
        // item 2 the employer's share.
        const std::array<int, 4> champs = {charsoc::ART83_PSS, charsoc::ART83_TA, charsoc::ART83_TB, charsoc::ART83_TC};
        for (size_t i = 0; i < 4; ++i) {
            CHARSOC.setReal(champs[i], taux[i][0], 1);
            CHARSOC.setReal(champs[i], taux[i][1], 2);
        }
        ajoute("CHARSOC");
    }

    // Rank 0 reads a plain name such as NOMBRE; a positive rank appends the row number to reach a
    // table cell, as in COL4 for employee 2.
    static std::string valeur(const std::string& nom, int rang = 0)
    {
        return LitVariableCode(kPrefixe, rang > 0 ? nom + rowNumber(rang) : nom);
    }
    static std::string montant(double m) { return FormatMontant(false, m); }

    // Every name written under the prefix.
    static std::vector<std::string> noms()
    {
        // A stored line is prefix, name, "=", value. The cut is made at the first "=", so a value
        // containing one does no harm.
        std::vector<std::string> v;
        for (const std::string& l : LignesVariables())
            if (l.rfind(kPrefixe, 0) == 0)
                v.push_back(l.substr(kPrefixe.size(), l.find('=') - kPrefixe.size()));
        return v;
    }
    // Used mostly to prove that a whole section is missing, which reading names one by one could
    // not do. The comparison respects case.
    static bool unNomCommencePar(const std::string& debut)
    {
        for (const std::string& n : noms())
            if (n.rfind(debut, 0) == 0)
                return true;
        return false;
    }
};

// Three non-cadres (and a cadre left out): the existing contracts, then the
// recommended ones.
TEST_F(RetraiteSalariesTest, ExistingAndRecommendedContractsByEmployee)
{
    ajoutePersonne({.code = "N1", .nom = "ALPHA", .categorie = "3"});
    ajoutePersonne({.code = "N2", .nom = "BRAVO", .categorie = "3"});
    ajoutePersonne({.code = "N3", .nom = "CHARLIE", .prenom = "  Anne   Marie ", .categorie = "3"});
    // This cadre precedes the others by name and by code, so including her row would shift every
    // rank checked below as well as the count.
    ajoutePersonne({.code = "C1", .nom = "AAA", .categorie = "1"});
    // Capital only: no article 82 pension in either section.
    contrat("N1", "82001", 0, {0, 500, 100, 0, 0, 0}, "00");
    // The same, and a recommended option 5 (60 % reversion) of 1000.
    contrat("N2", "82001", 0, {0, 500, 100, 0, 0, 0}, "00");
    contrat("N2", "82002", 0, {0, 0, 0, 0, 1000, 0}, "05");
    // Articles 83 and 39, and pensions computed by the schemes.
    contrat("N3", "83001", 0, {0, 300, 30, 0, 0, 0}, "04");
    // For an existing contract with an option other than 0, the second amount is the pension and
    // the third the reversion: 300 and 30 for article 83, 200 and 20 here.
    contrat("N3", "39001", 0, {0, 200, 20, 0, 0, 0}, "04");
    contrat("N3", "83002", 0, {0, 0, 400, 0, 0, 0}, "03");
    PROFCLI.clear();
    PROFCLI.setText(profcli::CODCLI, "N3");
    PROFCLI.setText(profcli::CODSOC, kSociete);
    PROFCLI.setText(profcli::CODPROF, "03000");
    PROFCLI.setReal(profcli::RetraiteBase, 1000, 1);
    PROFCLI.setReal(profcli::RetraiteBase, 500, 2);
    PROFCLI.setReal(profcli::RBDECOTE, 100);
    PROFCLI.setReal(profcli::RBMAJOR, 50);
    PROFCLI.setReal(profcli::RetraiteComplA, 200, 1);
    PROFCLI.setReal(profcli::RetraiteComplA, 100, 2);
    PROFCLI.setReal(profcli::RetraiteComplB, 40, 2);
    PROFCLI.setReal(profcli::RC2DECOTE, 10);
    PROFCLI.setReal(profcli::ReversionBase, 80, 2);
    // Only item 2 of ReversionBase counts in the result; 999 is a value that would show up at once
    // in COL7 if item 1 were added.
    PROFCLI.setReal(profcli::ReversionBase, 999, 1);
    ajoute("PROFCLI");
    CategorieCourante = "3";

    ImpRetraiteSalaries(kPrefixe);
    std::vector<std::string> requetes;
    PremiereImpression();
    for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
        requetes.push_back(l);
    EXPECT_EQ(requetes, std::vector<std::string>{"IWPIMRETG," + kPrefixe});
    TrieVariables();

    EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");
    EXPECT_EQ(valeur("LIGNE1"), "L'estimation de la retraite des salariés non cadres de la société SOCIETE TEST est la suivante :");
    EXPECT_EQ(valeur("NOMBRE"), "3");
    EXPECT_EQ(valeur("RSNOMBRE"), "3");
    EXPECT_EQ(valeur("TYPESAL"), "Retraite des non cadres");
    EXPECT_EQ(valeur("COL1", 3), "CHARLIE Anne Marie");

    // N1: option "0" leaves the article 82 column empty in both sections.
    EXPECT_EQ(valeur("COL4", 1), "");
    EXPECT_EQ(valeur("RSCOL4", 1), "");
    // N2: the recommended option 5 adds its annuity and 60 % of it.
    EXPECT_EQ(valeur("COL4", 2), "");
    EXPECT_EQ(valeur("RSCOL4", 2), montant(1000));
    // The 60 % applies although the row's sixth amount is 0, so here the rate does not come from
    // the contract.
    EXPECT_EQ(valeur("RSCOL7", 2), montant(600));
    // N3: S = 1000 + 500 - 100 + 50, C = 200 + 100 + 40 - 10, R = 80.
    EXPECT_EQ(valeur("COL2", 3), montant(1450));
    EXPECT_EQ(valeur("COL3", 3), montant(330));
    EXPECT_EQ(valeur("COL5", 3), montant(500)); // article 83 and article 39
    EXPECT_EQ(valeur("COL6", 3), montant(1450 + 330 + 300)); // without article 39
    // The reversion total does include article 39's 20, while COL6 leaves out its pension of 200:
    // 80 + 30 + 20 = 130.
    EXPECT_EQ(valeur("COL7", 3), montant(80 + 30 + 20));
    // Recommended article 83, option 3 (full reversion) of 400; no article 39.
    EXPECT_EQ(valeur("RSCOL5", 3), montant(700));
    // The 700 is the existing 300 plus the recommended 400: 1450 + 330 + 700 = 2480.
    EXPECT_EQ(valeur("RSCOL6", 3), montant(1450 + 330 + 700));
    // Article 39's reversion of 20 is gone from this section: 80 + 30 + 400 = 510.
    EXPECT_EQ(valeur("RSCOL7", 3), montant(80 + 30 + 400));

    // No simulated article 83 rates: no article 83 section.
    EXPECT_FALSE(unNomCommencePar("83"));
}

// The "*" marks the annuity of the chosen option. Code "35" shows annuities 4 to 6, marks the
// fifth and adds 60 % of it, 50 * 0.6 = 30, in 83COL6. Code "01" shows 1 to 3, marks the first and
// leaves 83COL6 empty.
TEST_F(RetraiteSalariesTest, Article83RatesOptionsAndTotals)
{
    ajoutePersonne({.code = "N1", .nom = "ALPHA", .categorie = "2"});
    ajoutePersonne({.code = "N2", .nom = "BRAVO", .categorie = "2"});
    ajoutePersonne({.code = "N3", .nom = "CHARLIE", .categorie = "2"});
    tauxArticle83("2", {{{0, 0}, {0.02f, 0.012f}, {0.03f, 0.018f}, {0, 0}}});
    contrat("N1", "83002", 1200, {10, 20, 30, 40, 50, 60}, "35");
    contrat("N2", "83002", 800, {10, 20, 30, 40, 50, 60}, "01");
    // Options above "6" count as none; codes above "90" show annuities 1 and 3.
    contrat("N3", "83002", 0, {10, 20, 30, 40, 50, 60}, "97");
    SOCIETE.setReal(societe::TAUXIS, 0.25f);
    HModifie("SOCIETE");
    CategorieCourante = "2";

    ImpRetraiteSalaries(kPrefixe);
    TrieVariables();
    EXPECT_EQ(valeur("83NOMBRE"), "3");
    EXPECT_EQ(valeur("83LIGNE21"), "");
    EXPECT_EQ(valeur("83LIGNE22"), "2,00 % sur la tranche A");
    EXPECT_EQ(valeur("83LIGNE23"), "3,00 % sur la tranche B");
    // The employer pays 0.012 + 0.018 out of 0.02 + 0.03, which is 60 %.
    EXPECT_EQ(valeur("83LIGNE3"), "La cotisation est financée à 60,00 % par l'entreprise.");
    EXPECT_EQ(valeur("83LIGNE1"), "Au titre de l'article 83, la société SOCIETE TEST décide, pour les salariés "
                                  "article 36, d'une cotisation supplémentaire de :");
    struct Ligne {
        int rang;
        std::array<std::string, 5> colonnes; // 83COL2 to 83COL6
    };
    const std::vector<Ligne> lignes = {
        {1, {montant(1200), "40", "50*", "60", "30"}},
        {2, {montant(800), "10*", "20", "30", ""}},
        {3, {"", "10", "20", "30", ""}},
    };
    for (const Ligne& l : lignes) {
        SCOPED_TRACE(l.rang);
        for (int c = 2; c <= 6; ++c)
            EXPECT_EQ(valeur("83COL" + std::to_string(c), l.rang), l.colonnes[static_cast<size_t>(c - 2)]) << c;
    }
    EXPECT_EQ(valeur("83Total"), montant(2000));
    EXPECT_EQ(valeur("83LIGNE6"), "Le total des cotisations s'élève à " + FormatMontant(true, 2000) + " pour l'année.");
    // The cost is what remains of the contributions after tax relief at TAUXIS: 2000 * (1 - 0.25)
    // = 1500.
    EXPECT_EQ(valeur("83LIGNE7"), "Sur la base d'une imposition à 25,00 %, le coût de revient de cette garantie "
                                  "s'élève donc annuellement à "
                  + FormatMontant(true, 1500) + ".");
    EXPECT_EQ(valeur("83TYPESAL"), "Retraite des article 36");
}

// Rates held as singles that make exactly 1 % are not above 1 %, whatever
// their split: no financing line (summed as singles, 0.2 % + 0.8 % and 9
// other two-band splits were a trifle above); a hundredth of a percent more
// is above it.
TEST_F(RetraiteSalariesTest, RatesOfOnePercentAreNotAboveIt)
{
    ajoutePersonne({.code = "N1", .nom = "ALPHA", .categorie = "2"});
    CategorieCourante = "2";
    // Each call starts from an empty store and a single CHARSOC row, so the rates of earlier calls
    // cannot add up. The variables stay in place after it returns, which lets the test read other
    // lines of the last call.
    const auto financement = [&](const std::array<std::array<float, 2>, 4>& taux) {
        LibereVariables();
        InitVariables();
        for (HLitPremier("CHARSOC", "CODCHAR"); !HEnDehors(); HLitPremier("CHARSOC", "CODCHAR"))
            HSupprime("CHARSOC");
        tauxArticle83("2", taux);
        ImpRetraiteSalaries(kPrefixe);
        TrieVariables();
        return valeur("83LIGNE3");
    };
    for (int k = 1; k <= 99; ++k) {
        SCOPED_TRACE(k);
        // The two rates are built from whole hundredths of a percent that add up to 100: k = 20
        // gives 0.002 and 0.008. The 99 splits thus cover the different roundings of a nominal 1
        // %.
        const float a = static_cast<float>(k) / 10000, b = static_cast<float>(100 - k) / 10000;
        EXPECT_EQ(financement({{{0, 0}, {a, a / 2}, {b, b / 2}, {0, 0}}}), "");
    }
    EXPECT_EQ(financement({{{0.002f, 0.001f}, {0.008f, 0.004f}, {0, 0}, {0, 0}}}), "");
    // The rate lines do not depend on the 1 % limit: this one is written although the financing
    // line is not.
    EXPECT_EQ(valeur("83LIGNE21"), "0,20 % sur le plafond S.S.");
    // The total is 1.01 %, and 0.0051 / 0.0101 rounds to 50,50 %.
    EXPECT_EQ(financement({{{0, 0}, {0.0051f, 0.0051f}, {0.005f, 0}, {0, 0}}}),
              "La cotisation est financée à 50,50 % par l'entreprise.");
}

// Two opposite cases. Category 1 has rates but no employee: its article 83 section exists with a
// count of 0 and no opening line. Category 3 has an employee but total rates of 0: its section is
// left out, even though an employer share of 0.01 is stored.
TEST_F(RetraiteSalariesTest, EmptyCategoryAndRatesAtZero)
{
    ajoutePersonne({.code = "N1", .nom = "ALPHA", .categorie = "3"});
    tauxArticle83("1", {{{0.05f, 0.05f}, {0, 0}, {0, 0}, {0, 0}}});
    tauxArticle83("3", {{{0, 0.01f}, {0, 0}, {0, 0}, {0, 0}}});

    CategorieCourante = "1";
    ImpRetraiteSalaries(kPrefixe);
    TrieVariables();
    EXPECT_EQ(valeur("NOMBRE"), "0");
    EXPECT_FALSE(unNomCommencePar("COL"));
    EXPECT_EQ(valeur("83NOMBRE"), "0");
    EXPECT_EQ(valeur("83Total"), "");
    EXPECT_FALSE(unNomCommencePar("83LIGNE1"));
    EXPECT_FALSE(valeur("83LIGNE7").empty());
    // Without this release the "83" names of the first run would remain and the last check would
    // fail.
    LibereVariables();

    // Four total rates at 0: no article 83 section.
    InitVariables();
    CategorieCourante = "3";
    ImpRetraiteSalaries(kPrefixe);
    TrieVariables();
    EXPECT_EQ(valeur("NOMBRE"), "1");
    EXPECT_FALSE(unNomCommencePar("83"));
}

// The report of those values, printed: nothing over a page's footer or off
// the page, in both print styles.
TEST_F(RetraiteSalariesTest, TheReportOfTheValuesStaysWithinThePages)
{
    // Adding 100 gives every name three digits, so NOM101 to NOM130 have the same order as text
    // and as numbers. Thirty rows are enough to spread the report over several pages.
    for (int i = 1; i <= 30; ++i)
        ajoutePersonne({.code = "N" + std::to_string(i), .nom = "NOM" + std::to_string(100 + i), .categorie = "1"});
    tauxArticle83("1", {{{0.01f, 0.01f}, {0.02f, 0.012f}, {0.03f, 0.018f}, {0.04f, 0.02f}}});
    for (int i = 1; i <= 30; ++i)
        contrat("N" + std::to_string(i), "83002", 1000.0f * static_cast<float>(i), {10, 20, 30, 40, 50, 60}, "05");
    CategorieCourante = "1";
    InstalleImpressionsAudit();
    for (bool style2015 : {true, false}) {
        SCOPED_TRACE(style2015);
        // The style is a global read by the printing code, so it is set before the report is drawn
        // and put back to true after the loop for the tests that follow.
        StyleImpression2015 = style2015;
        LibereVariables();
        InitVariables();
        ImpRetraiteSalaries(kPrefixe);
        TrieVariables();
        Trtf_parseur rtf;
        TRenduImpressions rendu(rtf);
        pg::PageRecorder apercu;
        rendu.ConstruitListePages(apercu);
        const pg::RecordedDocument d = apercu.takeDocument();
        // Makes sure the report really runs over several pages; a nearly empty one would pass the
        // layout check without testing any page break.
        EXPECT_GT(d.pages.size(), 3u);
        const std::vector<pg::LayoutFault> fautes = pg::layoutFaults(d);
        EXPECT_TRUE(fautes.empty()) << pg::describeFaults(fautes);
    }
    StyleImpression2015 = true;
}

} // namespace
