/*
 * Tests how the user's own collective agreements are merged into the standard CCN file, how the
 * list of agreements is filled and read back, and how a code is found for a new agreement. The
 * fixture writes rows into a temporary data folder, then calls the services, which work on shared
 * record buffers and global settings such as RepertoireTravail and ModeListeConventions. Results
 * are read from three places: the rows left in the files, the lines sent to the gateway's log, and
 * the message boxes. CCN and CCN_U are reached through the single name "CCN", redirected by
 * HSubstNom, so the order of closing, redirecting and restoring matters throughout.
 */
#include "services/dossier/Conventions.h"

#include "DossierTest.h"
#include "services/WinDev.h"
#include "platform/windows/MessageBox.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

// The message boxes shown while it lives, as "title|message".
class Boites {
public:
    // The responder holds a pointer to this object and answers 1 to each box, so a test never
    // waits for a user.
    Boites()
    {
        setMessageBoxResponder([this](const std::string& titre, const std::string& message, uint16_t) {
            messages_.push_back(titre + "|" + message);
            return 1;
        });
    }
    // The responder must go before the object does, or the next box would write into a destroyed
    // vector.
    ~Boites() { setMessageBoxResponder({}); }
    // A copy would not be the object the responder writes to, and its destructor would remove the
    // responder while the first one still needs it.
    Boites(const Boites&) = delete;
    Boites& operator=(const Boites&) = delete;
    const std::vector<std::string>& messages() const { return messages_; }
    void vide() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

// Gives each test the data folder of DossierTest, with helpers that add rows and turn the
// gateway's log back into what the list on screen shows.
class Conventions : public DossierTest {
protected:
    // The base comes first, since the work folder is set to its temporary folder. The path ends
    // with a slash, as do the other work folders given by these tests.
    void SetUp() override
    {
        DossierTest::SetUp();
        RepertoireTravail = dir.path().string() + "/";
    }

    // Writes one agreement into the standard file or the user's, according to fichier. CCN is
    // closed before each redirection, and the name is put back on the standard file at the end so
    // that the next reader does not open the user's by mistake.
    static void convention(const std::string& fichier, const std::string& code, const std::string& libelle,
                           const std::string& idcc = {}, int16_t valeur = 0)
    {
        HFerme("CCN");
        HSubstNom("CCN", fichier);
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, libelle);
        CCN.setText(ccn::IDCC, idcc);
        // The text is derived from the code, so a copied row can be checked against its own
        // agreement and not just for being filled.
        CCN.setText(ccn::OptionsConvention, "regles " + code);
        CCN.setInteger(8, valeur);
        ajoute("CCN");
        HFerme("CCN");
        HSubstNom("CCN", "CCN");
    }

    // Links an activity to an agreement code. The agreement need not exist, which one of the tests
    // relies on.
    static void lien(const std::string& activite, const std::string& code)
    {
        NAF.clear();
        NAF.setText(naf::APE, activite);
        NAF.setText(naf::CODCCN, code);
        ajoute("NAF");
    }

