/*
 * Checks the variables written for a company valuation report and the pages drawn from them. The
 * fixture plants one text row per method, "EV1" to "EV7", with the company, its associates and its
 * forecasts; a test then calls one Prepare function, or ImpEvaluation for the document its options
 * select, and reads the result with lit and ecrit. The later tests have the calculation functions
 * produce the rows instead. The variable store, the currency label, the print style and the
 * report's memory are shared, hence the resets around the cases.
 */
#include "studies/DocumentEvaluation.h"

#include "FinancesTestSupport.h"

#include "platform/page/LayoutCheck.h"
#include "reports/ReportBench.h"
#include "print/ReportFrame.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "reports/studies/TIMPEVA.h"

#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/dossier/Interfa.h"
#include "services/tables/Champs.h"
#include "studies/DocumentsEtude.h"
#include "studies/EvaluationSociete.h"
#include "studies/FormulesEvaluation.h"
#include "studies/RenduEtudeTest.h"

#include <string>
#include <vector>

namespace {

const std::string kPrefixe = "20260101000015";
// A second company. Rows planted under it must not show in the document of the first.
const std::string kAutre = "01000002";

class DocumentEvaluationTest : public FinancesTest {
protected:
    void SetUp() override
    {
        FinancesTest::SetUp();
        // A global that the document itself changes: with unit "2" ImpEvaluation leaves it at
        // "K€". It is set here and again in TearDown so that no other test inherits that label.
        LibelleUnite = "€";
        // The study most tests start from: three years, 2021 to 2023, and 100 000 / 10 = 10 000
        // shares.
        societe("20210101", "20231231", 100000, 10);
        InitVariables();
    }
    void TearDown() override
    {
        LibereVariables();
        LibelleUnite = "€";
        FinancesTest::TearDown();
    }

