/*
 * Checks how a director's retirement report is prepared, from database rows to printed text.
 * Contract, rate and option rows are loaded by ChargeContexteDirigeant into a context, from which
 * print variables are written under a prefix and read back by name. Some tests go through
 * ImpRetraiteDirigeant, others fill a context by hand and call PrepareSimulationArt83, and the
 * last one draws the report. The record buffers, the current person and the variable store are
 * global, so a case that needs a fresh store releases and initialises it first. TrieVariables
 * comes after the writing and before the values are read.
 */
#include "ifc/IFCTestSupport.h"

#include "platform/page/PageCanvas.h"
#include "print/ListePages.h"
#include "print/RenduImpressions.h"
#include "print/ReportFrame.h"
#include "print/Trtf_parseur.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "studies/RetraiteDirigeant.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Variables are stored under this prefix followed by their name, and the print request carries it
// too, so writing and reading must use the same one.
const std::string kPrefixe = "20260101000011";
// The chapter list expected when one section or none is counted: every flag is "O", whatever the
// OPTIMP rows say.
const std::string kListeUneSection = "IWPIMRETP,1,O,O,O,O,O,O,O,O,O,O,O,";

// Each test starts with one company and one director, D1 of category 2 with a salary of 80000,
// whose figures the expected values below are computed from.
class RetraiteDirigeantTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        DateTravail = "20260101";
        CodeLogiciel = "CALVENTO";
        ajouteSociete();
        ajoutePersonne({.code = "D1", .nom = "DUPONT", .prenom = "Jean", .categorie = "2", .salaire = 80000, .progression = 0.02f});
        CodePersonneCourante = "D1";
        CategorieCourante = "2";
        InitVariables();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the variables go before the base fixture is
        // torn down.
        LibereVariables();
        IFCTest::TearDown();
    }

    // The category's OPTIMP rows "ERETRAITEP2" + letter with their flags;
    // every earlier row is removed.
    static void options(const std::vector<std::pair<std::string, std::string>>& lettres)
    {
        // The loop goes back to the first row after each deletion instead of stepping forward, so
        // it ends only when the table is empty.
        for (HLitPremier("OPTIMP", "MOTCLEF"); !HEnDehors(); HLitPremier("OPTIMP", "MOTCLEF"))
            HSupprime("OPTIMP");
        for (const auto& [lettre, drapeau] : lettres) {
            // Emptying the buffer keeps a field of the preceding row from being saved with this
            // one.
            OPTIMP.clear();
            OPTIMP.setText(optimp::MOTCLEF, "ERETRAITEP2" + lettre);
            OPTIMP.setText(optimp::SELECTION, drapeau);
            ajoute("OPTIMP");
        }
    }

    // A contract row of D1 (replaced when it exists): yearly amount, capital,
    // six values and rate-and-option code.
    static void contrat(const std::string& rubrique, float montant, const std::string& code, float capital = 0,
                        const std::array<float, 6>& valeurs = {})
    {
        // The person code is padded with spaces to the width it has inside the composite key;
        // without the padding the search would not match D1's rows.
        const std::string cle = std::string(kSociete) + "D1       " + rubrique;
        HLitRecherche("RETSURCO", "SOCCLIRUBR", cle);
        // Being inside the file is not enough to prove a match, so the key of the row reached must
        // also begin with the one searched. This has to be settled before the clear below, which
        // empties the buffer being tested.
        const bool existe = !HEnDehors() && RETSURCO.keyText(2).rfind(cle, 0) == 0;
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODSOC, kSociete);
        RETSURCO.setText(retsurco::CODCLI, "D1");
        RETSURCO.setText(retsurco::RUBRIQUE, rubrique);
        RETSURCO.setText(retsurco::SEQUENCE, "001");
        RETSURCO.setReal(retsurco::MONTANT, montant);
        RETSURCO.setReal(retsurco::CAPITAL, capital);
        // The array counts from 0 and the repeated field from 1, hence the shift.
        for (int i = 1; i <= 6; ++i)
            RETSURCO.setReal(retsurco::VALEURS, valeurs[static_cast<size_t>(i - 1)], i);
        RETSURCO.setText(retsurco::CODETAUXOPTION, code);
        if (existe)
            HModifie("RETSURCO");
        else
            ajoute("RETSURCO");
    }

    // The article 83 rates of category 2 (total, company share) on the
    // ceiling and tranches A to C, fee rate and yield.
    static void taux(const std::array<std::array<float, 2>, 4>& t, float frais = 0, float rendement = 0)
    {
        CHARSOC.clear();
        CHARSOC.setText(charsoc::CODSOC, kSociete);
        CHARSOC.setText(charsoc::Situation, "S");
        CHARSOC.setText(charsoc::CATEGORIE, "2");
        // Same order as the first index of t: ceiling, then tranches A, B and C. In each field,
        // item 1 takes the total rate and item 2 the company share.
        const std::array<int, 4> champs = {charsoc::ART83_PSS, charsoc::ART83_TA, charsoc::ART83_TB, charsoc::ART83_TC};
        for (size_t i = 0; i < 4; ++i) {
            CHARSOC.setReal(champs[i], t[i][0], 1);
            CHARSOC.setReal(champs[i], t[i][1], 2);
        }
        CHARSOC.setReal(charsoc::ART83_FRAIS, frais);
        CHARSOC.setReal(charsoc::ART83_RENDEMENT, rendement);
        ajoute("CHARSOC");
    }

    // A name that was never written and one written empty both read as "" here; ecrit tells them
    // apart.
    static std::string valeur(const std::string& nom) { return LitVariableCode(kPrefixe, nom); }
    static bool ecrit(const std::string& nom)
    {
        // The "=" closes the name, so that a longer name with the same beginning is not taken for
        // it. The key is put in capitals before it is compared with the stored lines.
        const std::string cle = Majuscule(kPrefixe + nom) + "=";
        for (const std::string& l : LignesVariables())
            if (l.rfind(cle, 0) == 0)
                return true;
        return false;
    }
    // Reads the print requests from the first one on, up to the empty string that ends the list.
    static std::vector<std::string> requetes()
    {
        std::vector<std::string> v;
        PremiereImpression();
        for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante())
            v.push_back(l);
        return v;
    }

    // Loads the context for whoever CodePersonneCourante names at the time of the call, so a test
    // changes that global first. Person and company are filled in before the load.
    static ContexteRetraiteDirigeant contexte()
    {
        ContexteRetraiteDirigeant c;
        c.prefixe = kPrefixe;
        c.personne = CodePersonneCourante;
        c.societe = kSociete;
        ChargeContexteDirigeant(c);
        return c;
    }
};

