/*
 * Checks the descriptors that the balance sheet, income statement, working capital and liquidity
 * charts leave in the grapher's command file. The figures come either from TableauFinancier,
 * written directly by a test, or from records added by resultat and finance, which
 * ValeursFondsRoulement or ValeursLiquidite must turn into chart values before the chart call.
 * descripteur parses the command file and section picks one kind of line from it, so both describe
 * the latest chart drawn. A command that draws nothing stands in for the grapher, except in the
 * last test, which runs the built program and loads its metafile.
 */
#include "studies/GraphesFinanciers.h"

#include "platform/chart/Metafile.h"
#include "print/GrapheurTestSupport.h"
#include "print/ThemeCouleur.h"
#include "print/Tgraphe.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/TableauxFinanciers.h"
#include "studies/TamponsGraphiques.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class GraphesFinanciersTest : public GrapheurTest {
protected:
    void SetUp() override
    {
        GrapheurTest::SetUp();
        // /bin/true exits with success and draws nothing, so a test can judge the command file
        // without the built program.
        setGrapherProgram("/bin/true");
        CodeSocieteCourante = "01000001";
        // The study years fix the columns that the tests pass: 2021 goes with column 1, 2022 with
        // column 2 and 2023 with column 3.
        AnneeDebutEtude = 2021;
        AnneeFinEtude = 2023;
        UniteMontant = 1;
        // Allocated ahead of the clear below and of what the tests write; TearDown releases the
        // tables before the base fixture goes.
        AlloueTablesFinancieres();
        TableauFinancier.clear();
        ReinitialiseThemeCouleurs();
    }
    void TearDown() override
    {
        LibereTablesFinancieres();
        ReinitialiseThemeCouleurs();
        GrapheurTest::TearDown();
    }

    // The descriptor lines as the command file holds them: section=content.
    std::vector<std::string> descripteur() const
    {
        std::vector<std::string> lues;
        std::string erreur;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; a parse error is reported and the test goes on.
        EXPECT_TRUE(LitCommandesGrapheur(readBytes(fichierCommandes()), lues, erreur)) << erreur;
        return lues;
    }

    // The contents of one section, in order.
    std::vector<std::string> section(const std::string& nom) const
    {
        std::vector<std::string> gardees;
        // The equals sign is part of the prefix, so a section whose name merely begins with nom is
        // not taken. The order of the file is kept, as the tests index into the result.
        for (const std::string& l : descripteur())
            if (l.rfind(nom + "=", 0) == 0)
                gardees.push_back(l.substr(nom.size() + 1));
        return gardees;
    }

    // Adds one record under the current company, so CodeSocieteCourante must be set before the
    // call. The record is cleared first, otherwise fields of the previous one would be written
    // again.
    static void resultat(const std::string& rubrique, int annee, double montant)
    {
        RESULTAT.clear();
        RESULTAT.setText(resultat::CODSOC, CodeSocieteCourante);
        RESULTAT.setText(resultat::RUBRIQUE, rubrique);
        RESULTAT.setText(resultat::ANNEE, std::to_string(annee));
        RESULTAT.setReal(resultat::MONTANT, montant);
        HAjoute("RESULTAT");
    }
    static void finance(const std::string& rubrique, int annee, double net, double amortissement = 0)
    {
        FINANCES.clear();
        FINANCES.setText(finances::CODSOC, CodeSocieteCourante);
        FINANCES.setText(finances::RUBRIQUE, rubrique);
        FINANCES.setText(finances::ANNEE, std::to_string(annee));
        FINANCES.setReal(finances::MONTANT, net);
        FINANCES.setReal(finances::AMORTISSEMENT, amortissement);
        HAjoute("FINANCES");
    }

    using V = std::vector<std::string>;
};