    // Creates the company once, then updates it, so a test may call it again to change the dates
    // or the capital without adding a second row. A nominal or a capital of 0 leaves the company
    // without shares, and the report without a value per share.
    static void societe(const std::string& debut, const std::string& fin, double capital, double nominal)
    {
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        // Compares the key as well as testing for the end, so that stopping on another company's
        // row does not count as found. The extra blanks in the name are there for the sentences,
        // which must read "ATELIERS DURAND".
        if (HEnDehors() || SOCIETE.keyText(1) != kSociete)
            ajouteSociete(kSociete, "  ATELIERS   DURAND ");
        // Searches again because a row may just have been added: HModifie rewrites the current
        // record, which has to be this company's.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        SOCIETE.setText(societe::DebutEtude, debut);
        SOCIETE.setText(societe::FinEtude, fin);
        SOCIETE.setReal(societe::CAPITAL, capital);
        SOCIETE.setReal(societe::VALPART, nominal);
        SOCIETE.setReal(societe::TAUXIS, 0.25);
        HModifie("SOCIETE");
    }
    // Adds a row and never replaces one, so a test that changes a flag must delete the old rows
    // first.
    static void option(const std::string& motClef, const std::string& drapeau)
    {
        OPTIMP.clear();
        OPTIMP.setText(optimp::MOTCLEF, motClef);
        OPTIMP.setText(optimp::SELECTION, drapeau);
        ajoute(OPTIMP);
    }
    // Rates are stored as fractions, 0.05 for 5 %. The unit "1" prints amounts in "€" and "2" in
    // "K€". The goodwill duration stored as 1 is printed as "3 ans".
    static void parametres(const std::string& unite)
    {
        DIVSOC.clear();
        DIVSOC.setText(divsoc::CODSOC, kSociete);
        DIVSOC.setText(divsoc::UniteMontant, unite);
        DIVSOC.setReal(divsoc::TauxDividende, 0.05);
        DIVSOC.setReal(divsoc::TauxBase, 0.04);
        DIVSOC.setReal(divsoc::TauxRisque, 0.25);
        DIVSOC.setReal(divsoc::PER, 8);
        DIVSOC.setInteger(divsoc::DureeGoodwill, 1);
        ajoute(DIVSOC);
    }
    static void associe(const std::string& personne, const std::string& nom, const std::string& drapeau,
                        double part, const std::string& societe = kSociete)
    {
        ajoutePersonne(personne, societe, "1", nom, "Jean ");
        // The new person is found again by person and company code together, to set the associate
        // flag and the share of capital. The share is a fraction: 0.25 is printed as "25,00".
        HLitRecherche("CLISOC", "CODCLISOC", personne + societe);
        CLISOC.setText(clisoc::Associe, drapeau);
        CLISOC.setReal(clisoc::PartCapital, part);
        HModifie("CLISOC");
    }
    static void ligneMethode(const std::string& motClef, const std::string& texte, int numero = 0,
                             const std::string& societe = kSociete)
    {
        // The row's key is the method's code followed by the company's, as in "EV101000001", so
        // each company has rows of its own under the same method.
        AjouteLigneInterfa(motClef + societe, "", numero, 0, texte);
    }
    // The net assets: two lines of list "77" and the totals (revalued 1 000 000).
    static void actifNet()
    {
        // The rubric's list and element together make the code at the head of its row: "77" and
        // "101" give "77101".
        for (const auto& [element, libelle] : {std::pair{"101", "Terrains"}, std::pair{"301", "Dettes"}}) {
            RUBRIQUE.clear();
            RUBRIQUE.setText(rubrique::LISTE, "77");
            RUBRIQUE.setText(rubrique::ELEMENT, element);
            RUBRIQUE.setText(rubrique::LIBELLE, libelle);
            HAjoute("RUBRIQUE");
        }
        // After the code and label come the three years, oldest first, then the revalued amount.
        // The second row leaves the middle year blank, which must print as an empty cell and not
        // as 0.
        ligneMethode("EV1", "77101,Terrains,  1000,  1100,  1200,  5000,", 1);
        ligneMethode("EV1", "77301,Dettes,   100,      ,   300,   300,", 2);
        // The totals row has pairs: each total is followed by its value per share, for 2021, 2022,
        // 2023 and the revalued amount, here 1 000 000 and 100. Its number, 99999, places it far
        // beyond the detail rows.
        ligneMethode("EV1", "77999,Actif Net,   900,       90,  1100,      110,   900,       90,1000000,      100,",
                     99999);
    }
    // The year's figures (a dividend of 50 000, a result of 80 000) and five
    // forecast years of an EBE of 200 000 and that operating result.
    static void chiffresEtPrevisions(double resultatExploitation)
    {
        ligneFinance(FINANCES, "19002", 2023, 50000);
        ligneFinance(RESULTAT, "40007", 2023, 80000);
        // The five forecast years follow the last year of the study: 2024 to 2028.
        for (int j = 1; j <= 5; ++j) {
            EVASOC.clear();
            EVASOC.setText(evasoc::CODSOC, kSociete);
            EVASOC.setText(evasoc::ANNEE, std::to_string(2023 + j));
            EVASOC.setReal(evasoc::EBE, 200000);
            EVASOC.setReal(evasoc::ResultatExploitation, resultatExploitation);
            ajoute(EVASOC);
        }
    }
    // Sorts the store before it reads, so a read may change the order of the lines. ecrit goes
    // through them one by one and does not depend on that order.
    static std::string lit(const std::string& nom)
    {
        TrieVariables();
        return LitVariableCode(kPrefixe, nom);
    }
    // The "=" closes the name, so "PAT" is not found in the line of "PATLG1". The name is compared
    // as given, without a change of case.
    static bool ecrit(const std::string& nom)
    {
        for (const std::string& l : LignesVariables())
            if (l.rfind(kPrefixe + nom + "=", 0) == 0)
                return true;
        return false;
    }
};

TEST_F(DocumentEvaluationTest, NetAssetTableAndTheValueOfEachAssociate)
{
    actifNet();
    associe("000000001", "DURAND", "O", 0.25);
    associe("000000002", "PETIT", "O", 0.004); // rounds to 0 %
    // Two people who must not be listed: this one is not flagged as an associate, and AUTRE below
    // belongs to the other company.
    associe("000000003", "SALARIE", "N", 0.5);
    associe("000000004", "MARTIN", "O", 0.1);
    associe("000000005", "AUTRE", "O", 0.5, kAutre);
    option("EEVAPATA", "O");
    option("EEVAPATB", "O");
    // Puts a half-filled record in the shared buffer. Listing the associates reads the same table,
    // and the function has to give the buffer back as it found it.
    CLISOC.clear();
    CLISOC.setText(clisoc::NOM, "EN COURS");
    PrepareEvaPatrimoniale(kPrefixe);
    EXPECT_EQ(CLISOC.text(clisoc::NOM), "EN COURS");

    struct Cas {
        const char* nom;
        const char* valeur;
    };
    // In the first table the name is a column digit and a three-digit row, and the years run
    // backwards: column 5 is 2021, 3 is 2023 and 2 the revalued amount. In the associates' table
    // the row has four digits: PATCOL30003 is column 3, row 3, where 0.25 x 1 000 000 gives 250
    // 000.
    const Cas cas[] = {
        {"PAT", "1"},
        {"PATLG1", "(en €)"},
        {"PATCOL5001", "2021"},
        {"PATCOL4001", "2022"},
        {"PATCOL3001", "2023"},
        {"PATCOL2001", "Réévalué"},
        {"PATCOL1002", "Terrains"},
        {"PATCOL5002", "1 000"},
        {"PATCOL3002", "1 200"},
        {"PATCOL2002", "5 000"},
        {"PATCOL4003", ""},
        {"PATCOL1004", "Actif Net €"},
        {"PATCOL5004", "900"},
        {"PATCOL4004", "1 100"},
        {"PATCOL2004", "1 000 000"},
        {"PATCOL1005", "Valeur par action (€)"},
        {"PATCOL5005", "90"},
        {"PATCOL2005", "100"},
        {"PATNB", "5"},
        {"PATLG3", "Selon l'approche de l'actif net réévalué, la valeur économique de l'entreprise est de "
                   "1 000 000 €."},
        {"PATCOL20001", "%"},
        {"PATCOL10002", "Nom"},
        {"PATCOL10003", "DURAND Jean"},
        {"PATCOL20003", "25,00"},
        {"PATCOL30003", "250 000"},
        {"PATCOL10004", "MARTIN Jean"},
        {"PATCOL30004", "100 000"},
        {"PATCOL10005", ""},
        {"PATNB2", "4"}, // the last row
    };
    for (const Cas& c : cas)
        EXPECT_EQ(lit(c.nom), c.valeur) << c.nom;
}

// A dossier without the rubrics of list "77": both paragraphs say why the net
// assets have no line and read 0.
TEST_F(DocumentEvaluationTest, AnEmptyNetAssetListIsSaidInPlaceOfTheTable)
{
    // A totals row at 0 with no detail row before it and no rubric of list "77" in the table: the
    // state that calls for the message.
    ligneMethode("EV1", "77999,Actif Net,     0,        0,     0,        0,     0,        0,      0,        0,",
                 99999);
    associe("000000001", "DURAND", "O", 0.25);
    option("EEVAPATA", "O");
    option("EEVAPATB", "O");
    PrepareEvaPatrimoniale(kPrefixe);
    const std::string message = "Les rubriques de l'actif net réévalué (liste 77 des rubriques) ne sont pas "
                                "renseignées dans ce dossier : l'actif net ne peut être détaillé et vaut 0.";
    EXPECT_EQ(lit("PATLG2"), message);
    EXPECT_EQ(lit("PATLG3"), message);
    EXPECT_EQ(lit("PATCOL1002"), "Actif Net €");
    // The header, the net assets and the value per share. This company has 10 000 shares, so the
    // last row stays even at 0.
    EXPECT_EQ(lit("PATNB"), "3");
}

// Drawn through the preview's dispatcher, on screen and by the outputs: the
// net assets end on their row at 0 under the sentence, without value per
// share (no capital).
TEST_F(DocumentEvaluationTest, AnEmptyNetAssetListPrintsTheNetAssetsAtZero)
{
    societe("20210101", "20231231", 0, 0);
    ligneMethode("EV1", "77999,Actif Net,     0,        0,     0,        0,     0,        0,      0,        0,",
                 99999);
    option("EEVAPAT", "O");
    option("EEVAPATA", "O");
    ImpEvaluation(kPrefixe);
    EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS DURAND");
    // The header and the net assets. Without capital the row of the value per share is gone, where
    // the test above counts 3.
    EXPECT_EQ(lit("PATNB"), "2");
    InstalleImpressionsEtudes();
    TempDir dossier;
    for (bool style2015 : {false, true}) {
        SCOPED_TRACE(style2015);
        StyleImpression2015 = style2015;
        ReportFrame::VideMemoire();
        // The output's pages are the screen's (rendEtude compares them).
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.chapitres, std::vector<std::string>{"Évaluation patrimoniale (1)(en €);IWPIMPEVA;2"});
        EXPECT_EQ(r.chapitresSortie, r.chapitres);
        const std::string phrase = "l'actif net ne peut être détaillé et vaut 0.";
        const size_t p = r.texte.find(enCapitales(phrase));
        // The four zeros are the three years and the revalued amount, read along one row. Both
        // needles are put in capitals for the search in the drawn text; the PDF's text below is
        // searched as written.
        const size_t actif = r.texte.find(enCapitales(" Actif Net € 0 0 0 0 "));
        EXPECT_NE(p, std::string::npos) << r.texte;
        EXPECT_NE(actif, std::string::npos) << r.texte;
        // The sentence has to come before the row it explains.
        EXPECT_LT(p, actif);
        const std::string pdf = texteDuPdfEtude(r, dossier.path() / "actif-net.pdf");
        // The PDF's text may come back empty; the check on the drawn pages has then already been
        // made.
        if (!pdf.empty()) {
            EXPECT_NE(pdf.find("Actif Net € 0 0 0 0"), std::string::npos) << pdf;
        }
    }
    StyleImpression2015 = false;
    ReportFrame::VideMemoire();
}

