#include "studies/DocumentFinances.h"

#include "services/dossier/ShellTestSupport.h"

#include "platform/ini/IniFile.h"
#include "print/Grapheur.h"
#include "print/Tgraphe.h"
#include "print/ThemeCouleur.h"
#include "services/BoiteMessage.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"
#include "services/dossier/Interfa.h"
#include "studies/DocumentsEtude.h"
#include "studies/GraphesFinanciers.h"
#include "studies/TableauxFinanciers.h"

#include <functional>
#include <map>

#include <iterator>
#include <string>
#include <vector>

namespace sections_finances_test {

const std::string kSociete = "01000001";
const std::string kPrefixe = "20260101000021";

// Studies of one to three years ending 2023: whether columns 3 and 4 are filled.
struct Etude {
    int premiere;
    bool col3, col4;
};
const Etude kEtudes[] = {{2023, false, false}, {2022, true, false}, {2021, true, true}};

// The open company closing 2023 in its buffer, a study of 2021 to 2023 in
// euros, and an empty value store.
class SectionsFinancesTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeSocieteCourante = kSociete;
        RepertoireTravail = "C:\\TRAVAIL\\";
        LibelleUnite = "€";
        etude(2021, 2023);
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        LibelleUnite = "€";
        DossierShellTest::TearDown();
    }

    // Study years premiere to derniere, the study period of the company; its
    // financial year, the last one, plays no part.
    static void etude(int premiere, int derniere)
    {
        AnneeDebutEtude = static_cast<int16_t>(premiere);
        AnneeFinEtude = static_cast<int16_t>(derniere);
        SOCIETE.setText(societe::DebutEtude, std::to_string(premiere) + "0101");
        SOCIETE.setText(societe::FinEtude, std::to_string(derniere) + "1231");
        SOCIETE.setText(societe::DATEDEB, std::to_string(derniere) + "0101");
        SOCIETE.setText(societe::DATEFIN, std::to_string(derniere) + "1231");
    }
    static void videResultat()
    {
        for (HLitRecherche("RESULTAT", "CODCLEF17", ""); !HEnDehors(); HLitRecherche("RESULTAT", "CODCLEF17", ""))
            HSupprime("RESULTAT");
    }
    static void nouveauStore()
    {
        LibereVariables();
        InitVariables();
    }
    static void ligne(const std::string& rubrique, int annee, double montant, const std::string& libelle = "",
                      const std::string& societe = kSociete)
    {
        RESULTAT.clear();
        RESULTAT.setText(resultat::CODSOC, societe);
        RESULTAT.setText(resultat::RUBRIQUE, rubrique);
        RESULTAT.setText(resultat::ANNEE, std::to_string(annee));
        RESULTAT.setText(resultat::LIBELLE, libelle);
        RESULTAT.setReal(resultat::MONTANT, montant);
        ajoute(RESULTAT);
    }
    // A rubric with an amount for each of the years given: montant + year - 2000.
    static void rubrique(const std::string& code, const std::string& libelle, double montant,
                         std::initializer_list<int> annees = {2021, 2022, 2023})
    {
        for (int a : annees)
            ligne(code, a, montant + (a - 2000), libelle);
    }
    static std::string lit(const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(kPrefixe, nom);
    }
    static bool ecrit(const std::string& nom)
    {
        for (const std::string& l : LignesVariables())
            if (l.rfind(kPrefixe + nom + "=", 0) == 0)
                return true;
        return false;
    }
    // The value of every name written under the prefix that begins with `debut`.
    static std::vector<std::string> noms(const std::string& debut)
    {
        std::vector<std::string> v;
        for (const std::string& l : LignesVariables())
            if (l.rfind(kPrefixe + debut, 0) == 0)
                v.push_back(l.substr(kPrefixe.size()));
        return v;
    }
};