TEST_F(GraphesFinanciersTest, BalanceSheetDescriptor)
{
    // Rows 1 to 6 feed the first bar from series 6 down to series 1, and rows 8 to 14 the last bar
    // from series 13 down to series 7. Row 1 thus gives "#6 5", row 6 gives "#1 7" from 7.4, row 8
    // gives "#13 -13" from -12.6, and row 14 gives "#7 3".
    TableauFinancier[1].Montant(2) = 5;
    TableauFinancier[6].Montant(2) = 7.4;
    TableauFinancier[8].Montant(2) = -12.6;
    TableauFinancier[14].Montant(2) = 3;
    TableauFinancier[8].Montant(1) = 999; // another column
    GrapheBilan("1x", 2, 2022);
    const V lues = descripteur();
    ASSERT_EQ(lues.size(), 86u);
    EXPECT_EQ(lues[0], "#PARAMETRES=IMPRIMESANSVOIR=1");
    EXPECT_EQ(lues[1], "#PARAMETRES=NOMGRAPHE=" + RepertoireTravail + "BIL2022");
    const V valeurs = section("#VALEURS");
    // Three bars of 13 values, one value per series: indexes 0 to 12 are the first bar, 13 to 25
    // the blank one between, 26 to 38 the last. A bar's values need not follow the numeric order
    // of the series.
    ASSERT_EQ(valeurs.size(), 39u);
    EXPECT_EQ(V(valeurs.begin(), valeurs.begin() + 7), (V{"#6 5", "#5 0", "#4 0", "#3 0", "#2 0", "#1 7", "#13 0"}));
    EXPECT_EQ(valeurs[13], "#1 0");
    EXPECT_EQ(valeurs[25], "#13 0");
    EXPECT_EQ(V(valeurs.begin() + 32, valeurs.end()),
              (V{"#13 -13", "#12 0", "#11 0", "#10 0", "#9 0", "#8 0", "#7 3"}));
    const V couleurs = section("#COULEURS");
    ASSERT_EQ(couleurs.size(), 13u);
    EXPECT_EQ(couleurs[0], "#6 " + CouleursGraphe[1]);
    EXPECT_EQ(couleurs[12], "#7 " + CouleursGraphe[8]);
    EXPECT_EQ(section("#ETIQUETTES"), (V{"Actif", " ", "Passif"}));
    EXPECT_EQ(section("#SERIES").size(), 13u);
    EXPECT_EQ(lues.back(), "#LEGENDES=3");
}

TEST_F(GraphesFinanciersTest, IncomeStatementBarsFollowTheStoredProduction)
{
    struct Cas {
        const char* nom;
        double stockee;
        size_t lignes;
        V fin; // the values after the loss
    };
    // Ten series per bar, and index 26 is series 7 of the third bar. A stored production of zero
    // or more stays in that bar as series 10, which makes 30 values. A negative one adds a fourth
    // bar and so ten more lines: for -40, series 10 shows 40 above a base of 170 in series 9,
    // which is 10 + 200 - 40.
    const Cas cas[] = {
        {"negative", -40, 74u, {"#7 10", "#8 200", "#9 0", "#10 0", "#1 0", "#2 0", "#3 0", "#4 0", "#5 0", "#6 0", "#7 0", "#8 0", "#9 170", "#10 40"}},
        {"zero", 0, 64u, {"#7 10", "#8 200", "#9 0", "#10 0"}},
        {"positive", 30, 64u, {"#7 10", "#8 200", "#9 0", "#10 30"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The same four cells are rewritten on each pass, so nothing of the previous case remains
        // in the chart.
        TableauFinancier[8].Montant(1) = 10;
        TableauFinancier[9].Montant(1) = 200;
        TableauFinancier[10].Montant(1) = c.stockee;
        TableauFinancier[6].Montant(1) = 15;
        GrapheCompteResultat("1", 1, 2021);
        EXPECT_EQ(descripteur().size(), c.lignes);
        const V valeurs = section("#VALEURS");
        EXPECT_EQ(valeurs[0], "#1 15");
        EXPECT_EQ(V(valeurs.begin() + 26, valeurs.end()), c.fin);
        EXPECT_EQ(section("#ETIQUETTES"), (V{"Charges", " ", "Produits", " "}));
    }
    // Reads the descriptor of the last case, since the command file still holds it after the loop.
    EXPECT_EQ(section("#PARAMETRES")[1], "NOMGRAPHE=" + RepertoireTravail + "RES2021");
}

TEST_F(GraphesFinanciersTest, ColoursWithAndWithoutTheTheme)
{
    // No theme loaded: the element numbers; series 9 of the income chart and
    // the bases of the functional chart stay "15" whatever the switch.
    StyleImpression2015 = false;
    GrapheCompteResultat("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"),
              (V{"#1 7", "#2 9", "#3 12", "#4 14", "#5 13", "#6 10", "#7 5", "#8 11", "#9 15", "#10 2"}));
    GrapheFondsRoulement("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"), (V{"#1 2", "#2 10", "#3 7", "#4 3", "#5 11", "#6 15", "#7 12", "#8 14"}));
    GrapheLiquidite("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"), (V{"#1 2", "#3 3", "#2 10", "#4 11", "#5 15", "#6 12"}));

    // Each theme slot gets a text that tells its own number, so an expected "$C6" shows which slot
    // a series took and not merely that it is coloured.
    for (int n = 1; n <= 12; ++n)
        ThemeCouleur.CouleursGraphiques[static_cast<size_t>(n)] = "C" + std::to_string(n);
    StyleImpression2015 = true;
    GrapheCompteResultat("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"), (V{"#1 $C6", "#2 $C5", "#3 $C4", "#4 $C3", "#5 $C2", "#6 $C1", "#7 $C9", "#8 $C8", "#9 15", "#10 $C7"}));
    GrapheFondsRoulement("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"),
              (V{"#1 $C2", "#2 $C4", "#3 $C5", "#4 $C1", "#5 $C3", "#6 15", "#7 $C6", "#8 $C7"}));
    GrapheLiquidite("1", 1, 2021);
    EXPECT_EQ(section("#COULEURS"), (V{"#1 $C2", "#3 $C1", "#2 $C4", "#4 $C3", "#5 15", "#6 $C5"}));
    // The switch is global and would otherwise carry over into later tests. The checks above are
    // EXPECTs, which do not leave the test on failure, so this line is still reached.
    StyleImpression2015 = false;
}