// The net assets are two chapters, each under its own switch besides
// "EEVAPAT": one switched off prints no page, on screen nor in the outputs.
TEST_F(DocumentEvaluationTest, EachNetAssetChapterUnderItsOwnSwitch)
{
    InstalleImpressionsEtudes();
    parametres("1");
    actifNet();
    associe("000000001", "DURAND", "O", 0.25);
    struct Cas {
        const char* tableau;
        const char* associes;
        std::vector<std::string> chapitres;
    };
    const std::string hypothese = "Hypothèse;IWPIMPEVA;2";
    // The hypotheses stay switched on in each case, so the document is never empty and the chapter
    // under test comes second, with number 3.
    const Cas cas[] = {
        {"N", "N", {hypothese}},
        {"O", "N", {hypothese, "Évaluation patrimoniale (1)(en €);IWPIMPEVA;3"}},
        {"N", "O", {hypothese, "Évaluation patrimoniale (2)(en €);IWPIMPEVA;3"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.tableau) + c.associes);
        // Removes the options of the previous case by deleting the first row until none is left;
        // option() would otherwise add new flags beside the old ones.
        for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitPremier("OPTIMP", "MOTCLEF"))
            HSupprime("OPTIMP");
        option("EEVAHYP", "O");
        option("EEVAPAT", "O");
        option("EEVAPATA", c.tableau);
        option("EEVAPATB", c.associes);
        // The variables of the previous case must go before the document is prepared again, or a
        // chapter now switched off would still find its own.
        LibereVariables();
        InitVariables();
        ImpEvaluation(kPrefixe);
        EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS DURAND");
        ReportFrame::VideMemoire();
        const RenduEtude r = rendEtude();
        EXPECT_EQ(r.chapitres, c.chapitres);
        EXPECT_EQ(r.chapitresSortie, c.chapitres);
        // The flag is a C string, so its first character is compared: the heading must be there
        // when it is 'O' and absent otherwise.
        EXPECT_EQ(r.contient("Répartition par associé"), *c.associes == 'O');
    }
    ReportFrame::VideMemoire();
}

