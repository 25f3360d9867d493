#include "shell/Installation.h"

#include "platform/process/NativePath.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

// A SQLite file made by another hand than the table engine's: `sql` run on
// it, its write-ahead log (when it keeps one) left unfolded as a killed
// program leaves it.
void baseSql(const fs::path& fichier, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fichier.c_str(), &db), SQLITE_OK);
    int garde = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &garde);
    char* erreur = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erreur);
    EXPECT_EQ(rc, SQLITE_OK) << (erreur ? erreur : "");
    sqlite3_free(erreur);
    sqlite3_close(db);
}

// A table written by the table engine itself, as a start does.
void baseMoteur(const fs::path& dossier)
{
    HSubstRep("D:\\DEDEVE", dossier.string());
    HCreationSiInexistant("SOCIETE");
    HFerme("");
    HFTermineCTX();
    HSubstRep("D:\\DEDEVE", "?");
}

class BaseDonnees : public ::testing::Test {
protected:
    TempDir travail;
    fs::path racine = travail.path() / "racine";
    fs::path donnees = racine / "DONNEES";

    void SetUp() override
    {
        fs::create_directories(donnees);
        setInstallationRoot(racine);
    }
    void TearDown() override { resetInstallationRoot(); }
};

// The database of the data folder is this program's, or left to the engine,
// or refused with its message; the file and its log are read, never written.
TEST_F(BaseDonnees, AnEmptyOrForeignFileIsRefusedAndLeftAsItIs)
{
    const fs::path fichier = donnees / "tables.db";
    const std::string vide = "est vide : la base de données de cette installation a été vidée ou mal copiée";
    const std::string etrangere = "n'est pas une base de données de ce logiciel";
    struct Cas {
        const char* nom;
        std::function<void()> prepare;
        std::string message; // "" when the file is taken
    };
    const Cas cas[] = {
        {"emptied", [&] { writeBytes(fichier, ""); }, vide},
        {"another program's", [&] { baseSql(fichier, "CREATE TABLE CLIENT (ID INTEGER PRIMARY KEY, NOM TEXT); INSERT INTO CLIENT (NOM) VALUES ('Dupont');"); }, etrangere},
        {"another program's, its log unfolded",
         [&] { baseSql(fichier, "PRAGMA journal_mode = WAL; CREATE TABLE PRODUITS (ID INTEGER PRIMARY KEY, LIBELLE TEXT); INSERT INTO PRODUITS (LIBELLE) VALUES ('vis');"); },
         etrangere},
        {"a SQLite file without tables", [&] { baseSql(fichier, "PRAGMA user_version = 7;"); }, etrangere},
        {"one of our table names, not our table", [&] { baseSql(fichier, "CREATE TABLE SOCIETE (ID INTEGER PRIMARY KEY, NOM TEXT);"); }, etrangere},
        {"the engine's own", [&] { baseMoteur(donnees); }, ""},
        {"an earlier version's, its names in other cases and fields",
         [&] { baseSql(fichier, "CREATE TABLE societe (numenr INTEGER PRIMARY KEY AUTOINCREMENT, SOCIETE_1 TEXT); CREATE TABLE CLIENT (ID);"); },
         ""},
        {"our table in the unfolded log", [&] { baseSql(fichier, "PRAGMA journal_mode = WAL; CREATE TABLE REPFIC (NUMENR INTEGER PRIMARY KEY AUTOINCREMENT, X TEXT);"); }, ""},
        // The engine opens these and says why it cannot.
        {"no SQLite file", [&] { writeBytes(fichier, "pas une base de données"); }, ""},
        {"missing", [] {}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(donnees);
        fs::create_directories(donnees);
        c.prepare();
        const std::string avant = readBytes(fichier), journalAvant = readBytes(donnees / "tables.db-wal");
        std::string erreur;
        EXPECT_EQ(BaseDonneesDuLogiciel("..\\DONNEES\\", erreur), c.message.empty());
        if (!c.message.empty()) {
            EXPECT_NE(erreur.find("Le fichier de données " + fichier.string() + " " + c.message), std::string::npos) << erreur;
            EXPECT_NE(erreur.find("remettez à sa place le fichier tables.db d'une sauvegarde"), std::string::npos) << erreur;
            EXPECT_FALSE(fs::exists(donnees / "tables.lck")); // the engine never opened the folder
        }
        EXPECT_EQ(fs::exists(fichier), std::string(c.nom) != "missing");
        EXPECT_EQ(readBytes(fichier), avant);
        EXPECT_EQ(readBytes(donnees / "tables.db-wal"), journalAvant);
    }
}

// How to restore: a new database is made only in the root's own data
// folder, so only there does the message offer one.
TEST_F(BaseDonnees, TheMessageOffersANewDatabaseOnlyWhereTheStartMakesOne)
{
    const fs::path ailleurs = travail.path() / "ailleurs";
    for (const fs::path& d : {donnees, ailleurs})
        writeBytes(d / "tables.db", "");
    std::string erreur;
    ASSERT_FALSE(BaseDonneesDuLogiciel("..\\DONNEES\\", erreur));
    EXPECT_NE(erreur.find("pour repartir d'une base neuve, déplacez ce fichier hors du dossier " + donnees.string() + ", videz la ligne CODSOC de PARAM.DTA (CODSOC=), relancez le logiciel"),
              std::string::npos)
        << erreur;
    erreur.clear();
    ASSERT_FALSE(BaseDonneesDuLogiciel(ailleurs.string() + "/", erreur));
    EXPECT_NE(erreur.find("Le fichier de données " + (ailleurs / "tables.db").string() + " est vide"), std::string::npos) << erreur;
    EXPECT_EQ(erreur.find("repartir d'une base neuve"), std::string::npos) << erreur;
    EXPECT_EQ(erreur.find("déplacez"), std::string::npos) << erreur;
}

// A missing database is made anew only where nothing says that data were
// there: not beside settings that name a company, nor beside its log.
TEST_F(BaseDonnees, AMissingDatabaseIsNewOnlyWithoutACompanyOrALog)
{
    struct Cas {
        const char* nom;
        std::string societe;
        bool journal;
        std::string message; // "" when a new database may be made
    };
    const Cas cas[] = {
        {"new installation", "", false, ""},
        {"a company named", "01000011", false, "est absent alors que PARAM.DTA désigne l'entreprise 01000011"},
        {"its log left", "", true, "est absent alors que son journal tables.db-wal s'y trouve"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove(donnees / "tables.db-wal");
        if (c.journal)
            writeBytes(donnees / "tables.db-wal", std::string(32, 'w'));
        std::string erreur;
        EXPECT_EQ(BaseDonneesAttendue("..\\DONNEES\\", c.societe, erreur), c.message.empty());
        if (c.message.empty())
            continue;
        EXPECT_NE(erreur.find("Le fichier de données " + (donnees / "tables.db").string() + " " + c.message), std::string::npos)
            << erreur;
        EXPECT_NE(erreur.find("remettez dans le dossier " + donnees.string() + " le fichier tables.db d'une sauvegarde"),
                  std::string::npos)
            << erreur;
        EXPECT_NE(erreur.find(c.journal ? "déplacez le fichier tables.db-wal hors de ce dossier" : "videz la ligne CODSOC"),
                  std::string::npos)
            << erreur;
        EXPECT_FALSE(fs::exists(donnees / "tables.db"));
    }
}

} // namespace