// A member of the fixture is built before SetUp and destroyed after TearDown, so the folder is
// there for the whole time in which records are written and read.
class FondsRoulementTest : public GraphesFinanciersTest {
protected:
    DataFolder donnees;
};

TEST_F(FondsRoulementTest, WorkingCapitalNeedAndTreasury)
{
    struct Cas {
        const char* nom;
        double B, A, D, C, N;
        V valeurs; // the 32 values of column 3
    };
    // With treasury T = (D - B) - N, a positive T is taken off A in the first bar and a negative
    // one off C in the last, so both bars keep the same height. Surplus: T = 150 - 120 = 30, hence
    // 270 = 300 - 30 and 800 on both sides. Deficit: T = 150 - 200 = -50, hence 100 = 150 - 50
    // beside an overdraft of 50. A + B must equal C + D in a new case for this to hold.
    const Cas cas[] = {
        {"surplus", 500, 300, 650, 150, 120, {"#1 270", "#1 0", "#1 0", "#1 0", "#2 0", "#2 0", "#2 0", "#2 150", "#3 30", "#3 0", "#3 0", "#3 0", "#4 500", "#4 0", "#4 0", "#4 0", "#5 0", "#5 0", "#5 0", "#5 650", "#6 0", "#6 150", "#6 150", "#6 0", "#7 0", "#7 120", "#7 0", "#7 0", "#8 0", "#8 0", "#8 150", "#8 0"}},
        {"deficit", 500, 300, 650, 150, 200, {"#1 300", "#1 0", "#1 0", "#1 0", "#2 0", "#2 0", "#2 0", "#2 100", "#3 0", "#3 0", "#3 0", "#3 50", "#4 500", "#4 0", "#4 0", "#4 0", "#5 0", "#5 0", "#5 0", "#5 650", "#6 0", "#6 150", "#6 150", "#6 0", "#7 0", "#7 200", "#7 0", "#7 0", "#8 0", "#8 0", "#8 150", "#8 0"}},
        {"negative need", 500, 300, 650, 150, -20, {"#1 130", "#1 0", "#1 0", "#1 0", "#2 0", "#2 0", "#2 0", "#2 150", "#3 170", "#3 0", "#3 0", "#3 0", "#4 500", "#4 0", "#4 0", "#4 0", "#5 0", "#5 0", "#5 0", "#5 650", "#6 0", "#6 130", "#6 150", "#6 0", "#7 0", "#7 20", "#7 0", "#7 0", "#8 0", "#8 0", "#8 150", "#8 0"}},
        // Resources below the stable uses: a deficit, the bar |D - B|.
        {"negative working capital", 700, 300, 500, 500, 120, {"#1 300", "#1 0", "#1 0", "#1 0", "#2 0", "#2 0", "#2 0", "#2 180", "#3 0", "#3 0", "#3 0", "#3 320", "#4 700", "#4 0", "#4 0", "#4 0", "#5 0", "#5 0", "#5 0", "#5 500", "#6 0", "#6 300", "#6 300", "#6 0", "#7 0", "#7 120", "#7 0", "#7 0", "#8 0", "#8 0", "#8 200", "#8 0"}},
    };
    int societe = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh company for each case, because the helpers add records and the amounts of an
        // earlier case would still be found under the same code.
        CodeSocieteCourante = "0100000" + std::to_string(++societe);
        resultat("41000", 2023, c.B);
        resultat("42000", 2023, c.A);
        resultat("43000", 2023, c.D);
        resultat("44000", 2023, c.C);
        finance("14001", 2023, c.N);
        // Must come before the chart call: it works out the values from the records that the chart
        // then draws.
        ValeursFondsRoulement("1");
        GrapheFondsRoulement("1", 3, 2023);
        EXPECT_EQ(descripteur().size(), 63u);
        EXPECT_EQ(section("#VALEURS"), c.valeurs);
        EXPECT_EQ(section("#ETIQUETTES"), (V{" ACTIF", " BFR", " F R", " PASSIF"}));
    }
}