TEST_F(DocumentEvaluationTest, NetAssetTableOfAShortStudyWithoutCapital)
{
    actifNet();
    // Overrides the study set up by the fixture: two years instead of three, and no capital.
    societe("20220101", "20231231", 0, 10);
    option("EEVAPATA", "O");
    PrepareEvaPatrimoniale(kPrefixe);
    // The years stay aligned on the last one: 2022 keeps column 4, and column 5, the oldest of
    // three years, is not written.
    EXPECT_FALSE(ecrit("PATCOL5001"));
    EXPECT_EQ(lit("PATCOL4001"), "2022");
    EXPECT_EQ(lit("PATCOL1004"), "Actif Net €");
    EXPECT_FALSE(ecrit("PATCOL1005"));
    // The header, two lines and the net assets; there is no row for the value per share.
    EXPECT_EQ(lit("PATNB"), "4");
    // No row was added for "EEVAPATB", and an option without a row counts as switched off.
    EXPECT_FALSE(ecrit("PATNB2"));
}

TEST_F(DocumentEvaluationTest, AssociatesWithoutTheTable)
{
    actifNet();
    associe("000000001", "DURAND", "O", 0.25);
    option("EEVAPATA", "N");
    option("EEVAPATB", "O");
    PrepareEvaPatrimoniale(kPrefixe);
    EXPECT_EQ(lit("PAT"), "1");
    // The row count is written as 0 when the table is off, while the table's sentence and cells
    // are not written at all.
    EXPECT_EQ(lit("PATNB"), "0");
    EXPECT_EQ(lit("PATLG1"), "(en €)"); // the associates' chapter title
    EXPECT_FALSE(ecrit("PATLG2"));
    EXPECT_FALSE(ecrit("PATCOL3001"));
    EXPECT_EQ(lit("PATCOL30003"), "250 000");
    EXPECT_EQ(lit("PATNB2"), "3");
}

// Both options are on but there is neither a net asset row nor an associate: the first table keeps
// its header, hence 1, and the second has no row at all, hence 0. Without a total there is no
// sentence to state it.
TEST_F(DocumentEvaluationTest, WithoutNetAssetRowsTheTableHasItsHeaderOnly)
{
    option("EEVAPATA", "O");
    option("EEVAPATB", "O");
    PrepareEvaPatrimoniale(kPrefixe);
    EXPECT_EQ(lit("PATNB"), "1");
    EXPECT_EQ(lit("PATNB2"), "0");
    EXPECT_FALSE(ecrit("PATLG3"));
}

