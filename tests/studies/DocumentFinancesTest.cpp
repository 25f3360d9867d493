#include "studies/DocumentFinances.h"

#include "services/dossier/ShellTestSupport.h"

#include "print/ThemeCouleur.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/Interfa.h"
#include "studies/DocumentsEtude.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kSociete = "01000001";
const std::string kPrefixe = "20260101000014";

class DocumentFinancesTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeSocieteCourante = kSociete;
        RepertoireTravail = "C:\\TRAVAIL\\";
        StyleImpression2015 = false;
        LibelleUnite = "€";
        grapheAvant_ = CouleursGraphe;
        themeAvant_ = ThemeCouleur;
        for (int i = 0; i < 16; ++i)
            CouleursGraphe[static_cast<size_t>(i)] = std::to_string(i);
        ajouteSociete(kSociete, "  SOCIETE   TEST ");
        societe("20230101", "20231231");
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        LibelleUnite = "€";
        StyleImpression2015 = false;
        CouleursGraphe = grapheAvant_;
        ThemeCouleur = themeAvant_;
        DossierShellTest::TearDown();
    }

    // The company in its buffer, as the audit driver leaves it: its study
    // period (its financial year, the last one, plays no part).
    static void societe(const std::string& debut, const std::string& fin)
    {
        SOCIETE.setText(societe::DebutEtude, debut);
        SOCIETE.setText(societe::FinEtude, fin);
        SOCIETE.setText(societe::DATEDEB, "20251001");
        SOCIETE.setText(societe::DATEFIN, "20260930");
    }
    static void vide(const std::string& table, const std::string& cle)
    {
        for (HLitRecherche(table, cle, ""); !HEnDehors(); HLitRecherche(table, cle, ""))
            HSupprime(table);
    }
    static bool finit(const std::string& texte, const std::string& fin)
    {
        return texte.size() >= fin.size() && texte.compare(texte.size() - fin.size(), fin.size(), fin) == 0;
    }
    static void option(const std::string& motClef, const std::string& drapeau)
    {
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, motClef);
        OPTIMP.setText(optimp::SELECTION, drapeau);
        ajoute(OPTIMP);
    }
    static void unite(const std::string& code)
    {
        DIVSOC.clear();
        DIVSOC.setText(divsoc::CODSOC, kSociete);
        DIVSOC.setText(divsoc::UniteMontant, code);
        ajoute(DIVSOC);
    }
    // The rows of "BIL"/"CPR" for the years premiere to derniere: `lignes`
    // data rows whose amount of year y is montant(ligne, y), written as the
    // statement writer does (three amounts at least, blanks outside the study).
    template <typename Montant>
    static void releve(const std::string& racine, int premiere, int derniere, int lignes, Montant montant)
    {
        const std::string cle = racine + kSociete;
        AjouteLigneInterfa(cle, "", 0, 0, std::to_string(premiere) + "," + std::to_string(derniere) + ",");
        const int colonnes = std::max(3, derniere - premiere + 1);
        for (int l = 1; l <= lignes; ++l) {
            std::string texte = "R" + std::to_string(l) + ",LIBELLE " + std::to_string(l) + ",";
            for (int c = 0; c < colonnes; ++c) {
                const int annee = premiere + c;
                const double v = annee <= derniere ? montant(l, annee) : 0;
                texte += v == 0 ? std::string("      ,") : std::to_string(static_cast<long long>(v)) + ",";
            }
            AjouteLigneInterfa(cle, "", l, 0, texte);
        }
    }
    // An income statement of one year with the given profit and loss.
    static void resultat(int annee, double benefice, double perte)
    {
        releve("CPR", annee, annee, 12, [&](int l, int) { return l == 6 ? benefice : l == 11 ? perte
                                                                                             : l * 10.0; });
    }

    static std::string lit(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }
    // Whether a value of that name was written at all.
    static bool ecrit(const std::string& nom, const std::string& prefixe = kPrefixe)
    {
        for (const std::string& l : LignesVariables())
            if (l.rfind(prefixe + nom + "=", 0) == 0)
                return true;
        return false;
    }
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
            v.push_back(l);
        return v;
    }
    static size_t nombreValeurs() { return LignesVariables().size(); }

    std::array<std::string, 16> grapheAvant_;
    TThemeCouleur2015 themeAvant_;
};