// Five rubrics and the result over studies of one to three years: one row
// each, the result row without label, "SIGNB" one past it; the columns of
// the years before Y only when the study holds them.
TEST_F(SectionsFinancesTest, ManagementBalancesRowsAndYearColumns)
{
    for (const Etude& c : kEtudes) {
        SCOPED_TRACE(c.premiere);
        nouveauStore();
        etude(c.premiere, 2023);
        for (int r = 1; r <= 5; ++r)
            rubrique("3900" + std::to_string(r), "Solde " + std::to_string(r), r * 1000.0);
        rubrique("39999", "Résultat", 9000);
        PrepareSIG(kPrefixe);
        EXPECT_EQ(lit("SIGCOL02"), "2023");
        EXPECT_EQ(ecrit("SIGCOL03"), c.col3);
        EXPECT_EQ(ecrit("SIGCOL04"), c.col4);
        if (c.col4) {
            EXPECT_EQ(lit("SIGCOL03") + "," + lit("SIGCOL04"), "2022,2021");
        }
        for (int q = 1; q <= 6; ++q) {
            SCOPED_TRACE(q);
            const std::string n = std::to_string(q);
            const std::string base = std::to_string(q == 6 ? 9 : q);
            EXPECT_EQ(lit("SIGCOL1" + n), q == 6 ? "" : "Solde " + n);
            EXPECT_EQ(ecrit("SIGCOL1" + n), q != 6);
            EXPECT_EQ(lit("SIGCOL2" + n), base + " 023");
            EXPECT_EQ(ecrit("SIGCOL3" + n), c.col3);
            EXPECT_EQ(ecrit("SIGCOL4" + n), c.col4);
            if (c.col4) {
                EXPECT_EQ(lit("SIGCOL3" + n) + "|" + lit("SIGCOL4" + n), base + " 022|" + base + " 021");
            }
        }
        EXPECT_EQ(lit("SIGNB"), "7");
        EXPECT_FALSE(ecrit("SIGCOL17"));
        EXPECT_TRUE(lit("SIGLG3").rfind("Les soldes intermédiaires de gestion permettent", 0) == 0);
        videResultat();
    }
}

// A rubric without a closing-year row keeps a row of its own (its label and
// older amounts are not overwritten by the next rubric); the result row
// follows; rows before the start year, of another company or another group
// are not read; an amount below 0.5 prints empty.
TEST_F(SectionsFinancesTest, ManagementBalancesRubricWithoutClosingYear)
{
    rubrique("39001", "Production", 100);
    rubrique("39002", "Marge", 200, {2021, 2022});
    ligne("39003", 2023, 0.4, "Valeur ajoutée");
    ligne("39003", 2020, 777, "Valeur ajoutée"); // before the fiscal period
    ligne("39999", 2022, 50);
    ligne("39004", 2023, 888, "Autre société", "02000002");
    rubrique("40001", "Facteurs", 300);
    PrepareSIG(kPrefixe);
    EXPECT_EQ(noms("SIGCOL1"), (std::vector<std::string>{"SIGCOL11=Production", "SIGCOL12=Marge", "SIGCOL13=Valeur ajoutée"}));
    EXPECT_FALSE(ecrit("SIGCOL22"));
    EXPECT_EQ(lit("SIGCOL32") + "|" + lit("SIGCOL42"), "222|221");
    EXPECT_TRUE(ecrit("SIGCOL23"));
    EXPECT_EQ(lit("SIGCOL23"), "");
    EXPECT_FALSE(ecrit("SIGCOL43"));
    EXPECT_EQ(lit("SIGCOL34"), "50");
    EXPECT_EQ(lit("SIGNB"), "5");
    for (const std::string& v : noms("SIG"))
        EXPECT_TRUE(v.find("777") == std::string::npos && v.find("888") == std::string::npos && v.find("Facteurs") == std::string::npos)
            << v;

    // Factor cost: its own sentence and group; no rows at all: NB 1.
    nouveauStore();
    PrepareSIGCoutsFacteurs(kPrefixe);
    EXPECT_EQ(lit("SIG1COL11"), "Facteurs");
    EXPECT_EQ(lit("SIG1NB"), "2");
    EXPECT_FALSE(ecrit("SIG1LG2"));
    EXPECT_TRUE(lit("SIG1LG1").rfind("Les soldes intermédiaires de gestion aux coûts des facteurs", 0) == 0);
    videResultat();
    nouveauStore();
    PrepareSIG(kPrefixe);
    EXPECT_EQ(lit("SIGNB"), "1");
    EXPECT_EQ(noms("SIGCOL").size(), 3u); // the headings of 2023, 2022, 2021
}