    // Read in binary so that sizes and offsets can be checked byte by byte. A missing file gives
    // an empty text, like an empty one.
    std::string transfert() const
    {
        std::ifstream f(dir.path() / "CCN.EXT", std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // The lines the list "CCN" received since the last clear.
    std::vector<std::string> lignesListe() const
    {
        // Replays the log: a deletion of the whole list empties the result, so what remains is the
        // last filling. The 17 characters cut off are the length of "Liste,Ajoute,CCN=".
        std::vector<std::string> lignes;
        for (const std::string& c : gateway.log()) {
            if (c == "Liste,Supprime,CCN,*")
                lignes.clear();
            else if (c.rfind("Liste,Ajoute,CCN=", 0) == 0)
                lignes.push_back(c.substr(17));
        }
        return lignes;
    }

    // The last selection wins, and the result is empty when there was none. Cutting the 19
    // characters of the prefix leaves the space before the number, hence expected values such as "
    // 3".
    std::string selection() const
    {
        std::string s;
        for (const std::string& c : gateway.log())
            if (c.rfind("Liste,Select,+,CCN,", 0) == 0)
                s = c.substr(19);
        return s;
    }

    // Plays the user's pick: the question about the selected line gets this number, any other call
    // a default answer. It replaces the responder set before it.
    void repondLigneChoisie(int ligne)
    {
        gateway.runtime().responder = [ligne](const std::string& c) {
            RuntimeAnswer a;
            if (c == "LISTE,SELECT,?,CCN")
                a.valeur = ligne;
            return a;
        };
    }
};

// The merge must give the same result when the program starts twice, and must carry over each
// field of the agreements, not just their codes.
TEST_F(Conventions, MergeCopiesTheUserAgreementsOnceThroughTheTransferFile)
{
    convention("CCN", "00100", "Metallurgie");
    // As text "200" follows "10001", but as a number it is below 10000. A merge that removed the
    // rows from key "10000" onwards would lose this standard agreement.
    convention("CCN", "200", "Standard non complete"); // sorts after "10000"
    // This code is in the user's range but absent from the user's file, so the merge must remove
    // it.
    convention("CCN", "10005", "Ancienne copie");
    convention("CCN_U", "10001", "Ma convention", "9999", 7);
    convention("CCN_U", "10002", "Ma seconde convention");

    // The second pass starts from a standard file that already holds the copies: they must be
    // replaced, not doubled or refused as duplicates.
    for (int demarrage = 0; demarrage < 2; ++demarrage) {
        ChargeConventions();
        EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"00100", "10001", "10002", "200"}));
    }
    HLitRecherche("CCN", "CCN", "10001");
    EXPECT_EQ(CCN.text(ccn::LIBLONG), "Ma convention");
    EXPECT_EQ(CCN.text(ccn::IDCC), "9999");
    EXPECT_EQ(CCN.text(ccn::OptionsConvention), "regles 10001");
    EXPECT_EQ(CCN.integer(8), 7);
    // The copied row bears this mark although convention() never set one.
    EXPECT_EQ(CCN.text(ccn::MARQUE), "E");

    const std::string t = transfert();
    // Eight digits giving the record length, then one record of 350 bytes for each of the two user
    // agreements: 708 bytes.
    ASSERT_EQ(t.size(), 8u + 2 * 350);
    EXPECT_EQ(t.substr(0, 8), "00000350");
    // The code starts at the second byte of its record, hence the 1 added after the header, and
    // after the first record on the next line.
    EXPECT_EQ(t.substr(8 + 1, 5), "10001");
    EXPECT_EQ(t.substr(8 + 350 + 1, 5), "10002");

    // The user's file stays the reference copy.
    HFerme("CCN");
    HSubstNom("CCN", "CCN_U");
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"10001", "10002"}));
    EXPECT_EQ(parcours("CCN", "CCN", 5), (std::vector<std::string>{"", ""}));
}

// With CorrigeIFC set, the codes of 10000 and above leave the standard file, 10001 as well as
// 99999, and nothing is copied back, even though the user's file holds 10001. No transfer file is
// written and nothing is sent to the gateway.
TEST_F(Conventions, CorrectionModeOnlyRemovesTheUserAgreements)
{
    convention("CCN", "00100", "Metallurgie");
    convention("CCN", "10001", "Ma convention");
    convention("CCN", "99999", "Autre");
    convention("CCN_U", "10001", "Ma convention");
    CorrigeIFC = true;
    ChargeConventions();
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"00100"}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "CCN.EXT"));
    EXPECT_TRUE(gateway.log().empty());
}

// With no user agreement the transfer file is still written, with its eight-digit header and no
// record, and the standard rows stay.
TEST_F(Conventions, AnEmptyUserFileGivesAHeaderOnly)
{
    convention("CCN", "00100", "Metallurgie");
    ChargeConventions();
    EXPECT_EQ(transfert(), "00000350");
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"00100"}));
}