constexpr const char* kOptions[] = {"EBILAN", "ECPTERESULT", "ESIG", "ESIG1", "EBILANFONCTA",
                                    "EBILANFONCTP", "EBILANFONCTG", "EBILANLIQA", "EBILANLIQP", "EBILANLIQG",
                                    "ECHIFFRESCLE", "ERATIOSL", "ERATIOSF", "ERATIOSE"};

// The chapter selection from the options: each flag read from its own row; a
// keyword without its own row (even when another keyword follows it in key
// order) reads "N" and its section is not prepared. A ticked balance sheet or
// income statement gives each year position the flag of its own year option,
// so that the report prints the years ticked and no empty one. Without any
// chapter ticked nothing is queued nor written.
TEST_F(DocumentFinancesTest, SelectionTakesEachOptionFromItsOwnRow)
{
    struct Cas {
        const char* nom;
        std::map<std::string, std::string> options;
        const char* selection;
    };
    std::map<std::string, std::string> seulBilan, aucune, sig1Seule;
    for (const char* o : kOptions) {
        seulBilan[o] = "N";
        aucune[o] = "N";
        sig1Seule[o] = "N";
    }
    seulBilan["EBILAN"] = "O";
    std::map<std::string, std::string> annees = seulBilan;
    annees["EBILAN1"] = "O";
    annees["EBILAN2"] = "N";
    annees["EBILAN3"] = "O";
    annees["ECPTERESULT2"] = "O"; // the statement itself is not ticked
    sig1Seule.erase("ESIG");
    sig1Seule["ESIG1"] = "O";
    const Cas cas[] = {
        {"bilan without year", seulBilan, ""},
        {"bilan years 1 and 3", annees, "O,O,O,O,N,O,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,O"},
        {"aucune", aucune, ""},
        {"sig1", sig1Seule, "O,O,O,N,N,N,N,N,N,N,O,N,N,N,N,N,N,N,N,N,N,O"},
        {"aucune ligne", {}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vide("OPTIMP", "MOTCLEF");
        LibereVariables();
        InitVariables();
        for (const auto& [m, d] : c.options)
            option(m, d);
        ImpFinances(kPrefixe);
        const std::string nom = c.nom;
        if (std::string(c.selection).empty()) {
            EXPECT_EQ(requetes(), std::vector<std::string>{});
            EXPECT_EQ(nombreValeurs(), 0u);
            continue;
        }
        EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIMPFIN," + kPrefixe});
        EXPECT_EQ(lit("IWCODE"), c.selection);
        if (nom == "bilan years 1 and 3") {
            EXPECT_EQ(lit("FBIGRNBANNE"), "1"); // no statement rows: the one year 0
        } else if (nom == "sig1") {
            EXPECT_EQ(lit("SIG1NB"), "1");
            EXPECT_FALSE(ecrit("SIGNB"));
        }
    }
}

TEST_F(DocumentFinancesTest, UnitTextFollowsTheStudyParameters)
{
    const std::pair<const char*, const char*> cas[] = {{"2", "K€"}, {"1", "€"}, {"", "€"}, {nullptr, "€"}};
    for (const auto& [code, attendu] : cas) {
        SCOPED_TRACE(code ? code : "no row");
        vide("DIVSOC", "CODSOC");
        LibelleUnite = "K€";
        if (code)
            unite(code);
        ImpFinances(kPrefixe);
        EXPECT_EQ(LibelleUnite, attendu);
    }
}

// A long prefix: the request and every value go under its first 14 characters.
TEST_F(DocumentFinancesTest, LongPrefixIsCutTo14)
{
    option("EBILAN", "O");
    option("EBILAN1", "O");
    releve("BIL", 2023, 2023, 15, [](int l, int) { return l * 100.0; });
    ImpFinances(kPrefixe + "ABCDEF");
    EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIMPFIN," + kPrefixe});
    for (const std::string& l : LignesVariables())
        EXPECT_EQ(l.rfind(kPrefixe, 0), 0u) << l;
    EXPECT_EQ(lit("1FBICOL21"), "100");
}

TEST_F(DocumentFinancesTest, SentencesOfTheChapters)
{
    for (const char* o : {"EBILAN1", "EBILAN2", "ECPTERESULT1", "ECPTERESULT2"})
        option(o, "O");
    releve("BIL", 2022, 2023, 15, [](int l, int a) { return l * 100.0 + a; });
    releve("CPR", 2022, 2023, 12, [](int l, int a) { return l == 11 ? 0 : l == 6 ? (a == 2023 ? 200 : 0)
                                                                                 : l; });
    PrepareBilan(kPrefixe);
    PrepareCompteResultat(kPrefixe);
    EXPECT_EQ(lit("1FBILG1"), "L'inventaire au 31/12/2023 de l'ensemble des actifs et des dettes de l'entreprise "
                              "SOCIETE TEST permet d'établir le bilan suivant :");
    EXPECT_EQ(lit("2FBILG1"), "Au 31/12/2022, le bilan s'établit comme suit : ");
    EXPECT_EQ(lit("1CRSLG3"), "L'étude de l'activité de l'entreprise SOCIETE TEST, à travers le compte de résultat, "
                              "permet de mettre en évidence, pour l'exercice 2023, un résultat net positif de 200 €.");
    EXPECT_EQ(lit("2CRSLG3"), "L'étude de l'activité de l'entreprise SOCIETE TEST, pour l'exercice 2022, met en "
                              "évidence un résultat net égal à zéro.");
    EXPECT_EQ(lit("1CRSLG1"), "Compte de résultat 2023");
    EXPECT_FALSE(ecrit("1CRSLG2"));
    // A blank closing date: an empty sentence, never an earlier one.
    societe("20220101", "        ");
    LibereVariables();
    InitVariables();
    PrepareBilan(kPrefixe);
    EXPECT_TRUE(ecrit("1FBILG1"));
    EXPECT_EQ(lit("1FBILG1"), "");
    EXPECT_EQ(lit("2FBILG1"), "");
}

// Profit, loss and neither: the right-hand rows 4 and 5, legend entries 6 and
// 10 and the end of the sentence.
TEST_F(DocumentFinancesTest, ProfitOrLossChoosesRowsAndLegend)
{
    option("ECPTERESULT1", "O");
    struct Cas {
        double benefice, perte;
        const char* fin;
        bool ligne4, ligne5;
    };
    const Cas cas[] = {{200, 0, "positif de 200 €.", false, true},
                       {0, 1500, "négatif de 1 500 €.", true, false},
                       {0, 0, "égal à zéro.", false, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fin);
        SupprimeLignesInterfa("CPR");
        LibereVariables();
        InitVariables();
        resultat(2023, c.benefice, c.perte);
        PrepareCompteResultat(kPrefixe);
        EXPECT_TRUE(finit(lit("1CRSLG3"), c.fin)) << lit("1CRSLG3");
        EXPECT_EQ(ecrit("1CRSCOL34"), c.ligne4);
        EXPECT_EQ(ecrit("1CRSCOL44"), c.ligne4);
        EXPECT_EQ(ecrit("1CRSCOUL10"), c.ligne4);
        EXPECT_EQ(ecrit("1CRSCOL35"), c.ligne5);
        EXPECT_EQ(ecrit("1CRSLIBE6"), c.ligne5);
        if (c.ligne4) {
            EXPECT_EQ(lit("1CRSCOL34") + "|" + lit("1CRSCOL44"), "Pertes|1 500");
        }
        if (c.ligne5) {
            EXPECT_EQ(lit("1CRSCOL35") + "|" + lit("1CRSCOL45"), "Bénéfice|200");
        }
        // The left-hand column and the totals are always there.
        EXPECT_EQ(lit("1CRSCOL15") + "|" + lit("1CRSCOL25"), "Dotations aux amortissements|10");
        EXPECT_EQ(lit("1CRSCOL46"), "120");
        EXPECT_EQ(lit("1CRSNB") + "," + lit("1CRSNB2"), "5,10");
    }
}

// Studies of one to four years: each ticked position takes its year, the
// amount of that year, and its chart; the last study year is position 1.
TEST_F(DocumentFinancesTest, YearPositionsReadTheirOwnAmounts)
{
    for (const char* o : {"EBILAN1", "EBILAN2", "EBILAN3", "ECPTERESULT1", "ECPTERESULT2", "ECPTERESULT3"})
        option(o, "O");
    auto montant = [](int l, int a) { return l * 1000.0 + (a - 2000); };
    for (int annees = 1; annees <= 4; ++annees) {
        SCOPED_TRACE(annees);
        SupprimeLignesInterfa("BIL");
        SupprimeLignesInterfa("CPR");
        LibereVariables();
        InitVariables();
        const int premiere = 2024 - annees;
        releve("BIL", premiere, 2023, 15, montant);
        releve("CPR", premiere, 2023, 12, montant);
        PrepareBilan(kPrefixe);
        PrepareCompteResultat(kPrefixe);
        const int chapitres = std::min(annees, 3);
        EXPECT_EQ(lit("FBIGRNBANNE"), std::to_string(chapitres));
        EXPECT_EQ(lit("CRSNBANNE"), std::to_string(chapitres));
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(p);
            const std::string d = std::to_string(p);
            const int annee = 2024 - p;
            if (p > chapitres) {
                EXPECT_FALSE(ecrit(d + "FBIANNEE"));
                EXPECT_FALSE(ecrit(d + "CRSLG1"));
                continue;
            }
            const std::string a = std::to_string(annee - 2000);
            EXPECT_EQ(lit(d + "FBIANNEE"), std::to_string(annee));
            EXPECT_EQ(lit(d + "FBICOL21"), "1 0" + a); // row 1
            EXPECT_EQ(lit(d + "FBICOL28"), "7 0" + a); // total assets, row 7
            EXPECT_EQ(lit(d + "FBICOL48"), "15 0" + a); // total liabilities
            EXPECT_EQ(lit(d + "FBICOL41"), "8 0" + a); // equity, row 8
            EXPECT_FALSE(ecrit(d + "FBICOL17"));
            EXPECT_EQ(lit(d + "FBICOL37"), "Compte de régularisation");
            EXPECT_EQ(lit(d + "FBIGRNOM"), "C:\\TRAVAIL\\BIL" + std::to_string(annee) + ".WMF");
            EXPECT_EQ(lit(d + "CRSLG1"), "Compte de résultat " + std::to_string(annee));
            EXPECT_EQ(lit(d + "CRSCOL22"), "4 0" + a); // salaries, row 4
            EXPECT_EQ(lit(d + "CRSCOL42"), "9 0" + a); // turnover, row 9
            EXPECT_EQ(lit(d + "CRSGRNOM"), "C:\\TRAVAIL\\RES" + std::to_string(annee) + ".WMF");
        }
    }
}