// Assets: heading rubric "41000" as a title, the others indented, totals of
// the heading rubrics only; liabilities of group "43": titles by capitals.
TEST_F(SectionsFinancesTest, FunctionalTablesTitlesAndTotals)
{
    rubrique("41000", "EMPLOIS STABLES", 1000);
    rubrique("41001", "Immobilisations", 600);
    rubrique("41002", "Autres emplois", 400);
    rubrique("42000", "ACTIF CIRCULANT", 5000);
    rubrique("43000", "Ressources propres", 2000);
    rubrique("43100", "DETTES A LONG TERME", 7000);
    rubrique("44000", "DETTES CIRCULANTES", 300);
    PrepareBilanFonctionnelActif(kPrefixe);
    PrepareBilanFonctionnelPassif(kPrefixe);
    EXPECT_EQ(lit("AFLLG2"), "Il présente les ressources de l'entreprise et les emplois qui en sont faits. Il met "
                             "en évidence les cycles : investissement, financement et exploitation.");
    EXPECT_EQ(lit("AFLCOL21") + "," + lit("AFLCOL31") + "," + lit("AFLCOL41"), "2023,2022,2021");
    EXPECT_EQ(lit("AFLCOL12") + "|" + lit("AFLTITRE2"), "EMPLOIS STABLES|G");
    EXPECT_EQ(lit("AFLCOL13"), "     Immobilisations");
    EXPECT_EQ(lit("AFLCOL14"), "     Autres emplois");
    EXPECT_FALSE(ecrit("AFLTITRE3") || ecrit("AFLTITRE4"));
    EXPECT_EQ(lit("AFLCOL15") + "|" + lit("AFLTITRE5"), "ACTIF CIRCULANT|G");
    EXPECT_EQ(lit("AFLCOL22") + "|" + lit("AFLCOL32") + "|" + lit("AFLCOL42"), "1 023|1 022|1 021");
    EXPECT_EQ(lit("AFLCOL16"), "Total actif");
    EXPECT_EQ(lit("AFLCOL26") + "|" + lit("AFLCOL36") + "|" + lit("AFLCOL46"), "6 046|6 044|6 042");
    EXPECT_EQ(lit("AFLNB"), "5");

    EXPECT_FALSE(ecrit("PFLLG1"));
    EXPECT_EQ(lit("PFLCOL12"), "     Ressources propres");
    EXPECT_FALSE(ecrit("PFLTITRE2"));
    EXPECT_EQ(lit("PFLCOL13") + "|" + lit("PFLTITRE3"), "DETTES A LONG TERME|G");
    EXPECT_EQ(lit("PFLCOL14") + "|" + lit("PFLTITRE4"), "DETTES CIRCULANTES|G");
    EXPECT_EQ(lit("PFLCOL15"), "Total passif");
    EXPECT_EQ(lit("PFLCOL25"), "2 346"); // 43000 and 44000, not 43100
    EXPECT_EQ(lit("PFLNB"), "4");
}

