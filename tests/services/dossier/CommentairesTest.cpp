/*
 * Drives the saving, numbering, display and entry window of comments against COMMENTE rows, with a
 * scripted runtime standing in for the user. The fixture answers the command that fetches the
 * typed text and the one that waits for input, so a test chooses both by setting two members
 * before its call. Results are then read back from the rows, from the key that the save rewrites
 * in place, and from the gateway's log. The last test swaps in its own answers and makes the
 * database refuse inserts.
 */
#include "services/dossier/Commentaires.h"

#include "ShellTestSupport.h"
#include "platform/windows/MessageBox.h"
#include "services/tables/Champs.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

class CommentairesTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the responder is installed. It reads the members
        // through `this` at each command, so a test can change the text or the answer between two
        // saves without installing it again.
        DossierShellTest::SetUp();
        gateway.runtime().responder = [this](const std::string& commande) {
            RuntimeAnswer a;
            if (commande == "ECRAN,RECUPERE,COMMENTE")
                a.texte = texteSaisi;
            if (commande == "ECRAN,SAISIE")
                a.reponse = reponse;
            return a;
        };
    }

    struct Ligne {
        std::string cle;
        std::string texte;
        bool operator==(const Ligne&) const = default;
    };
    static std::vector<Ligne> lignes()
    {
        std::vector<Ligne> l;
        // The walk follows the CODCOM key, so the rows of one comment come out in the order of
        // their last three digits. It ends past the last row: a test that then reads fields must
        // position the file again.
        for (HLitPremier("COMMENTE", "CODCOM"); !HEnDehors(); HLitSuivant("COMMENTE", "CODCOM"))
            l.push_back({COMMENTE.keyText(1), COMMENTE.text(commente::TEXTE)});
        return l;
    }

    std::string texteSaisi;
    // "TF0" validates the window, "ESC" leaves it without saving.
    std::string reponse = "TF0";
    // Company 01000001, person 01000002(1): the 16-character owner.
    const std::string proprietaire = "0100000101000002";
};

TEST_F(CommentairesTest, LongCommentIsCutIntoRowsOf70)
{
    // 150 characters give rows of 70, 70 and 10. The é takes two bytes in UTF-8, so the first row
    // is 70 characters but 71 bytes: a cut counted in bytes would split the letter.
    texteSaisi = std::string(69, 'a') + "é" + std::string(70, 'b') + std::string(10, 'c');
    // The key is the 16-character owner, a "1", five digits of comment number and three of row.
    // Number 00000 asks for a new comment.
    std::string cle = proprietaire + "1" + "00000" + "000";
    EnregistreCommentaire(cle);
    EXPECT_EQ(cle, proprietaire + "100001000"); // a new comment takes number 1
    const std::vector<Ligne> attendu = {
        {proprietaire + "100001000", std::string(69, 'a') + "é"},
        {proprietaire + "100001001", std::string(70, 'b')},
        {proprietaire + "100001002", std::string(10, 'c')},
    };
    EXPECT_EQ(lignes(), attendu);
    HLitPremier("COMMENTE", "CODCOM");
    EXPECT_EQ(COMMENTE.text(commente::Proprietaire), "01000001");
    // The 16 owner characters and the "1" are split 8 and 9 between the two owner fields.
    EXPECT_EQ(COMMENTE.text(commente::SuiteProprietaire), "010000021");
    EXPECT_EQ(COMMENTE.text(commente::NumeroCommentaire), "00001");
    EXPECT_EQ(COMMENTE.text(commente::MARQUE), "E");

    // Saving again replaces the rows and keeps the number.
    texteSaisi = "court";
    EnregistreCommentaire(cle);
    EXPECT_EQ(lignes(), (std::vector<Ligne>{{proprietaire + "100001000", "court"}}));

    // An empty text leaves no row and no key.
    texteSaisi.clear();
    EnregistreCommentaire(cle);
    EXPECT_TRUE(lignes().empty());
    EXPECT_EQ(cle, "");
}

