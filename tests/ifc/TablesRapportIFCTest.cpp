/*
 * Checks the mortality and turnover tables in their two outputs, print variables and windows, then
 * the loading of client names. For prints, a Prepare or Imp function fills named variables under a
 * prefix and the test reads them back by name and row number. For windows, a script plays the
 * user's part, and the test looks at the logged commands or rereads the company record. Variables,
 * runtime and software code are global, so the fixture sets them up and puts them back around each
 * test.
 */
#include "IFCTestSupport.h"

#include "ifc/EcransIFC.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/WinDev.h"

#include <algorithm>
#include <filesystem>

#include "ifc/TablesRapportIFC.h"
#include "services/DictionnaireImpression.h"
#include "services/RowNumber.h"

namespace {

class TablesRapportIFCTest : public IFCTest {
protected:
    void SetUp() override
    {
        IFCTest::SetUp();
        // Kept because the window tests overwrite CodeLogiciel; TearDown restores it.
        logiciel = CodeLogiciel;
        InitVariables();
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        CodeLogiciel = logiciel;
        LibereVariables();
        IFCTest::TearDown();
    }

    std::string logiciel;

    static std::string valeur(const std::string& prefixe, const std::string& nom)
    {
        // Sorted again at each read, so that variables added since the previous read are in order
        // too.
        TrieVariables();
        return LitVariableCode(prefixe, nom);
    }
    // The prefix of the last print request.
    static std::string dernierPrefixe()
    {
        // Walks the requests until an empty string marks the end, keeping the last one. The prefix
        // is what follows its first comma; without a comma, npos + 1 wraps to 0 and the whole line
        // is returned.
        std::string derniere, ligne;
        PremiereImpression();
        while (!(ligne = ImpressionSuivante()).empty())
            derniere = ligne;
        return derniere.substr(derniere.find(',') + 1);
    }
    // Plays a script against one screen and fails if a step is left unplayed once the screen
    // returns, so a window that closes too early is caught.
    ScriptedRuntime& joue(const std::string& script, void (*ecran)())
    {
        ScriptedRuntime& r = installeScript(script, data.path(),
                                            std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows");
        ecran();
        EXPECT_EQ(r.pending(), nullptr);
        EXPECT_NO_THROW(r.finish());
        return r;
    }
    static bool envoye(const ScriptedRuntime& r, const std::string& commande)
    {
        return std::find(r.log().begin(), r.log().end(), commande) != r.log().end();
    }
    static float tauxLu(int index)
    {
        // Reads the record again by its key, so the rate comes from the file and not from what the
        // window left in the buffer.
        HLitRecherche("SOCIETE", "CODSOC", kSociete);
        return static_cast<float>(SOCIETE.real(societe::TauxTurnover, index));
    }
    static void ajouteAges(const std::string& sexe, int nombre)
    {
        // Ages run from 0 to nombre - 1 and survivors drop by 10 a year: age 99 has 100000 - 990 =
        // 99010.
        for (int age = 0; age < nombre; ++age)
            ajouteMortalite(sexe, age, static_cast<float>(100000 - age * 10));
    }
};

// Every age is printed: a last group of one or two ages gets a row with empty
// cells, and the count is the rows written plus one.
TEST_F(TablesRapportIFCTest, MortalityRowsCoverEveryAge)
{
    struct Cas {
        int ages;
        int lignes;
    };
    // Three ages fill a row: 105 give 35 rows, 100 give 33 full rows and one holding age 99 alone,
    // and no age gives no row, hence a count of 1.
    for (const Cas cas : {Cas{105, 35}, Cas{100, 34}, Cas{99, 33}, Cas{0, 0}}) {
        SCOPED_TRACE(cas.ages);
        // Goes back to the first record after each deletion until none is left.
        for (HLitPremier("MORTALIT", "SIGLE"); !HEnDehors(); HLitPremier("MORTALIT", "SIGLE"))
            HSupprime("MORTALIT");
        ajouteAges("M", cas.ages);
        ajouteAges("F", 3);
        PrepareMortalite("P");
        EXPECT_EQ(valeur("P", "MORTNB1M"), std::to_string(cas.lignes + 1));
        EXPECT_EQ(valeur("P", "MORTNB1F"), "2");
        ImpTableMortalite("M");
        // This print picks its own prefix, which is therefore taken from the request it queued.
        const std::string p = dernierPrefixe();
        EXPECT_EQ(valeur(p, "MORTNB1"), std::to_string(cas.lignes + 1));
        EXPECT_EQ(valeur(p, "MORTSEXE"), "Masculine");
        if (cas.ages == 100) {
            EXPECT_EQ(valeur("P", "MORTCOL1M" + rowNumber(34)), " 99");
            EXPECT_EQ(valeur("P", "MORTCOL3M" + rowNumber(34)), "");
            EXPECT_EQ(valeur(p, "MORTCOL1" + rowNumber(34)), "99");
            EXPECT_EQ(valeur(p, "MORTCOL2" + rowNumber(1)), "100 000");
            EXPECT_EQ(valeur(p, "MORTCOL4" + rowNumber(34)), "");
        }
        // Each case starts from a fresh fixture. The order matters: the pair stays balanced with
        // the SetUp run before the test and the TearDown run after it.
        TearDown();
        SetUp();
    }
}

TEST_F(TablesRapportIFCTest, TurnoverRatesArePercentagesOfBandsTwoToSeven)
{
    ajouteSociete();
    SOCIETE.setReal(societe::TauxTurnover, 0.055, 2);
    // Rates are stored seven bands to a category, so index 21 is band 7 of the third category,
    // printed in row 5, column 7.
    SOCIETE.setReal(societe::TauxTurnover, 0.1, 7 + 7 + 7);
    PrepareTurnover("P");
    EXPECT_EQ(valeur("P", "TUOVCOL2" + rowNumber(3)), " 5.50");
    EXPECT_EQ(valeur("P", "TUOVCOL7" + rowNumber(5)), "10.00");
    EXPECT_EQ(valeur("P", "TUOVCOL1" + rowNumber(4)), "Articles 36");
    EXPECT_EQ(valeur("P", "TUOVCOL7" + rowNumber(2)), "60 ans et +");
}

// A rate, an age or a number of survivors of 0 is a figure of the table, as
// the windows show it: "0.00" and "0", never an empty cell.
TEST_F(TablesRapportIFCTest, ZerosArePrintedAsFigures)
{
    ajouteSociete();
    PrepareTurnover("P");
    for (int ligne = 3; ligne <= 5; ++ligne)
        for (int c = 2; c <= 7; ++c)
            EXPECT_EQ(valeur("P", "TUOVCOL" + std::to_string(c) + rowNumber(ligne)), " 0.00") << ligne << " " << c;
    ajouteMortalite("M", 0, 100000);
    // No survivor at age 1, a real zero that must differ from the blank cell of the absent third
    // age.
    ajouteMortalite("M", 1, 0);
    PrepareMortalite("P");
    EXPECT_EQ(valeur("P", "MORTCOL1M" + rowNumber(1)), "  0");
    EXPECT_EQ(valeur("P", "MORTCOL2M" + rowNumber(1)), "100000");
    EXPECT_EQ(valeur("P", "MORTCOL3M" + rowNumber(1)), "  1");
    EXPECT_EQ(valeur("P", "MORTCOL4M" + rowNumber(1)), "     0");
    EXPECT_EQ(valeur("P", "MORTCOL5M" + rowNumber(1)), "") << "no third age: an empty cell";
}

// A rate typed with a comma is stored as a fraction; an untouched field keeps
// its stored precision.
TEST_F(TablesRapportIFCTest, TurnoverWindowStoresTypedRates)
{
    CodeLogiciel = "IFC";
    ajouteSociete();
    SOCIETE.setReal(societe::TauxTurnover, 0.1234, 3);
    HModifie("SOCIETE");
    // Field TXCAD,1 is stored at index 2 and TXCAD,2 at index 3. The typed 5,5 is divided by 100
    // and stored as 0.055.
    joue("expect window IFC_TURN_IFC\n"
         "expect field TXCAD,2=12.34\n"
         "set TXCAD,1=5,5\n"
         "answer TF0\n",
         Turn_Over);
    EXPECT_FLOAT_EQ(tauxLu(2), 0.055f);
    EXPECT_FLOAT_EQ(tauxLu(3), 0.1234f);
    // Reopening shows the stored rate; leaving with ESC must drop the 9 just typed.
    joue("expect field TXCAD,1= 5.50\nset TXCAD,1=9\nanswer ESC\n", Turn_Over);
    EXPECT_FLOAT_EQ(tauxLu(2), 0.055f);
}

TEST_F(TablesRapportIFCTest, TurnoverWindowRefusesAnotherCompanyInTheBuffer)
{
    CodeLogiciel = "IFC";
    ajouteSociete();
    // The current company no longer matches the record held in the buffer, so validating must
    // store nothing.
    CodeSocieteCourante = "01000002";
    ScriptedRuntime& r = joue("set TXCAD,1=7\nanswer TF0\n", Turn_Over);
    // The literal is cut after \xA9 because a hexadecimal escape would otherwise take in the
    // following "e".
    EXPECT_TRUE(envoye(r, "ERREUR,Fichier SOCIETE corrompu, modification abandonn\xC3\xA9"
                          "e : Turn_Over"));
    EXPECT_EQ(CodeSocieteCourante, "");
    EXPECT_FLOAT_EQ(tauxLu(2), 0.0f);
}

// The window shows every age, three pairs a row, and switches sex on the
// answer's first character.
TEST_F(TablesRapportIFCTest, MortalityWindowRowsAndSex)
{
    CodeLogiciel = "IFC";
    ajouteAges("M", 100);
    ajouteAges("F", 2);
    ScriptedRuntime& r = joue("expect window IFC_MORT_IFC\nanswer FEM\nanswer ESC\n", EcranTableMortalite);
    const auto lignes = std::count_if(r.log().begin(), r.log().end(), [](const std::string& l) {
        return l.rfind("Table,Ajoute,Table1=", 0) == 0;
    });
    // The 100 ages of the first sex make 34 rows, and the 2 ages shown after the switch make one
    // more.
    EXPECT_EQ(lignes, 34 + 1);
    // The whole command is compared, so the row must end after age 99 with no further pair.
    EXPECT_TRUE(envoye(r, "Table,Ajoute,Table1= 99\t 99010\t"));
    EXPECT_TRUE(envoye(r, "Table,Ajoute,Table1=   \t100000\t  1\t 99990\t"));
}

} // namespace

#include "ifc/NomsClients.h"

namespace {

TEST_F(TablesRapportIFCTest, ClientNamesAreSortedAndAMissingPersonIsABlank)
{
    ajouteSociete();
    Personne durand;
    durand.code = "A";
    durand.nom = "  durand ";
    durand.prenom = " Paul";
    ajoutePersonne(durand);
    Personne dupont;
    dupont.code = "B";
    ajoutePersonne(dupont);
    // Entry 0 is a placeholder: the clients are counted from 1.
    RecClient.assign(1, {});
    for (const char* code : {"A", "B", "Z"})
        RecClient.push_back({"", code});
    // Names are trimmed and the surname upper-cased before sorting. No person has code Z, so its
    // name is a single blank, which sorts before the letters.
    ChargeNomsClients(3);
    ASSERT_EQ(RecClient.size(), 4u);
    EXPECT_EQ(RecClient[1].Nom, " ");
    EXPECT_EQ(RecClient[1].Code, "Z");
    EXPECT_EQ(RecClient[2].Nom, "DUPONT Jean");
    EXPECT_EQ(RecClient[3].Nom, "DURAND Paul");
    ChargeNomsClients(0);
    EXPECT_EQ(RecClient[3].Nom, "");
    RecClient.clear();
}

} // namespace