// Studies of one to three years: table columns and the charts page follow
// the same years; a rubric without closing-year row keeps its own row; empty
// groups give the total row 2.
TEST_F(SectionsFinancesTest, FunctionalYearsChartsAndEmptyGroups)
{
    for (const Etude& c : kEtudes) {
        SCOPED_TRACE(c.premiere);
        nouveauStore();
        etude(c.premiere, 2023);
        rubrique("41000", "EMPLOIS", 100);
        rubrique("41001", "Ancien", 10, {2021, 2022});
        rubrique("42000", "CIRCULANT", 200);
        PrepareBilanFonctionnelActif(kPrefixe);
        PrepareGraphiquesFonctionnels(kPrefixe);
        EXPECT_EQ(ecrit("AFLCOL31"), c.col3);
        EXPECT_EQ(ecrit("AFLCOL41"), c.col4);
        EXPECT_EQ(lit("AFLCOL13"), "     Ancien");
        EXPECT_FALSE(ecrit("AFLCOL23"));
        EXPECT_EQ(ecrit("AFLCOL33"), c.col3);
        EXPECT_EQ(lit("AFLCOL14"), "CIRCULANT");
        EXPECT_EQ(lit("AFLCOL15"), "Total actif");
        EXPECT_EQ(ecrit("AFLCOL35"), c.col3);
        EXPECT_EQ(lit("AFLCOL25"), "346");
        EXPECT_EQ(lit("AFLNB"), "4");
        EXPECT_EQ(lit("HFTGPH1") + "|" + lit("HFTTIR1"), "C:\\TRAVAIL\\FONC2023.WMF|2023");
        EXPECT_EQ(ecrit("HFTGPH2"), c.col3);
        EXPECT_EQ(ecrit("HFTGPH3"), c.col4);
        if (c.col4) {
            EXPECT_EQ(lit("HFTGPH3") + "|" + lit("HFTTIR3"), "C:\\TRAVAIL\\FONC2021.WMF|2021");
            EXPECT_EQ(lit("HFTTIR2"), "2022");
        }
        EXPECT_EQ(lit("HFTLIG1"), "Bilan fonctionnel (en €)");
        EXPECT_EQ(lit("HFTNB2") + "|" + lit("HFTLIBE1") + "|" + lit("HFTLIBE7"), "7|Emplois Stables|Fonds de roulement");
        videResultat();
    }
    nouveauStore();
    PrepareBilanFonctionnelPassif(kPrefixe);
    EXPECT_EQ(lit("PFLCOL12"), "Total passif");
    EXPECT_EQ(lit("PFLCOL22"), "");
    EXPECT_EQ(lit("PFLNB"), "1");
}

// Liquidity: a title row, an empty row after a heading rubric, an empty row
// before a label in capitals and between the groups; rows on three digits.
TEST_F(SectionsFinancesTest, LiquidityTableRows)
{
    rubrique("45000", "ACTIF A MOINS D'UN AN", 1000);
    rubrique("45001", "Stocks", 300);
    rubrique("45002", "Créances", 700);
    rubrique("45100", "DISPONIBLE", 50);
    rubrique("45101", "Banque", 50);
    rubrique("46000", "ACTIF A PLUS D'UN AN", 4000);
    PrepareBilanLiquiditeActif(kPrefixe);
    EXPECT_FALSE(ecrit("ALQLG1"));
    EXPECT_EQ(lit("ALQCOL11"), "Actif");
    EXPECT_EQ(lit("ALQCOL21"), "2023");
    EXPECT_EQ(lit("ALQCOL1002") + "|" + lit("ALQTTR002"), "ACTIF A MOINS D'UN AN|OK");
    EXPECT_EQ(lit("ALQCOL2002"), "1 023");
    EXPECT_TRUE(noms("ALQCOL1003").empty() && noms("ALQCOL2003").empty());
    EXPECT_EQ(lit("ALQCOL1004"), "     Stocks");
    EXPECT_EQ(lit("ALQCOL1005"), "     Créances");
    EXPECT_TRUE(noms("ALQCOL1006").empty());
    EXPECT_EQ(lit("ALQCOL1007") + "|" + lit("ALQGRAS007"), "DISPONIBLE|G");
    EXPECT_FALSE(ecrit("ALQTTR007"));
    EXPECT_EQ(lit("ALQCOL1008"), "     Banque"); // after a non-heading title: no empty row
    EXPECT_TRUE(noms("ALQCOL1009").empty());
    EXPECT_EQ(lit("ALQCOL1010") + "|" + lit("ALQTTR010"), "ACTIF A PLUS D'UN AN|OK");
    EXPECT_EQ(lit("ALQNB"), "10");
    EXPECT_EQ(lit("ALQCOL1011"), "TOTAL ACTIF");
    EXPECT_EQ(lit("ALQCOL2011") + "|" + lit("ALQCOL3011") + "|" + lit("ALQCOL4011"), "5 046|5 044|5 042");
    EXPECT_EQ(lit("ALQLG3"), "Les actifs du bilan liquidités sont classés par ordre de liquidité croissante.");

    // Empty groups: the row between them is counted.
    LibelleUnite = "K€";
    PrepareBilanLiquiditePassif(kPrefixe);
    PrepareGraphiquesLiquidite(kPrefixe);
    EXPECT_EQ(lit("PLDLG1"), "(en K€)");
    EXPECT_EQ(lit("PLDCOL11"), "Passif");
    EXPECT_EQ(lit("PLDCOL1003"), "TOTAL PASSIF");
    EXPECT_EQ(lit("PLDNB"), "2");
    EXPECT_EQ(lit("PLDLG3"), "Les passifs du bilan liquidités sont classés par ordre d'exigibilité croissante.");
    EXPECT_EQ(lit("HLQLIG1"), "Bilan liquidités (en K€)");
    EXPECT_EQ(lit("HLQGPH3"), "C:\\TRAVAIL\\LIQ2021.WMF");
    EXPECT_EQ(lit("HLQNB2") + "|" + lit("HLQLIBE1"), "5|Actif à moins d'1 an");
    LibelleUnite = "€";
    nouveauStore();
    PrepareGraphiquesLiquidite(kPrefixe);
    EXPECT_EQ(lit("HLQLIG1"), "Bilan liquidités (en €)");
}