// A skipped position writes nothing: positions 2 and 3 alone give the last
// position, 3, so that the report keeps them; no rows give a chapter for year
// 0 with empty amounts; rows past the 15th are not read.
TEST_F(DocumentFinancesTest, SkippedPositionsAndMissingRows)
{
    option("EBILAN1", "N");
    option("EBILAN2", "O");
    option("EBILAN3", "O");
    releve("BIL", 2021, 2023, 16, [](int l, int) { return l == 16 ? 999999.0 : l * 10.0; });
    PrepareBilan(kPrefixe);
    EXPECT_EQ(lit("FBIGRNBANNE"), "3");
    EXPECT_FALSE(ecrit("1FBIANNEE"));
    EXPECT_EQ(lit("2FBIANNEE") + "," + lit("3FBIANNEE"), "2022,2021");
    for (const std::string& l : LignesVariables())
        EXPECT_EQ(l.find("999 999"), std::string::npos) << l;

    LibereVariables();
    InitVariables();
    option("ECPTERESULT1", "O");
    PrepareCompteResultat(kPrefixe);
    EXPECT_EQ(lit("CRSNBANNE"), "1");
    EXPECT_EQ(lit("1CRSLG1"), "Compte de résultat 0");
    EXPECT_EQ(lit("1CRSCOL27"), "");
    EXPECT_EQ(lit("1CRSGRNOM"), "C:\\TRAVAIL\\RES0000.WMF");
}