// A merge that cannot end (its transfer file not written, a row refused)
// leaves the standard file with the agreements it had: never without the
// user's. Why is said once, naming the folder.
TEST_F(Conventions, AMergeThatCannotEndKeepsTheAgreementsTheStandardFileHad)
{
    Boites boites;
    convention("CCN", "00100", "Metallurgie");
    convention("CCN", "10001", "Ma convention");
    convention("CCN_U", "10001", "Ma convention");
    convention("CCN_U", "10002", "Ma seconde convention");
    // This folder is never created, so writing the transfer file in it must fail.
    const std::string absent = (dir.path() / "absent").string();
    struct Cas {
        const char* nom;
        std::string travail, refus; // the work folder, a trigger refusing the rows added
        std::string boite, erreur; // what is said, in a box or on the error line
    };
    // One failure comes before any row is added and is told in a box; the other comes from the
    // engine during the additions and is told on its error line. Each must be told by its own
    // channel and not by the other.
    const Cas cas[] = {
        {"no work folder", absent + "/", "",
         "Impossible d'enregistrer le fichier « CCN.EXT » dans le dossier « " + absent
             + " » : fichier ou dossier introuvable. Les conventions collectives de l'utilisateur n'ont pas été rechargées : "
               "le logiciel garde celles qu'il avait déjà.",
         ""},
        {"a row refused", dir.path().string() + "/",
         "CREATE TRIGGER refus BEFORE INSERT ON CCN WHEN NEW.CCN = '10002' BEGIN SELECT RAISE(ABORT, 'refus'); END", "",
         "ERREUR,Impossible d'ajouter l'enregistrement dans la table CCN du dossier de données « " + dir.path().string()
             + " » : "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        RepertoireTravail = c.travail;
        // The trigger is put into the data file through a plain SQLite connection, after HFerme.
        // It stays in the file from then on, so a case added after this one would meet it too.
        if (!c.refus.empty()) {
            HFerme("");
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir.path() / HFFichierBase).c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.refus.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // The log is kept from one case to the next, so only the lines after this mark belong to
        // the merge being tested.
        const size_t avant = gateway.log().size();
        boites.vide();
        ChargeConventions();
        // 10002 is absent: the user's new agreement does not appear after a failed merge, while
        // the copy of 10001 is still there with its label.
        EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"00100", "10001"}));
        EXPECT_EQ(parcours("CCN", "CCN", 2), (std::vector<std::string>{"Metallurgie", "Ma convention"}));
        std::vector<std::string> erreurs;
        for (size_t i = avant; i < gateway.log().size(); ++i)
            if (gateway.log()[i].rfind("ERREUR,", 0) == 0)
                erreurs.push_back(gateway.log()[i]);
        // The case names the box it expects; an empty one means that the engine's error line must
        // speak instead, exactly once. That line is compared by its start, because the cause given
        // by the engine follows.
        if (c.boite.empty()) {
            EXPECT_TRUE(boites.messages().empty()) << ::testing::PrintToString(boites.messages());
            ASSERT_EQ(erreurs.size(), 1u) << ::testing::PrintToString(gateway.log());
            EXPECT_EQ(erreurs[0].rfind(c.erreur, 0), 0u) << erreurs[0];
            // The sentence comes after the engine's cause, at no fixed place, so it is searched
            // for in the whole line.
            EXPECT_NE(erreurs[0].find("Toutes les modifications de l'opération en cours sont annulées."), std::string::npos)
                << erreurs[0];
        } else {
            EXPECT_TRUE(erreurs.empty()) << ::testing::PrintToString(erreurs);
            EXPECT_EQ(boites.messages(), std::vector<std::string>{"Erreur|" + c.boite});
        }
    }
    // The user's file stays as it was.
    HFerme("CCN");
    HSubstNom("CCN", "CCN_U");
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"10001", "10002"}));
}