TEST_F(DocumentEvaluationTest, SynthesisAloneListsEveryMethod)
{
    parametres("2");
    option("EEVASYN", "O");
    option("EEVAREND", "N");
    actifNet();
    // The number of shares is there but the value per share is blank, so the synthesis must leave
    // that cell empty.
    ligneMethode("EV2", "       50, 5.00,     1000, 10000,         ,");
    ligneMethode("EV3", "       60, 5.00,     1200, 10000,      120,");
    ligneMethode("EV4", "     1000,     1200,     1100, 10000,      110,");
    ligneMethode("EV5", "      150,25.00,       20,      200,10.00,      800, 10000,       80,     5000,       80,");
    ligneMethode("EV6", "      125, 8.00,     1000, 10000,      100,");
    ligneMethode("EV7", "      125, 4.00,     1000,       85,3, 5.00,      231,     1231, 10000,      123,");
    // A second goodwill row under the other company, with figures that stand out: a 9 999 in the
    // table would show that it had been read.
    ligneMethode("EV7", "      999, 4.00,     9999,       85,3, 5.00,      231,     9999, 10000,      999,", 0, kAutre);
    // The three extra characters must be dropped: the request and the variables are read with the
    // plain prefix.
    ImpEvaluation(kPrefixe + "XYZ");

    PremiereImpression();
    EXPECT_EQ(ImpressionSuivante(), "IWPIMPEVA," + kPrefixe);
    EXPECT_EQ(ImpressionSuivante(), "");
    // The synthesis alone of the chapters: items 4 to 12 "N", 13 "O".
    std::string selection = "O,O,O,N,N,N,N,N,N,N,N,N,";
    // Adds 22 items to the 12 above, 34 in all.
    for (int i = 12; i < 34; ++i)
        selection += "O,";
    EXPECT_EQ(lit("IWCODE"), selection);
    EXPECT_EQ(LibelleUnite, "K€");

    EXPECT_FALSE(ecrit("RND"));
    EXPECT_FALSE(ecrit("HYP"));
    EXPECT_EQ(lit("SYN"), "1");
    EXPECT_EQ(lit("SYNLG1"), "(en K€)");
    EXPECT_EQ(lit("SYNLG2"), "Les évaluations de l'entreprise ATELIERS DURAND à partir des différentes méthodes "
                             "donnent le tableau récapitulatif suivant :");
    const char* attendu[][3] = {{"Évaluation patrimoniale", "1 000 000", "100"},
                                {"Valeur de rendement", "1 000", ""}, // no value per share
                                {"Valeur de productivité", "1 200", "120"},
                                {"Valeur de rendement et de productivité", "1 100", "110"},
                                {"Cash flows actualisés", "800", "80"},
                                {"Valeur de comparaison : PER", "1 000", "100"},
                                {"GOODWILL", "1 231", "123"}};
    // The methods fill rows 003 to 009 in a fixed order, so the count checked after the loop is 9,
    // the number of the last row.
    for (int i = 0; i < 7; ++i) {
        const std::string r = EntierEnChaineZero(i + 3, 3);
        SCOPED_TRACE(r);
        EXPECT_EQ(lit("SYNCOL1" + r), attendu[i][0]);
        EXPECT_EQ(lit("SYNCOL2" + r), attendu[i][1]);
        EXPECT_EQ(lit("SYNCOL3" + r), attendu[i][2]);
    }
    EXPECT_EQ(lit("SYNNB"), "9");
}