TEST_F(DocumentFinancesTest, ThousandsUnitTitlesTheIncomeStatement)
{
    option("ECPTERESULT", "O");
    option("ECPTERESULT1", "O");
    unite("2");
    releve("CPR", 2023, 2023, 12, [](int l, int) { return l == 6 ? 1234.0 : 0; });
    ImpFinances(kPrefixe);
    EXPECT_EQ(lit("1CRSLG2"), "(en K€)");
    EXPECT_TRUE(finit(lit("1CRSLG3"), "un résultat net positif de 1 234 K€.")) << lit("1CRSLG3");
}

// Legend colours are those of the chart series: the palette numbers the
// descriptors write, a theme colour put into an element, and the theme's
// chart colours of the income statement in the 2015 style.
TEST_F(DocumentFinancesTest, LegendColoursFollowTheChartSeries)
{
    option("EBILAN1", "O");
    option("ECPTERESULT1", "O");
    releve("BIL", 2023, 2023, 15, [](int l, int) { return l; });
    resultat(2023, 100, 0);
    CouleursGraphe[11] = "$530996"; // equity (balance sheet), turnover (income statement)
    PrepareBilan(kPrefixe);
    PrepareCompteResultat(kPrefixe);
    const std::vector<std::string> bilan = {"$800000", "$00FF00", "$FF00FF", "$FF0000", "$008080",
                                            "$C0C0C0", "$530996", "$800080", "$00FFFF", "$0000FF",
                                            "$008000", "$000080", "$808080"};
    for (size_t k = 0; k < bilan.size(); ++k)
        EXPECT_EQ(lit("1FBIGRCOL" + std::to_string(k + 1)), bilan[k]) << k + 1;
    EXPECT_EQ(lit("1FBIGRCLIB7"), "Capitaux propres");
    const std::vector<std::string> resultatClassique = {"$00FF00", "$FF00FF", "$00FFFF", "$0000FF", "$FF0000",
                                                        "$C0C0C0", "$008000", "$530996", "$800080"};
    for (size_t k = 0; k < resultatClassique.size(); ++k)
        EXPECT_EQ(lit("1CRSCOUL" + std::to_string(k + 1)), resultatClassique[k]) << k + 1;

    LibereVariables();
    InitVariables();
    StyleImpression2015 = true;
    for (int c = 1; c <= 12; ++c)
        ThemeCouleur.CouleursGraphiques[static_cast<size_t>(c)] = "1111" + std::to_string(10 + c);
    PrepareCompteResultat(kPrefixe);
    const std::vector<std::string> resultatTheme = {"$111111", "$111112", "$111113", "$111114", "$111115",
                                                    "$111116", "$111117", "$111118", "$111119"};
    for (size_t k = 0; k < resultatTheme.size(); ++k)
        EXPECT_EQ(lit("1CRSCOUL" + std::to_string(k + 1)), resultatTheme[k]) << k + 1;
}

} // namespace