// Which sections run, the print type and the chapter list registered.
TEST_F(RetraiteDirigeantTest, SectionsTypeAndChapterList)
{
    struct Cas {
        std::string nom;
        std::vector<std::pair<std::string, std::string>> options;
        std::string codeArt83; // of a "83002" row with a premium
        std::string type;
        std::string liste;
        bool article83; // its values written
    };
    // After "1" and a constant "O", the list gives the flags in the order B, D, E, C, F, and a
    // letter without a row leaves its place empty. With B, D and E at "O" it reads "O,O,O,O,,,".
    // The type names the section when a single one counts, is "TOUT" for several and is empty for
    // none. A code of 90 or 95 takes D out of that count, yet D keeps its "O" in the list.
    const std::vector<Cas> cas = {
        {"one section", {{"B", "O"}, {"D", "N"}, {"E", "N"}, {"C", "N"}, {"F", "N"}}, "24", "RETEXI", kListeUneSection, false},
        {"none", {{"B", "N"}, {"D", "N"}, {"E", "N"}, {"C", "N"}, {"F", "N"}}, "24", "", kListeUneSection, false},
        {"two", {{"B", "O"}, {"D", "N"}, {"E", "O"}, {"C", "N"}, {"F", "N"}}, "24", "TOUT", "IWPIMRETP,1,O,O,N,O,N,N,", false},
        {"article 83 alone", {{"D", "O"}}, "24", "RETA83", kListeUneSection, true},
        {"article 83 at code 90 with two others", {{"B", "O"}, {"D", "O"}, {"E", "O"}}, "90", "TOUT", "IWPIMRETP,1,O,O,O,O,,,", false},
        {"article 83 at code 95 alone", {{"D", "O"}, {"C", "N"}}, "95", "", kListeUneSection, false},
        {"sections without values count", {{"C", "O"}, {"F", "O"}}, "24", "TOUT", "IWPIMRETP,1,O,,,,O,O,", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Starts each case with an empty store; otherwise ecrit could find an article 83 value
        // left by the case before.
        LibereVariables();
        InitVariables();
        options(c.options);
        // The database is kept between cases, so from the second one on this call modifies the
        // 83002 row instead of adding another.
        contrat("83002", 1000, c.codeArt83);
        ImpRetraiteDirigeant(kPrefixe);
        TrieVariables();
        EXPECT_EQ(requetes(), std::vector<std::string>{"IWPIMRETP," + kPrefixe});
        // Checked apart from its value because TYPEIMP is written even when it is empty, which
        // valeur alone would not show.
        EXPECT_TRUE(ecrit("TYPEIMP"));
        EXPECT_EQ(valeur("TYPEIMP"), c.type);
        EXPECT_EQ(valeur("IWCODE"), c.liste);
        EXPECT_EQ(valeur("LISTE"), c.liste);
        EXPECT_EQ(valeur("NOMSOCIETE"), "SOCIETE TEST");
        // The dividers' name, whichever sections ran.
        EXPECT_EQ(valeur("REQUI"), "M. Jean DUPONT");
        // These two names stand for the whole article 83 section, which is written only when D is
        // "O" and the code is below the 90s.
        EXPECT_EQ(ecrit("REnomsociete"), c.article83);
        EXPECT_EQ(ecrit("REtxtech"), c.article83);
    }
}

// A director without a recommended article 83 contract, after one whose code
// is "90": his article 83 section is prepared.
TEST_F(RetraiteDirigeantTest, NoStateFromThePreviousDirector)
{
    ajoutePersonne({.code = "D2", .nom = "MARTIN", .prenom = "Anne", .categorie = "2", .sexe = "3"});
    ajoutePersonne({.code = "D3", .nom = "DURAND", .prenom = "Luc", .categorie = "2", .sexe = "9"});
    // Section D alone, so the print type depends entirely on whether article 83 is prepared: empty
    // for D1 at code "90", "RETA83" for D2, who has no contract row.
    options({{"D", "O"}});
    contrat("83002", 1000, "90");
    ImpRetraiteDirigeant(kPrefixe);
    TrieVariables();
    EXPECT_EQ(valeur("TYPEIMP"), "");

    CodePersonneCourante = "D2";
    // The store is not reset between the two directors; a second prefix keeps their variables
    // apart.
    ImpRetraiteDirigeant("20260101000012");
    TrieVariables();
    EXPECT_EQ(LitVariableCode("20260101000012", "TYPEIMP"), "RETA83");
    EXPECT_EQ(LitVariableCode("20260101000012", "REpersonne"), "Melle Anne MARTIN");

    // An unknown civility code: no civility word, a man's texts, never the
    // woman's of the director before.
    CodePersonneCourante = "D3";
    const ContexteRetraiteDirigeant c = contexte();
    EXPECT_EQ(c.NomComplet, "Luc DURAND");
    EXPECT_EQ(c.Pronom, "Il ");
    EXPECT_EQ(c.PronomMinuscule, "il ");
    EXPECT_EQ(c.AccordFeminin, "");
}

// Calls TextesCivilite directly. Codes "2" and "3" give the feminine pronoun and agreement, and
// every other code tried, the empty one included, gives the masculine; "9" and "" also drop the
// title and the space after it. Both pronouns end with a space.
TEST_F(RetraiteDirigeantTest, CivilityTexts)
{
    struct Cas {
        std::string code;
        std::string nomComplet;
        std::string pronom;
        std::string minuscule;
        std::string accord;
    };
    for (const Cas& c : std::vector<Cas>{{"1", "M. Jean DUPONT", "Il ", "il ", ""},
                                         {"2", "Mme Jean DUPONT", "Elle ", "elle ", "e"},
                                         {"3", "Melle Jean DUPONT", "Elle ", "elle ", "e"},
                                         {"9", "Jean DUPONT", "Il ", "il ", ""},
                                         {"", "Jean DUPONT", "Il ", "il ", ""}}) {
        SCOPED_TRACE(c.code);
        const CivilitePersonne t = TextesCivilite(c.code, "  Jean  ", "DUPONT   ");
        EXPECT_EQ(t.NomComplet, c.nomComplet);
        EXPECT_EQ(t.Pronom, c.pronom);
        EXPECT_EQ(t.PronomMinuscule, c.minuscule);
        EXPECT_EQ(t.AccordFeminin, c.accord);
    }
    // Runs of spaces inside a name shrink to one, just as those at its ends are dropped in the
    // cases above.
    EXPECT_EQ(TextesCivilite("1", "Jean  Pierre", "DE  LA TOUR").NomComplet, "M. Jean Pierre DE LA TOUR");
}

// The second digit of a contract's code is its option, and it decides which of the six values are
// used. Option 0 means a capital, so the annuities stored in the row are ignored; 3 takes the
// third value with full reversion; 5 takes the fifth, with the sixth as the reversion percentage.
// The test loads the same director twice, with the rows changed in between.
TEST_F(RetraiteDirigeantTest, ContractsIntoTheContext)
{
    // Existing article 82 taken as a capital: its premium still leaves the salary.
    contrat("82001", 5000, "30", 60000, {1, 2, 3, 0, 0, 0});
    // Recommended article 82, option 5: annuity 5 and 60 % of it.
    contrat("82002", 0, "35", 0, {10, 20, 30, 40, 500, 60});
    // Existing article 83 as a capital: no annuities; existing article 39.
    contrat("83001", 100, "30", 0, {7, 8, 9, 0, 0, 0});
    contrat("39001", 100, "34", 0, {4, 5, 6, 0, 0, 0});
    // Recommended article 83 without premium, option 0: its capital, no code.
    contrat("83002", 0, "20", 2500, {1, 1, 1, 1, 1, 1});
    ContexteRetraiteDirigeant c = contexte();
    EXPECT_EQ(c.nomSociete, "SOCIETE TEST");
    // 80000 less the 5000 premium of the existing article 82. The premiums of 100 on the article
    // 83 and 39 rows are not deducted, or the result would be 74800.
    EXPECT_DOUBLE_EQ(c.SalaireBrut, 75000);
    EXPECT_EQ(c.CodeArt82Existant, "30");
    EXPECT_DOUBLE_EQ(c.CapitalArt82, 60000);
    // The row holds 1, 2 and 3, but its code "30" ends in option 0.
    EXPECT_EQ(c.Art82Existant, (std::array<double, 3>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(c.RenteArt82Simulee, 500);
    // 60 % of the fifth value: 500 * 60 / 100 = 300.
    EXPECT_DOUBLE_EQ(c.ReversionArt82Simulee, 300);
    EXPECT_EQ(c.Art83Existant, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(c.Art39Existant, (std::array<double, 3>{4, 5, 6}));
    EXPECT_EQ(c.CodeArt83Simule, "");
    // Under option 0 this field carries the capital of 2500 rather than an annuity, and the
    // reversion stays at 0.
    EXPECT_DOUBLE_EQ(c.RenteArt83Simulee, 2500);
    EXPECT_DOUBLE_EQ(c.ReversionArt83Simulee, 0);
    // The rows left in their buffers.
    EXPECT_EQ(RETSURCO.text(retsurco::RUBRIQUE), "83002");
    EXPECT_EQ(CLISOC.text(clisoc::CODCLI), "D1");

    // With annuities and premiums.
    contrat("82001", 0, "34", 60000, {1, 2, 3, 0, 0, 0});
    contrat("82002", 0, "03", 0, {10, 20, 30, 40, 500, 60});
    contrat("83002", 900, "23", 2500, {1, 2, 300, 4, 5, 6});
    c = contexte();
    // The existing article 82 row now has a premium of 0, so the whole salary remains.
    EXPECT_DOUBLE_EQ(c.SalaireBrut, 80000);
    EXPECT_EQ(c.CodeArt82Existant, "");
    // The row still holds 60000, but option 4 is an annuity, so the capital is not taken and the
    // three values 1, 2 and 3 are.
    EXPECT_DOUBLE_EQ(c.CapitalArt82, 0);
    EXPECT_EQ(c.Art82Existant, (std::array<double, 3>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(c.RenteArt82Simulee, 30);
    EXPECT_DOUBLE_EQ(c.ReversionArt82Simulee, 30);
    EXPECT_EQ(c.CodeArt83Simule, "23");
    EXPECT_DOUBLE_EQ(c.RenteArt83Simulee, 300);
    // Option 3 passes on the full annuity, so the reversion equals the third value, 300, and the
    // sixth value plays no part.
    EXPECT_DOUBLE_EQ(c.ReversionArt83Simulee, 300);

    // A director without rows: texts empty, amounts 0.
    CodePersonneCourante = "ZZ";
    c = contexte();
    EXPECT_EQ(c.NomComplet, "");
    EXPECT_DOUBLE_EQ(c.SalaireBrut, 0);
    EXPECT_EQ(c.CodeArt83Simule, "");
    // The failed search must also empty the buffer, or D1's row from the load before would pass
    // for this director's.
    EXPECT_TRUE(CLISOC.text(clisoc::CODCLI).empty());
}

// One full preparation with a single non-zero rate, on tranche A. Only REart83_2 is written among
// the four rate lines, since a zero rate leaves its variable out altogether instead of printing
// "0,00 %".
TEST_F(RetraiteDirigeantTest, ArticleEightyThreeValues)
{
    options({{"D", "O"}});
    taux({{{0, 0}, {0.05f, 0.05f}, {0, 0}, {0, 0}}}, 0.03f, 0.045f);
    contrat("83002", 1200, "25", 0, {100, 200, 300, 4000, 5000, 6000});
    ImpRetraiteDirigeant(kPrefixe);
    TrieVariables();
    EXPECT_EQ(valeur("REnomsociete"), "SOCIETE TEST");
    EXPECT_EQ(valeur("REqualite"), "article 36");
    EXPECT_FALSE(ecrit("REart83_1"));
    EXPECT_EQ(valeur("REart83_2"), "5,00 % sur la tranche A");
    EXPECT_FALSE(ecrit("REart83_3"));
    EXPECT_FALSE(ecrit("REart83_4"));
    // The share is the company's part of the total rate: 0.05 / 0.05 gives 100,00, with no percent
    // sign in the variable.
    EXPECT_EQ(valeur("REcotisation"), "100,00");
    // This variable says "Mr", whereas REQUI and NomComplet say "M." for the same man.
    EXPECT_EQ(valeur("REpersonne"), "Mr Jean DUPONT");
    EXPECT_EQ(valeur("REArt83_Sim"), FormatMontant(true, 1200));
    EXPECT_EQ(valeur("REtxfrais"), "3,00 %");
    EXPECT_EQ(valeur("REtxrend"), "4,50 %");
    EXPECT_EQ(valeur("REcoeff"), "2,00 %");
    EXPECT_EQ(valeur("REageret"), "65");
    // Option 5: the monthly annuities 4 to 6, the second line chosen.
    EXPECT_EQ(valeur("RERENTE01"), FormatMontant(true, 4000));
    EXPECT_EQ(valeur("RERENTE02"), FormatMontant(true, 5000));
    EXPECT_EQ(valeur("RERENTE03"), FormatMontant(true, 6000));
    EXPECT_FALSE(ecrit("REchoix01"));
    EXPECT_EQ(valeur("REchoix02"), " *");
    EXPECT_FALSE(ecrit("REchoix03"));
    // The first digit of "25" gives the rate, (2 - 1) * 0.5. It is written with a point, unlike
    // the other percentages, which have a comma and two decimals.
    EXPECT_EQ(valeur("REtxtech"), "0.5 %");
}

// The share is written only when the four total rates add up to more than 1 %. In the third case
// 0.012 + 0.018 over 0.02 + 0.03 gives 60,00. In the last the total is 0.0101, just above the
// limit, and 0.0041 / 0.0101 gives 40,59. The first two make exactly 1 % and write nothing.
TEST_F(RetraiteDirigeantTest, CompanyShareOnlyAboveOneHundredthInAll)
{
    struct Cas {
        std::array<std::array<float, 2>, 4> taux;
        std::string part; // empty: not written
    };
    const std::vector<Cas> cas = {
        {{{{0, 0}, {0.01f, 0.01f}, {0, 0}, {0, 0}}}, ""},
        {{{{0.004f, 0.004f}, {0.006f, 0.006f}, {0, 0}, {0, 0}}}, ""},
        {{{{0, 0}, {0.02f, 0.012f}, {0.03f, 0.018f}, {0, 0}}}, "60,00"},
        {{{{0.002f, 0}, {0.002f, 0}, {0.002f, 0}, {0.0041f, 0.0041f}}}, "40,59"},
    };
    // One hand-filled context serves all the cases; each overwrites the four rates and the four
    // shares, and the other fields keep their initial values.
    ContexteRetraiteDirigeant c;
    c.prefixe = kPrefixe;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.part);
        LibereVariables();
        InitVariables();
        for (size_t i = 0; i < 4; ++i) {
            c.tauxArt83[i] = k.taux[i][0];
            c.partEntrepriseArt83[i] = k.taux[i][1];
        }
        PrepareSimulationArt83(c);
        TrieVariables();
        // The absence of the name is checked as well, since reading it would give "" in either
        // case.
        EXPECT_EQ(ecrit("REcotisation"), !k.part.empty());
        EXPECT_EQ(valeur("REcotisation"), k.part);
        // The parameter list's rates, all 0 here, print their figure.
        EXPECT_EQ(valeur("REtxfrais"), "0,00 %");
        EXPECT_EQ(valeur("REtxrend"), "0,00 %");
        EXPECT_EQ(valeur("REcoeff"), "0,00 %");
    }
}

// The technical rate the annuities were computed with, and the annuity
// lines of each option.
TEST_F(RetraiteDirigeantTest, TechnicalRateAndAnnuityLinesByCode)
{
    struct Cas {
        std::string code;
        std::string taux;
        std::vector<std::string> rentes; // RERENTE01 to 03, in thousands
        int choix; // REchoix line, 0: none
    };
    const std::vector<Cas> cas = {
        {"11", "0 %", {"1", "2", "3"}, 1},
        {"22", "0.5 %", {"1", "2", "3"}, 2},
        {"33", "1 %", {"1", "2", "3"}, 3},
        {"44", "1.5 %", {"4", "5", "6"}, 1},
        {"86", "3.5 %", {"4", "5", "6"}, 3},
        // No annuity retained: the first three, none marked.
        {"90", "0 %", {"1", "2", "3"}, 0},
        {"X7", "0 %", {"1", "2", "3"}, 0},
        {"", "0 %", {"1", "2", "3"}, 0},
    };
    ContexteRetraiteDirigeant c;
    c.prefixe = kPrefixe;
    // Slot 0 is filler that makes the index equal to the annuity number: annuity 4 is 4000.
    c.rentesArt83 = {0, 1000, 2000, 3000, 4000, 5000, 6000};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.code);
        LibereVariables();
        InitVariables();
        c.codeOptionArt83 = k.code;
        PrepareSimulationArt83(c);
        TrieVariables();
        EXPECT_EQ(valeur("REtxtech"), k.taux);
        for (size_t i = 0; i < k.rentes.size(); ++i)
            EXPECT_EQ(valeur("RERENTE0" + std::to_string(i + 1)), FormatMontant(true, 1000 * std::stoi(k.rentes[i])));
        // All three lines are read, so a second mark, or one on the wrong line, fails too.
        for (int l = 1; l <= 3; ++l)
            EXPECT_EQ(valeur("REchoix0" + std::to_string(l)), l == k.choix ? " *" : "");
    }
    // Annuities at 0, with or without an option: each line names its 0.
    c.rentesArt83 = {};
    // Covers an option of each group, a code in the 90s and no code: a zero annuity still writes
    // its line in all of them.
    for (const char* code : {"12", "45", "90", ""}) {
        SCOPED_TRACE(code);
        LibereVariables();
        InitVariables();
        c.codeOptionArt83 = code;
        PrepareSimulationArt83(c);
        TrieVariables();
        // The zero is compared with FormatMontantPhrase, where the non-zero amounts above use
        // FormatMontant.
        for (int l = 1; l <= 3; ++l)
            EXPECT_EQ(valeur("RERENTE0" + std::to_string(l)), FormatMontantPhrase(true, 0));
    }
    // Another category than 1 to 3: no quality written.
    EXPECT_FALSE(ecrit("REqualite"));
}

// The request through the preview's dispatcher: the Article 83 section alone
// prints its divider and chapter from the values the preparation wrote.
TEST_F(RetraiteDirigeantTest, TheArticleEightyThreeReportPrintsTheValues)
{
    // The reports have to be installed before the dispatcher can find the one that the request
    // names.
    InstalleImpressionsEtudes();
    // ReportFrame's memory is static and outlives a test, so it is emptied before the drawing and
    // again at the end.
    ReportFrame::VideMemoire();
    options({{"D", "O"}});
    taux({{{0, 0}, {0.05f, 0.05f}, {0, 0}, {0, 0}}}, 0.03f, 0.045f);
    contrat("83002", 1200, "25", 0, {100, 200, 300, 4000, 5000, 6000});
    ImpRetraiteDirigeant(kPrefixe);
    TrieVariables();

    Trtf_parseur rtf;
    TRenduImpressions rendu(rtf);
    platform::page::PageRecorder flux;
    // One call both fills the list of entries and draws the pages into the recorder, so the
    // outline and the text checked below come from the same pass.
    rendu.ConstruitListePages(flux);
    std::vector<std::string> liste;
    for (const EntreePage& e : rendu.ListePages.Entrees)
        liste.push_back(e.Texte);
    EXPECT_EQ(liste,
              (std::vector<std::string>{"Article 83 de M. Jean DUPONT", "    Entête de chapitre...", "    Article 83"}));
    // The text of all pages is joined, which keeps the searches independent of where each page
    // breaks.
    std::string texte;
    for (const auto& page : flux.document().pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                texte += t->text + "\n";
    // The divider prints its title in capitals while the outline keeps the original case. The
    // amount followed by " *" shows that the mark is printed right after the second annuity, the
    // one chosen by code "25".
    for (const std::string& attendu :
         {std::string("ARTICLE 83 DE M. JEAN DUPONT"), std::string("5,00 % sur la tranche A"),
          std::string("Au titre de l'article 83"),
          FormatMontant(true, 5000) + " *", std::string("4,50 %")})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n"
                                                          << texte;
    ReportFrame::VideMemoire();
}

} // namespace