// Why a merge stopped is said once its unit has ended: while the box (or
// the error line) waits for the user, another connection to the data file
// (another station of a shared folder) writes, instead of finding the file
// locked.
TEST_F(Conventions, AMergeSaysWhyItStoppedOnlyOnceTheDataFileIsFreeAgain)
{
    convention("CCN", "00100", "Metallurgie");
    convention("CCN", "10001", "Ma convention");
    convention("CCN_U", "10002", "Ma seconde convention");
    const std::filesystem::path base = dir.path() / HFFichierBase;
    // Closed before another connection changes the data file, here to add a table that serves as
    // the other station's place to write.
    HFerme("");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(base.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE station(n)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // A write of another connection, without waiting: its result code.
    std::vector<int> ecritures;
    // No busy timeout is set on this connection, so a lock held by the merge gives an error code
    // at once and not a wait. The handle is closed even when opening failed, because SQLite can
    // return one in that case too.
    const auto ecritAilleurs = [&] {
        sqlite3* db = nullptr;
        int rc = sqlite3_open(base.c_str(), &db);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "INSERT INTO station VALUES(1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ecritures.push_back(rc);
    };
    // The responder runs while the box is up, the very moment when the data file must already be
    // free.
    setMessageBoxResponder([&](const std::string&, const std::string&, uint16_t) {
        ecritAilleurs();
        return 1;
    });
    // The same write is tried for the error line, which passes through the gateway and not through
    // a message box.
    gateway.runtime().responder = [&](const std::string& c) {
        if (c.rfind("ERREUR,", 0) == 0)
            ecritAilleurs();
        return RuntimeAnswer{};
    };

    // The transfer file cannot be written (a box), then a row is refused
    // (the engine's error line).
    RepertoireTravail = (dir.path() / "absent").string() + "/";
    // First failure, told in a box: the work folder does not exist.
    ChargeConventions();
    RepertoireTravail = dir.path().string() + "/";
    HFerme("");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(base.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refus BEFORE INSERT ON CCN WHEN NEW.CCN = '10002' "
                                   "BEGIN SELECT RAISE(ABORT, 'refus'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Second failure, told on the error line: the folder is now valid, so the merge gets as far as
    // the row the trigger refuses.
    ChargeConventions();
    // The responder captures local variables by reference, so it is removed before they go out of
    // scope.
    setMessageBoxResponder({});

    // One write for each message, both accepted. A message given while the merge still held the
    // file would show here as a busy code, and a message given twice as an extra entry.
    EXPECT_EQ(ecritures, (std::vector<int>{SQLITE_OK, SQLITE_OK}));
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"00100", "10001"}));
}

// A work folder without room: the box names it, the full disk and what to
// do; the agreements stay.
TEST_F(Conventions, AFullWorkFolderIsNamedWithItsCauseAndWhatToDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the work folder needs a small file system of its own (mounted as root)";
    Boites boites;
    convention("CCN", "10001", "Ma convention");
    convention("CCN_U", "10001", "Ma convention");
    DossierLimite travail(1 << 20);
    // The limit must hold before the folder is filled.
    ASSERT_TRUE(travail.toutLeDossier());
    travail.remplit();
    RepertoireTravail = travail.path().string() + "/";
    ChargeConventions();
    EXPECT_EQ(parcours("CCN", "CCN", 1), (std::vector<std::string>{"10001"}));
    // Same opening as for a missing folder, but the cause differs and a last sentence tells the
    // user to free space and start again.
    EXPECT_EQ(boites.messages(),
              std::vector<std::string>{"Erreur|Impossible d'enregistrer le fichier « CCN.EXT » dans le dossier « "
                                       + travail.path().string()
                                       + " » : le disque est plein. Les conventions collectives de l'utilisateur n'ont "
                                         "pas été rechargées : le logiciel garde celles qu'il avait déjà. Libérez de la "
                                         "place sur ce disque, puis relancez le logiciel."});
    EXPECT_TRUE(std::none_of(gateway.log().begin(), gateway.log().end(),
                             [](const std::string& l) { return l.rfind("ERREUR,", 0) == 0; }))
        << ::testing::PrintToString(gateway.log());
}