TEST_F(DocumentEvaluationTest, CashFlowTableFromTheRowAndTheForecasts)
{
    // The row feeds the year 2023 and the formula: 150 is the result before tax, 25.00 the tax
    // rate, 20 the tax, 200 and 800 the two cells of the sum, 10.00 the discount rate, 10000 the
    // shares, 80 the value per share and 5000 the turnover.
    ligneMethode("EV5", "      150,25.00,       20,      200,10.00,      800, 10000,       80,     5000,       80,");
    for (int j = 1; j <= 4; ++j) { // 2028 has no forecast
        EVASOC.clear();
        EVASOC.setText(evasoc::CODSOC, kSociete);
        EVASOC.setText(evasoc::ANNEE, std::to_string(2023 + j));
        EVASOC.setReal(evasoc::EBE, 200);
        EVASOC.setReal(evasoc::ResultatExploitation, 100);
        EVASOC.setReal(evasoc::VariationBFR, 25);
        EVASOC.setReal(evasoc::Investissements, 50);
        // One unit more each year, so that a forecast placed in the wrong column would show:
        // column 3 must read 5 001.
        EVASOC.setReal(evasoc::ChiffreAffaires, 5000 + j);
        ajoute(EVASOC);
    }
    PrepareEvaCashFlows(kPrefixe);
    struct Cas {
        const char* nom;
        const char* valeur;
    };
    // The tax of a forecast is worked out from its operating result, 25 % of 100 = 25, and its
    // cash flow is 200 - 25 - 25 - 50 = 100. For 2028, which has no forecast, the amounts stay
    // empty but the tax rate is still shown.
    const Cas cas[] = {
        {"CFW", "1"},
        {"CFWCOL2001", "Résultat"},
        {"CFWCOL5001", "Prévisions"},
        {"CFWCOL2002", "2023"},
        {"CFWCOL7002", "2028"},
        {"CFWCOL1003", "Chiffre d'affaires"},
        {"CFWCOL2003", "5 000"},
        {"CFWCOL3003", "5 001"},
        {"CFWCOL2006", "150"},
        {"CFWCOL2007", "25,00 %"},
        {"CFWCOL3007", "25,00 %"},
        {"CFWCOL7007", "25,00 %"},
        {"CFWCOL1008", "- Impôts"},
        {"CFWCOL2008", "20"},
        {"CFWCOL3008", "25"},
        {"CFWCOL3011", "100"},
        {"CFWCOL6011", "100"},
        {"CFWCOL7003", ""},
        {"CFWCOL7011", ""},
        {"CFWNB", "11"},
        {"CFWCEL1", "200"},
        {"CFWCEL2", "800 €"},
        {"CFWCEL3", "TA = Taux d'actualisation = Taux de base * (1 + Taux de risque) = 10,00 %"},
        {"CFWCEL5", "10 000"},
        {"CFWCEL6", "80 €"},
        {"CFWLG2", "À ce montant s'ajoute la valeur de l'entreprise à la fin de la période de prévision. Pour "
                   "être crédible, la période de prévision sera limitée à 5 ans."},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(lit(c.nom), c.valeur) << c.nom;
}

TEST_F(DocumentEvaluationTest, MethodChaptersFromTheirRows)
{
    ligneMethode("EV2", "    50000, 5.00,  1000000, 10000,      100,");
    // The value per share is blank although the row has 10 000 shares. The method's own chapter
    // must name it "0 €", where the synthesis leaves an empty cell.
    ligneMethode("EV3", "    60000, 5.00,  1200000, 10000,         ,");
    ligneMethode("EV4", "  1000000,  1200000,  1100000, 10000,      110,");
    ligneMethode("EV6", "      125, 8.00,     1000, 10000,      100,");
    // The comma parts the fields, so "85,3" is two of them: a superprofit of 85 and a duration of
    // 3 years. Decimals are written with a full stop, as in "4.00".
    ligneMethode("EV7", "      125, 4.00,     1000,       85,3, 5.00,      231,     1231, 10000,      123,");
    // The functions are called directly, so no option is needed; each one writes its chapter from
    // its own row.
    PrepareEvaRendement(kPrefixe);
    PrepareEvaProductivite(kPrefixe);
    PrepareEvaMixte(kPrefixe);
    PrepareEvaPER(kPrefixe);
    PrepareEvaGoodwill(kPrefixe);
    struct Cas {
        const char* nom;
        const char* valeur;
    };
    const Cas cas[] = {
        {"RNDLG1", "Cette valeur est fondée sur la capitalisation des dividendes nets futurs au taux de 5,00 %."},
        {"RNDCOL11", "Bénéfice distribué 50 000"},
        {"RNDCOL31", "1 000 000 €"},
        {"RNDCOL42", "Nombre d'actions 10 000"},
        {"PRDCOL11", "Résultat net 60 000"},
        {"PRDCOL32", "0 €"}, // the row's nil value per share, with shares
        {"MXTCOL11", "Rendement 1 000 000 + Productivité 1 200 000"},
        {"MXTCOL12", "Valeur combinée 1 100 000 €"},
        {"MXTLG1", "La combinaison valeur de rendement et valeur de productivité donne pour l'entreprise "
                   "ATELIERS DURAND la valeur suivante :"},
        {"PERCOL31", "125 x PER 8,00"},
        {"PERCOL41", "1 000 €"},
        {"GWLLG1", "La valeur patrimoniale reflète une rentabilité normale. L'entreprise peut bénéficier d'une "
                   "surrentabilité, qui peut être due à sa supériorité technologique, à une rente de situation, à "
                   "la qualité des facteurs humains, donc à des éléments incorporels. Pour l'entreprise ATELIERS "
                   "DURAND ce superprofit sera capitalisé au taux de 5,00 % pendant 3 ans."},
        {"GWLCOL21", "4,00 %"},
        {"GWLCOL22", "Superprofit 85"},
        {"GWLCOL52", "n = durée de l'étude 3 ans"},
        {"GWLCOL23", "1 231 €"},
        {"GWLCOL43", "10 000"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(lit(c.nom), c.valeur) << c.nom;
    // No function was called for the cash flows, so that chapter must have left no trace.
    EXPECT_FALSE(ecrit("CFW"));

    // A nil rate, stored as blanks, is named where a sentence or a cell
    // states it.
    SupprimeLignesInterfa("EV2");
    ligneMethode("EV2", "         ,     ,         ,     0,         ,");
    LibereVariables();
    InitVariables();
    PrepareEvaRendement(kPrefixe);
    EXPECT_EQ(lit("RNDLG1"), "Cette valeur est fondée sur la capitalisation des dividendes nets futurs au taux de 0,00 %.");
    EXPECT_EQ(lit("RNDCOL41"), "Taux de rendement 0,00 %");
}

TEST_F(DocumentEvaluationTest, HypothesesFromTheStudyParameters)
{
    parametres("1");
    option("EEVAHYP", "O");
    ImpEvaluation(kPrefixe);
    EXPECT_EQ(LibelleUnite, "€");
    EXPECT_EQ(lit("HYP"), "1");
    EXPECT_EQ(lit("HYPLG1"),
              "Les évaluations de l'entreprise ATELIERS DURAND sont faites sur la base des hypothèses suivantes :");
    // The four parameters take the odd rows 1, 3, 5 and 7, which is why the row count below is 7.
    EXPECT_EQ(lit("HYPCOL21"), "5,00 %");
    EXPECT_EQ(lit("HYPCOL23"), "4,00 %");
    EXPECT_EQ(lit("HYPCOL25"), "25,00 %");
    EXPECT_EQ(lit("HYPCOL27"), "8,00 %");
    EXPECT_EQ(lit("HYPCOL17"), "Price Earning Ratio (PER)");
    EXPECT_EQ(lit("HYPNB"), "7");
    EXPECT_FALSE(ecrit("PAT"));
}

// The methods' rows, then the document from them.
TEST_F(DocumentEvaluationTest, MethodsThenDocument)
{
    parametres("1");
    for (const char* o : {"EEVAREND", "EEVAPROD", "EEVAMIXTE", "EEVAGOOD"})
        option(o, "O");
    ligneFinance(FINANCES, "19002", 2023, 50000);
    ligneFinance(RESULTAT, "40007", 2023, 80000);
    NbLignesTableau = 0;
    // The net assets are set straight into the result line of the table, in the fourth amount, the
    // revalued one, in place of running CalculeActifNet.
    TableauFinancier[kLigneRubriqueResultat].Montant(4) = 1000000;
    CalculeGoodwill();
    CalculeValeurMixte();
    ImpEvaluation(kPrefixe);
    // 50 000 / 5 % = 1 000 000. The result of 80 000 less 25 % of tax is 60 000, and 60 000 / 5 %
    // = 1 200 000. Their mean, 1 100 000, over 10 000 shares gives the 110 €. Neither of the first
    // two methods was called by name: CalculeValeurMixte is enough for their chapters to have
    // figures.
    EXPECT_EQ(lit("RNDCOL31"), "1 000 000 €");
    EXPECT_EQ(lit("PRDCOL31"), "1 200 000 €");
    EXPECT_EQ(lit("MXTCOL32"), "110 €");
    // S = 60 000 (year N alone), SP = 60 000 - 1 000 000 * 4 %, over 3 years (stored 1).
    EXPECT_EQ(lit("GWLCOL52"), "n = durée de l'étude 3 ans");
    EXPECT_EQ(lit("GWLCOL22"), "Superprofit 20 000");
}

} // namespace

namespace {

// From the methods' rows to the printed report.
TEST_F(DocumentEvaluationTest, MethodsDocumentAndReport)
{
    ReportBench banc;
    parametres("1");
    for (const char* o : {"EEVAHYP", "EEVAPAT", "EEVAPATA", "EEVAPATB", "EEVAREND", "EEVAPROD", "EEVAMIXTE",
                          "EEVACASH", "EEVAPER", "EEVAGOOD", "EEVASYN"})
        option(o, "O");
    associe("000000001", "DURAND", "O", 0.25);
    chiffresEtPrevisions(0);
    // One detail line and the result line, both at 1 000 000, so CalculeActifNet has a net asset
    // table to turn into rows before the methods run.
    NbLignesTableau = 1;
    TableauFinancier[1].Code = "77101";
    TableauFinancier[1].Libelle = "Terrains";
    TableauFinancier[1].Montant(4) = 1000000;
    TableauFinancier[kLigneRubriqueResultat].Montant(4) = 1000000;
    CalculeActifNet();
    CalculeGoodwill();
    // Called through pointers, as the five functions take no argument and leave their results in
    // rows. They have to run before ImpEvaluation, which reads those rows.
    for (void (*methode)() : {CalculeValeurRendement, CalculeValeurProductivite, CalculeValeurMixte,
                              CalculeCashFlows, CalculeValeurPER})
        methode();
    ImpEvaluation(kPrefixe);
    EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS DURAND");

    ReportFrame::VideMemoire();
    banc.imprime<TIMPEVA>("IWPIMPEVA", "", kPrefixe);
    std::vector<std::string> numeros;
    // Keeps what follows the last semicolon of a title. A title without one is kept whole, as npos
    // + 1 is 0; that is the first entry, the document's own name.
    for (const std::string& t : banc.titres)
        numeros.push_back(t.substr(t.rfind(';') + 1));
    EXPECT_EQ(numeros, (std::vector<std::string>{"IMP_Évaluation de l'entreprise", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    const std::string texte = banc.toutLeTexte();
    // One text from several chapters, so a chapter that is numbered but prints no content would be
    // noticed. The 250 000 is DURAND's quarter of the net assets.
    for (const char* attendu : {"DURAND Jean", "250 000", "1 000 000 €", "Terrains", "Valeur de rendement et de productivité",
                                "n = durée de l'étude 3 ans"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    const auto fautes = platform::page::layoutFaults(banc.pages());
    EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
}

} // namespace

namespace {

// The methods of a company with figures, with and without shares (no
// nominal value), printed in both styles: every formula prints its terms,
// its result and its rates' "%"; the value per share, a quotient by the
// number of shares, closes each of the six formula chapters with shares and
// none without.
TEST_F(DocumentEvaluationTest, FormulasPrintEveryFigureAndAValuePerShareOnlyWithShares)
{
    parametres("1");
    for (const char* o : {"EEVAREND", "EEVAPROD", "EEVAMIXTE", "EEVACASH", "EEVAPER", "EEVAGOOD"})
        option(o, "O");
    chiffresEtPrevisions(150000);
    NbLignesTableau = 0;
    TableauFinancier[kLigneRubriqueResultat].Montant(4) = 1000000;
    // The nominal value and the number of values per share expected. A nominal of 10 gives 10 000
    // shares and one value in each of the six chapters; a nominal of 0 gives no shares and none.
    for (const auto& [nominal, parAction] : {std::pair{10.0, 6}, std::pair{0.0, 0}}) {
        SCOPED_TRACE(nominal);
        societe("20210101", "20231231", 100000, nominal);
        // The rows hold the number of shares and the value per share, so the methods must run
        // again after the nominal value changes, and the document after them.
        CalculeGoodwill();
        for (void (*methode)() : {CalculeValeurRendement, CalculeValeurProductivite, CalculeValeurMixte,
                                  CalculeCashFlows, CalculeValeurPER})
            methode();
        ReportBench banc;
        ImpEvaluation(kPrefixe);
        EcritVariable(kPrefixe, "NOMSOCIETE", "ATELIERS DURAND");
        for (const bool style2015 : {false, true}) {
            SCOPED_TRACE(style2015 ? "2015 style" : "older style");
            StyleImpression2015 = style2015;
            ReportFrame::VideMemoire();
            banc.imprime<TIMPEVA>("IWPIMPEVA", "", kPrefixe);
            // Counted over the pages of one style and started again for the next, since each style
            // prints the whole report.
            int valeursParAction = 0, nombresDActions = 0;
            for (const auto& page : banc.pages().pages) {
                EXPECT_EQ(formules_evaluation::fautesDesFormules(page), std::vector<std::string>{});
                for (const auto& ligne : lignesDuCorps(page))
                    for (const auto* t : ligne) {
                        // A comparison adds 1 or 0. The label is compared whole once its blanks
                        // are reduced, while "Nombre d'actions" is followed by its figure in the
                        // same text, so only its beginning can be tested.
                        valeursParAction += blancsReduits(t->text) == "Valeur par action";
                        nombresDActions += t->text.starts_with("Nombre d'actions");
                    }
            }
            EXPECT_EQ(valeursParAction, parAction);
            // The divisor goes with the quotient: both must appear the same number of times, or a
            // formula would show one without the other.
            EXPECT_EQ(nombresDActions, parAction);
            // The six chapters printed.
            for (const char* formule : {"Valeur de rendement", "Valeur de productivité", "Valeur combinée", "Dettes",
                                        "Valeur PER", "GOODWILL"})
                EXPECT_NE(banc.toutLeTexte().find(formule), std::string::npos) << formule;
            const auto fautes = platform::page::layoutFaults(banc.pages());
            EXPECT_TRUE(fautes.empty()) << platform::page::describeFaults(fautes);
        }
    }
}

} // namespace