// Key figures: the three tables, their counts, amount formats and the unit line.
TEST_F(SectionsFinancesTest, KeyFigures)
{
    ligne("49001", 2023, 1234567.4);
    ligne("49001", 2022, 0.4);
    ligne("49001", 2021, -2500);
    ligne("49006", 2023, 42);
    PrepareChiffresCles(kPrefixe);
    EXPECT_FALSE(ecrit("CFCLG1"));
    EXPECT_EQ(lit("CFCCOL12") + "," + lit("CFCCOL13") + "," + lit("CFCCOL14"), "2023,2022,2021");
    EXPECT_EQ(lit("CFCCOL11002") + "|" + lit("CFCCOL12002"), "Fonds de roulement|1 234 567");
    EXPECT_TRUE(ecrit("CFCCOL13002"));
    EXPECT_EQ(lit("CFCCOL13002"), "");
    EXPECT_EQ(lit("CFCCOL14002"), "-2 500");
    EXPECT_EQ(lit("CFCCOL11004"), "Trésorerie");
    EXPECT_FALSE(ecrit("CFCCOL12004")); // no row: no figure, the label all the same
    EXPECT_EQ(lit("CFCCOL21003"), "Fonds de roulement financier");
    EXPECT_EQ(lit("CFCCOL31002") + "|" + lit("CFCCOL32002"), "C.A.F.|42");
    EXPECT_EQ(lit("CFCNB1") + lit("CFCNB2") + lit("CFCNB3") + lit("CFCNB0"), "4323");
    EXPECT_FALSE(ecrit("CFCCOL11001"));
    EXPECT_EQ(lit("CFCLG52"), "La capacité d'autofinancement met en évidence les ressources dont dispose "
                              "l'entreprise pour financer ses emplois.");
    nouveauStore();
    LibelleUnite = "K€";
    PrepareChiffresCles(kPrefixe);
    EXPECT_EQ(lit("CFCLG1"), "(en K€)");
}