// Fills the list for codes inside and outside the company's activity. The mode is "0" for the
// activity's agreements and "1" for the full list, and the selection is a line number counted from
// 1.
TEST_F(Conventions, ActivityListOrFullListAndTheSelectedLine)
{
    convention("CCN", "00200", "Batiment ouvriers");
    convention("CCN", "00300", "Bureaux   d'etudes  ");
    convention("CCN", "00999", "Commerce de detail");
    convention("CCN", "10001", "Ma convention");
    lien("741G", "00300");
    lien("741G", "00200");
    lien("741G", "10001");
    lien("742A", "00999");
    // Set in the buffer only: no company row is added, so the list takes the activity from the
    // open company's buffer.
    SOCIETE.setText(societe::APE, "741G");

    const std::vector<std::string> activite = {"AUTRES CONVENTIONS STANDARDS", "Batiment ouvriers",
                                               "Bureaux   d'etudes  ", "Ma convention"};
    // The full list has no leading entry, reduces runs of spaces in the labels and marks the
    // user's agreement.
    const std::vector<std::string> toutes = {"Batiment ouvriers", "Bureaux d'etudes", "Commerce de detail",
                                             "Ma convention     (utilisateur)"};
    struct Cas {
        std::string code;
        std::string mode;
        std::vector<std::string> lignes;
        std::string selection;
    };
    const std::vector<Cas> cas = {
        {"00300", "0", activite, " 3"},
        {"", "0", activite, " 2"}, // the activity's first agreement
        {"00999", "1", toutes, " 3"}, // not the activity's: the full list
        {"77777", "1", toutes, ""}, // unknown: nothing selected
    };
    for (const Cas& c : cas) {
        // Without this, a case that selects nothing would read the selection of the case before
        // it.
        gateway.runtime().log.clear();
        RemplitListeConventions(c.code);
        EXPECT_EQ(ModeListeConventions, c.mode) << c.code;
        EXPECT_EQ(lignesListe(), c.lignes) << c.code;
        EXPECT_EQ(selection(), c.selection) << c.code;
    }

    // An activity without agreements and no code: the full list, no line.
    SOCIETE.setText(societe::APE, "999Z");
    gateway.runtime().log.clear();
    RemplitListeConventions("");
    EXPECT_EQ(ModeListeConventions, "1");
    EXPECT_EQ(lignesListe(), toutes);
    EXPECT_EQ(selection(), "");
}

// The missing agreement keeps its place as an empty line and can still be selected. Dropping it
// would shift the lines after it away from the links they stand for.
TEST_F(Conventions, AnAgreementLinkedButMissingGivesAnEmptyLine)
{
    lien("741G", "00404");
    SOCIETE.setText(societe::APE, "741G");
    RemplitListeConventions("00404");
    EXPECT_EQ(lignesListe(), (std::vector<std::string>{"AUTRES CONVENTIONS STANDARDS", ""}));
    EXPECT_EQ(selection(), " 2");
}