TEST_F(FondsRoulementTest, LiquidityKeepsTheSignsAndTheFunctionalChartDropsThem)
{
    resultat("46000", 2023, 80);
    resultat("48000", 2023, 100);
    resultat("45000", 2023, -30);
    resultat("41000", 2022, -40);
    // This chart has three labels, so a text put in the fourth place must still be there
    // afterwards.
    FixeLibelleGraphe(4, "gardé");
    ValeursLiquidite("1");
    GrapheLiquidite("1", 3, 2023);
    EXPECT_EQ(descripteur().size(), 46u);
    EXPECT_EQ(section("#PARAMETRES")[1], "NOMGRAPHE=" + RepertoireTravail + "LIQ2023");
    // Six series of three values. Series 6 shows 20 = 100 - 80 in the middle bar, resting on the
    // 80 of series 5, and the -30 of rubric 45000 keeps its sign.
    EXPECT_EQ(section("#VALEURS"), (V{"#1 80", "#1 0", "#1 0", "#2 0", "#2 0", "#2 100", "#3 -30", "#3 0", "#3 0", "#4 0", "#4 0", "#4 0", "#5 0", "#5 80", "#5 0", "#6 0", "#6 20", "#6 0"}));
    EXPECT_EQ(section("#ETIQUETTES"), (V{" ACTIF", " FR Fin.", " PASSIF"}));
    EXPECT_EQ(LibelleGraphe(4), "gardé");

    ValeursFondsRoulement("1");
    GrapheFondsRoulement("1", 2, 2022);
    EXPECT_EQ(section("#PARAMETRES")[2], "NOMGRAPHE=" + RepertoireTravail + "FONC2022");
    // Three series of four values come first, so index 12 is the first bar of series 4; the -40
    // recorded for 2022 appears there as 40.
    EXPECT_EQ(section("#VALEURS")[12], "#4 40");
}

// Each chart, as the grapher reads its descriptor, labels its bars with its
// own labels: the "#LEGENDES=3" that ends the balance-sheet and liquidity
// charts turned their first into « 3 ».
TEST_F(FondsRoulementTest, TheGrapherKeepsEveryBarLabel)
{
    resultat("46000", 2023, 80);
    resultat("48000", 2023, 100);
    // Row 10 receives 100, a positive stored production, so the income statement has three bars
    // for its four labels.
    for (int l = 1; l <= 14; ++l)
        TableauFinancier[l].Montant(3) = 10 * l;
    struct Cas {
        const char* nom;
        std::function<void()> trace;
    };
    // The last two cases compute their values inside the call, since those charts draw from the
    // records and not from the rows filled above.
    const Cas cas[] = {
        {"balance sheet", [] { GrapheBilan("1", 3, 2023); }},
        {"income statement", [] { GrapheCompteResultat("1", 3, 2023); }},
        {"working capital",
         [] {
             ValeursFondsRoulement("1");
             GrapheFondsRoulement("1", 3, 2023);
         }},
        {"liquidity",
         [] {
             ValeursLiquidite("1");
             GrapheLiquidite("1", 3, 2023);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.trace();
        Tgraphe t(13);
        ASSERT_FALSE(t.ConstruitGraphe(descripteur()).vide());
        // A label past the last bar (the income statement's fourth) is none.
        const V envoyees = section("#ETIQUETTES");
        V etiquettes;
        for (const PointGraphique& p : t.graphique().series[0].points)
            etiquettes.push_back(p.etiquette);
        // Stops the test before the next line would step past the end of envoyees when more labels
        // come back than were sent.
        ASSERT_LE(etiquettes.size(), envoyees.size());
        EXPECT_EQ(etiquettes, V(envoyees.begin(), envoyees.begin() + static_cast<std::ptrdiff_t>(etiquettes.size())));
        // Without a minimum, a chart with no points would pass, as an empty list matches the start
        // of any other.
        EXPECT_GE(etiquettes.size(), 3u);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The whole channel: the 13 series of the balance sheet drawn by the grapher
// into a metafile.
TEST_F(GraphesFinanciersTest, BalanceSheetMetafileThroughTheGrapher)
{
    const char* programme = std::getenv("IFCSOCIAL_BIN");
    if (!programme || !fs::exists(programme))
        GTEST_SKIP() << "IFCSOCIAL_BIN is not set to the built program";
    // Replaces the command set by SetUp, so that the chart call really produces the metafile
    // loaded below.
    setGrapherProgram(programme);
    for (int l = 1; l <= 14; ++l)
        TableauFinancier[l].Montant(1) = 10 * l;
    GrapheBilan("1", 1, 2021);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(MetafileWindows::valide(MetafileWindows::charge(dir.path() / "BIL2021.WMF").octets()));
}

} // namespace