TEST_F(CommentairesTest, NumbersStateAndDisplay)
{
    std::string premier = proprietaire + "100000000";
    texteSaisi = "premier";
    EnregistreCommentaire(premier);
    std::string second = proprietaire + "100000000";
    texteSaisi = "second";
    EnregistreCommentaire(second);
    EXPECT_EQ(second, proprietaire + "100002000");

    // The bare owner is enough here: the call adds the "1", the next number after 00002, and row
    // 000.
    std::string prochain = proprietaire;
    ProchainNumeroCommentaire(prochain);
    EXPECT_EQ(prochain, proprietaire + "100003000");

    gateway.runtime().log.clear();
    EtatCommentaire(second);
    // Number 9 has no rows, so the two selections come out reversed from those of the existing
    // comment.
    EtatCommentaire(proprietaire + "100009000");
    AfficheCommentaire(second);
    EXPECT_EQ(gateway.log(), (std::vector<std::string>{"ECRAN,SELECTION,I,NOTEVIDE", "ECRAN,SELECTION,+,NOTEPLEIN", "ECRAN,SELECTION,+,NOTEVIDE", "ECRAN,SELECTION,I,NOTEPLEIN", "TABLE,SUPPRIME,TABLE1,*", "TABLE,AJOUTE,TABLE1=second", "EXECUTE,REMPLIR.CLIC"}));
}

TEST_F(CommentairesTest, WindowSavesOnlyOnValidation)
{
    CodeLogiciel = "IFC";
    std::string cle = proprietaire + "100000000";
    texteSaisi = "note";
    reponse = "ESC";
    OuvreCommentaire(cle, "entreprise");
    EXPECT_TRUE(lignes().empty());
    EXPECT_EQ(commandes({"OUVRE,"}), std::vector<std::string>{"OUVRE,SAICOMMENT_IFC.WDW"});

    gateway.runtime().log.clear();
    reponse = "TF0";
    // The key still carries number 00000 after the abandoned entry, so this validated one becomes
    // comment 1. The empty second argument selects the other window.
    OuvreCommentaire(cle, "");
    EXPECT_EQ(commandes({"OUVRE,"}), std::vector<std::string>{"OUVRE,SAICOMM1.WDW"});
    EXPECT_EQ(lignes().size(), 1u);
    EXPECT_EQ(cle, proprietaire + "100001000");
}

// The old lines go and the new come in one unit: a save that fails leaves
// the comment as it was, says why each time and keeps the window as typed.
TEST_F(CommentairesTest, ASaveThatFailsKeepsTheCommentAndTheWindow)
{
    std::string cle = proprietaire + "100000000";
    texteSaisi = "ancienne note";
    OuvreCommentaire(cle, "entreprise");
    const std::vector<Ligne> avant = lignes();
    ASSERT_EQ(avant.size(), 1u);
    const std::string cleAvant = cle;

    HFerme("");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((std::filesystem::path(hfDataFolder()) / HFFichierBase).c_str(), &db), SQLITE_OK);
    // The trigger refuses inserts but not deletions, so the old note survives only if its removal
    // is undone along with the failed insert.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE INSERT ON COMMENTE BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    int attentes = 0;
    gateway.runtime().responder = [&](const std::string& commande) {
        RuntimeAnswer a;
        if (commande == "ECRAN,RECUPERE,COMMENTE")
            a.texte = "nouvelle note";
        // Waits 1 and 2 validate and each save fails, giving two message boxes; the third wait
        // answers "ESC" to leave the window.
        if (commande == "ECRAN,SAISIE")
            a.reponse = ++attentes < 3 ? "TF0" : "ESC";
        return a;
    };
    OuvreCommentaire(cle, "entreprise");
    // The responder holds a reference to the local `boites`, so it is removed before that vector
    // goes away.
    setMessageBoxResponder({});
    sqlite3_exec(db, "DROP TRIGGER refus", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    EXPECT_EQ(attentes, 3);
    ASSERT_EQ(boites.size(), 2u) << ::testing::PrintToString(boites);
    EXPECT_NE(boites[1].find("Toutes les modifications de l'opération en cours sont annulées."), std::string::npos)
        << boites[1];
    EXPECT_EQ(lignes(), avant);
    EXPECT_EQ(cle, cleAvant);
}

} // namespace