TEST_F(Conventions, PickingTheFirstLineSwitchesToTheFullListAndCodesFollowTheLines)
{
    convention("CCN", "00200", "Batiment ouvriers");
    convention("CCN", "00300", "Bureaux d'etudes");
    convention("CCN", "10001", "Ma convention");
    lien("741G", "00300");
    lien("741G", "10001");
    // It follows the two rows of 741G, so a read one line too far lands on it and must not return
    // its code.
    lien("7420", "00200"); // the next activity's row
    SOCIETE.setText(societe::APE, "741G");
    RemplitListeConventions("00300");
    ASSERT_EQ(ModeListeConventions, "0");

    struct Cas {
        int ligne;
        std::string code;
    };
    for (const Cas& c : std::vector<Cas>{{2, "00300"}, {3, "10001"}, {4, ""}, {1, ""}, {-1, ""}}) {
        repondLigneChoisie(c.ligne);
        // Filled beforehand to show that LitConvention empties the code when no agreement matches.
        std::string code = "x";
        LitConvention(code);
        EXPECT_EQ(code, c.code) << c.ligne;
        EXPECT_EQ(ValeurRetourWinDev, c.ligne - 1) << c.ligne; // the activity's rank
    }

    // Another line than the first changes nothing.
    repondLigneChoisie(2);
    gateway.runtime().log.clear();
    RemplitListeConventionsSaisie();
    // Three lines read the state of the list and none sends a new one, so the screen does not
    // change.
    EXPECT_EQ(gateway.log(), (std::vector<std::string>{"LISTE,SELECT,?,CCN", "ECRAN,RECUPERE,CCN", "Liste,Occurence,CCN"}));

    repondLigneChoisie(1);
    gateway.runtime().log.clear();
    RemplitListeConventionsSaisie();
    EXPECT_EQ(ModeListeConventions, "1");
    EXPECT_EQ(lignesListe(), (std::vector<std::string>{"Batiment ouvriers", "Bureaux d'etudes", "Ma convention(utilisateur)"}));
    EXPECT_EQ(gateway.log().back(), "Ecran,Premier,CCN");

    for (const Cas& c : std::vector<Cas>{{1, "00200"}, {3, "10001"}, {4, ""}, {0, ""}}) {
        repondLigneChoisie(c.ligne);
        std::string code;
        LitConvention(code);
        EXPECT_EQ(code, c.code) << c.ligne;
    }

    // Already the full list: a pick of line 1 sends no new list.
    gateway.runtime().log.clear();
    repondLigneChoisie(1);
    RemplitListeConventionsSaisie();
    EXPECT_EQ(gateway.log().size(), 3u);
}

// Compared as text, "200" would come after "10000" and pass for a user's code. Spaces around the
// digits are accepted, while a letter, a minus sign or a blank code means that it is not the
// user's.
TEST(ConventionUtilisateur, ComparesCodesAsNumbers)
{
    for (const char* code : {"10000", "10001", "99999", " 10000", "10000 "})
        EXPECT_TRUE(EstConventionUtilisateur(code)) << code;
    for (const char* code : {"09999", "200", "", "   ", "1000A", "ABCDE", "-10000"})
        EXPECT_FALSE(EstConventionUtilisateur(code)) << code;
}

} // namespace