// Ratios: names on rows 3k - 1 with "OK", formulas after, an empty row
// between; two decimals as stored, empty when nil to four decimals.
TEST_F(SectionsFinancesTest, RatioSections)
{
    struct Cas {
        double valeur;
        const char* texte;
    };
    const Cas cas[] = {{0.25, "0,25"}, {1.5, "1,50"}, {-0.1, "-0,10"}, {0.004, "0,00"}, {0.00004, ""}};
    for (size_t i = 0; i < std::size(cas); ++i)
        ligne("5200" + std::to_string(2 * i + 1), 2023, cas[i].valeur);
    ligne("52001", 2022, 3);
    PrepareRatiosLiquidite(kPrefixe);
    for (size_t i = 0; i < std::size(cas); ++i) {
        const std::string r = rowNumber(static_cast<int>(3 * i + 2));
        SCOPED_TRACE(r);
        EXPECT_EQ(lit("RLTCOL12" + r), cas[i].texte);
        EXPECT_EQ(lit("RLTTTR" + r), "OK");
    }
    EXPECT_EQ(lit("RLTCOL13002"), "3,00");
    EXPECT_EQ(lit("RLTCOL11002") + "|" + lit("RLTCOL11003"), "Liquidité générale|Actif à - d'1 an/Dettes à - d'1 an");
    EXPECT_EQ(lit("RLTCOL11011"), "Solvabilité");
    EXPECT_EQ(lit("RLTCOL11029") + "|" + lit("RLTTTR029"), "Intensité capitalistique|OK");
    EXPECT_EQ(lit("RLTCOL11030"), "Valeurs immobilisées/Actif");
    for (int r = 4; r <= 28; r += 3)
        EXPECT_TRUE(noms("RLTCOL11" + rowNumber(r)).empty() && noms("RLTTTR" + rowNumber(r)).empty()) << r;
    EXPECT_EQ(lit("RLTNB1") + "," + lit("RLTNB0"), "30,1");
    EXPECT_FALSE(ecrit("RLTLG1"));

    PrepareRatiosFonctionnels(kPrefixe);
    PrepareRatiosExploitation(kPrefixe);
    EXPECT_EQ(lit("RFTNB1") + "," + lit("RETNB1"), "9,21");
    EXPECT_EQ(lit("RFTCOL11008"), "Taux d'endettement");
    EXPECT_EQ(lit("RETCOL11020"), "Efficacité du facteur travail");
    EXPECT_EQ(lit("RETCOL11021"), "Charges de personnel/V.A.");
}

// One- and two-year studies: the headings and figures of Y and, for two
// years, Y - 1; never Y - 2.
TEST_F(SectionsFinancesTest, KeyFiguresAndRatiosFollowTheStudyYears)
{
    for (int a : {2021, 2022, 2023}) {
        ligne("49004", a, a);
        ligne("50001", a, a / 1000.0);
    }
    for (int premiere : {2023, 2022}) {
        SCOPED_TRACE(premiere);
        nouveauStore();
        etude(premiere, 2023);
        PrepareChiffresCles(kPrefixe);
        PrepareRatiosFonctionnels(kPrefixe);
        EXPECT_EQ(lit("CFCCOL22002") + "|" + lit("RFTCOL12002"), "2 023|2,02");
        EXPECT_EQ(lit("RFTCOL12"), "2023");
        for (const char* nom : {"CFCCOL23", "CFCCOL23002", "RFTCOL13", "RFTCOL13002"})
            EXPECT_EQ(ecrit(nom), premiere == 2022) << nom;
        for (const char* nom : {"CFCCOL24", "CFCCOL24002", "RFTCOL14", "RFTCOL14002"})
            EXPECT_FALSE(ecrit(nom)) << nom;
    }
}