namespace {

// The code a new user agreement takes, whichever agreement file holds the
// codes in use: after the highest, "10000" when none (a new installation
// holds the shipped codes up to "09972"), past "19999" the lowest free one.
TEST_F(Conventions, TheNextFreeUserCode)
{
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, const char*>> codes; // file (or a company, a person), code
        const char* attendu;
    };
    // The highest code counts across the two agreement files, the companies and the persons: with
    // 10000, 10003 named by a company gives 10004. Codes below 10000, above 19999 or with a letter
    // are ignored. With 19999 in use the next would be 20000, out of range, so the search restarts
    // from the bottom and gives 10002 when 10000 and 10001 are taken.
    const std::vector<Cas> cas = {
        {"new installation", {{"CCN", "00001"}, {"CCN", "09972"}}, "10000"},
        // A deleted agreement's code that a company or a person still names
        // is not given to another agreement.
        {"a company names a deleted code", {{"CCN", "10000"}, {"SOCIETE", "10003"}}, "10004"},
        {"a person names a deleted code", {{"CCN", "10000"}, {"SOCIETE", "10001"}, {"CLISOC", "10005"}}, "10006"},
        {"a standard code named", {{"CCN", "10000"}, {"CLISOC", "09999"}, {"SOCIETE", "01486"}}, "10001"},
        {"past 19999, a gap a person names", {{"CCN", "10000"}, {"CLISOC", "10001"}, {"CCN", "19999"}}, "10002"},
        {"user file only", {{"CCN", "09972"}, {"CCN_U", "10000"}}, "10001"},
        {"standard file only", {{"CCN", "10003"}}, "10004"},
        {"a gap stays free", {{"CCN", "10000"}, {"CCN_U", "10000"}, {"CCN", "10005"}, {"CCN_U", "10005"}}, "10006"},
        {"past 19999", {{"CCN", "10000"}, {"CCN", "10001"}, {"CCN", "19999"}}, "10002"},
        {"other codes of the user's range ignored", {{"CCN", "20000"}, {"CCN", "1000A"}, {"CCN", "10002"}}, "10003"},
    };
    // Each case in a data folder of its own.
    const auto nouveauDossier = [] {
        auto d = std::make_unique<TempDir>();
        HFerme("");
        HSubstNom("CCN", "CCN");
        HSubstRep("D:\\DEDEVE", d->path().string());
        return d;
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto dossier = nouveauDossier();
        // Numbers the rows so that each company and each person has a key of its own, such as
        // "000002" or "P2".
        int n = 0;
        for (const auto& [fichier, code] : c.codes) {
            ++n;
            if (std::string(fichier) == "SOCIETE") {
                SOCIETE.clear();
                SOCIETE.setText(societe::NUMCOMMER, "01");
                SOCIETE.setText(societe::NUMSOC, EntierEnChaine(n, 6));
                SOCIETE.setText(societe::CODCCN, code);
                HAjoute("SOCIETE");
            } else if (std::string(fichier) == "CLISOC") {
                CLISOC.clear();
                CLISOC.setText(clisoc::CODCLI, "P" + std::to_string(n));
                CLISOC.setText(clisoc::CODSOC, "01000001");
                CLISOC.setText(clisoc::CodeConvention, code);
                HAjoute("CLISOC");
            } else {
                convention(fichier, code, std::string("CONVENTION ") + code);
            }
        }
        // These names are put in the buffers without being saved. The search goes through
        // companies and persons, and must leave the record being edited as it found it.
        SOCIETE.setText(societe::NOMSOCIETE, "OUVERTE");
        CLISOC.setText(clisoc::NOM, "OUVERT");
        // Below 10000, so it does not change the expected code; it is the row looked up afterwards
        // to prove that CCN reads the standard file again.
        convention("CCN", "00100", "STANDARD");
        EXPECT_EQ(CodeConventionUtilisateurLibre(), c.attendu);
        // The open company's and person's buffers are as they were.
        EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "OUVERTE");
        EXPECT_EQ(CLISOC.text(clisoc::NOM), "OUVERT");
        // CCN is back on its standard file.
        HLitRecherche("CCN", "CCN", "00100");
        EXPECT_TRUE(!HEnDehors() && CCN.text(ccn::CCN) == "00100");
    }

    // Every user code taken: none.
    const auto dossier = nouveauDossier();
    {
        // Groups the 10,000 additions in one unit, which must be accepted before the search is
        // tried on the full range.
        TransactionHF unite;
        for (int32_t code = 10000; code <= 19999; ++code) {
            CCN.clear();
            CCN.setText(ccn::CCN, EntierEnChaine(code, 5));
            HAjoute("CCN");
        }
        ASSERT_TRUE(unite.valide());
    }
    // An empty text tells that no code is left, so a caller has to test for it before adding an
    // agreement.
    EXPECT_EQ(CodeConventionUtilisateurLibre(), "");
    // The data name goes back to the fixture's folder before the temporary one ends with this
    // function.
    HFerme("");
    HSubstRep("D:\\DEDEVE", dir.path().string());
}

} // namespace