// The legends and the charts drawn in the same run, without theme and after
// the theme is loaded with the 2015 styles off and on.
class LegendesFinancesTest : public SectionsFinancesTest {
protected:
    void SetUp() override
    {
        SectionsFinancesTest::SetUp();
        RepertoireTravail = travail.path().string() + "/";
        setGrapherProgram("/bin/true");
        setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 1; });
        AlloueTablesFinancieres();
        ReinitialiseThemeCouleurs();
    }
    void TearDown() override
    {
        ReinitialiseThemeCouleurs();
        StyleImpression2015 = false;
        LibereTablesFinancieres();
        setMessageBoxResponder({});
        setGrapherProgram({});
        SectionsFinancesTest::TearDown();
    }

    // The colour of each series in the "#COULEURS" lines of the chart `trace` draws.
    std::map<int, std::string> couleursDescripteur(const std::function<void()>& trace) const
    {
        trace();
        std::vector<std::string> lignes;
        std::string erreur;
        EXPECT_TRUE(LitCommandesGrapheur(readBytes(travail.path() / "fichier1.txt"), lignes, erreur)) << erreur;
        std::map<int, std::string> couleurs;
        for (const std::string& l : lignes)
            if (l.rfind("#COULEURS=#", 0) == 0) {
                const size_t blanc = l.find(' ');
                couleurs[std::stoi(l.substr(11, blanc - 11))] = l.substr(blanc + 1);
            }
        return couleurs;
    }
    // Legend entry k's colour against the colour of its series in the chart.
    void compare(const std::string& nom, const std::vector<int>& series, const std::map<int, std::string>& chart)
    {
        for (size_t k = 1; k <= series.size(); ++k) {
            SCOPED_TRACE(nom + std::to_string(k));
            const std::string legende = lit(nom + std::to_string(k));
            ASSERT_EQ(legende.size(), 7u) << legende;
            ASSERT_TRUE(chart.count(series[k - 1]));
            EXPECT_EQ(CouleurDescripteur(legende), CouleurDescripteur(chart.at(series[k - 1])))
                << legende << " / " << chart.at(series[k - 1]);
        }
    }

    TempDir travail;
};

TEST_F(LegendesFinancesTest, LegendColoursAreThoseOfTheChartSeries)
{
    OPTIMP.clear();
    OPTIMP.setText(optimp::MOTCLEF, "EBILAN1");
    OPTIMP.setText(optimp::SELECTION, "O");
    ajoute(OPTIMP);
    OPTIMP.setText(optimp::MOTCLEF, "ECPTERESULT1");
    ajoute(OPTIMP);
    AjouteLigneInterfa("BIL" + kSociete, "", 0, 0, "2023,2023,");
    AjouteLigneInterfa("CPR" + kSociete, "", 0, 0, "2023,2023,");
    for (int l = 1; l <= 12; ++l)
        AjouteLigneInterfa("CPR" + kSociete, "", l, 0, "R,L," + std::string(l == 6 ? "100" : "0") + ",");
    IniFile reglages(travail.path() / "sys.vek");
    for (int etat = 0; etat < 3; ++etat) {
        SCOPED_TRACE(etat == 0 ? "no theme" : etat == 1 ? "theme, classic styles"
                                                        : "theme, 2015 styles");
        if (etat > 0)
            ChargeThemeCouleurs(CodeDistributeur, reglages);
        StyleImpression2015 = etat == 2;
        nouveauStore();
        PrepareBilan(kPrefixe);
        PrepareCompteResultat(kPrefixe);
        PrepareGraphiquesFonctionnels(kPrefixe);
        PrepareGraphiquesLiquidite(kPrefixe);
        compare("1FBIGRCOL", {6, 5, 4, 3, 2, 1, 13, 12, 11, 10, 9, 8, 7},
                couleursDescripteur([] { GrapheBilan("1", 3, 2023); }));
        compare("1CRSCOUL", {6, 5, 4, 3, 2, 1, 10, 8, 7},
                couleursDescripteur([] { GrapheCompteResultat("1", 3, 2023); }));
        compare("HFTCOUL", {4, 1, 5, 2, 3, 7, 8}, couleursDescripteur([] { GrapheFondsRoulement("1", 3, 2023); }));
        compare("HLQCOUL", {1, 3, 4, 2, 6}, couleursDescripteur([] { GrapheLiquidite("1", 3, 2023); }));
    }
}

} // namespace sections_finances_test
