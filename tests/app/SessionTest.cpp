#include "platform/process/FolderOwner.h"
#include "platform/windows/MessageBox.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "support/TestSupport.h"
#include "app/LignesBase.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Session {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> log;
};

std::string lit(const fs::path& fichier)
{
    std::ifstream in(fichier, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole run of the program on `racine` under the script text.
Session lance(const fs::path& racine, const std::string& script, const fs::path& travail)
{
    const fs::path fichierScript = travail / "session.txt";
    const fs::path journal = travail / "session.log";
    std::ofstream(fichierScript, std::ios::trunc) << script;
    fs::remove(journal);
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    QProcess p;
    p.start(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"),
            {"--root", QString::fromStdString(racine.string()), "--script", QString::fromStdString(fichierScript.string()),
             "--log", QString::fromStdString(journal.string())});
    Session s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        s.err = "timeout";
        return s;
    }
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = p.readAllStandardOutput().toStdString();
    s.err = p.readAllStandardError().toStdString();
    std::istringstream in(lit(journal));
    for (std::string ligne; std::getline(in, ligne);)
        s.log.push_back(ligne);
    return s;
}

long compte(const Session& s, const std::string& commande)
{
    return std::count(s.log.begin(), s.log.end(), commande);
}

bool contient(const Session& s, const std::string& morceau)
{
    return std::any_of(s.log.begin(), s.log.end(), [&](const std::string& l) { return l.find(morceau) != std::string::npos; });
}

// The start was refused with one message, shown whole in a box (the
// gateway's error line keeps 255 characters) and on the error output, with
// exit status 1; nothing else was said. The message.
std::string refus(const Session& s)
{
    EXPECT_EQ(s.status, 1);
    std::vector<std::string> boites, erreurs;
    for (const std::string& l : s.log)
        if (l.rfind("BOITE,Erreur,", 0) == 0)
            boites.push_back(l.substr(13));
        else if (l.rfind("ERREUR,", 0) == 0 || l.rfind("BOITE,", 0) == 0)
            erreurs.push_back(l);
    EXPECT_TRUE(erreurs.empty()) << ::testing::PrintToString(erreurs);
    EXPECT_EQ(boites.size(), 1u) << ::testing::PrintToString(s.log);
    if (boites.empty())
        return {};
    EXPECT_NE(s.err.find(boites[0] + "\n"), std::string::npos) << s.err;
    return boites[0];
}

int64_t lignes(const fs::path& base, const std::string& table)
{
    return lignesTableBase(base, table);
}

bool dossierVide(const fs::path& dossier)
{
    std::error_code ec;
    return !fs::exists(dossier, ec) || fs::is_empty(dossier, ec);
}

const std::string kExemple = lit(fs::path(IFC_SOURCE_DIR) / "examples" / "demarrage.txt");
const std::string kExempleEntreprise = lit(fs::path(IFC_SOURCE_DIR) / "examples" / "entreprise.txt");

class SessionProgramme : public ::testing::Test {
protected:
    TempDir travail;
    fs::path racine = travail.path() / "racine";
    fs::path donnees = racine / "DONNEES";

    // A first start, then the tables of the new data folder open in this process.
    void installe()
    {
        const Session s = lance(racine, "", travail.path());
        ASSERT_EQ(s.status, 0) << s.err;
        HSubstRep("D:\\DEDEVE", donnees.string());
    }
    // Hands the data folder back to the program.
    void rend()
    {
        HFerme("");
        HSubstRep("D:\\DEDEVE", "?");
        HFTermineCTX();
    }
    void TearDown() override { rend(); }
};

TEST_F(SessionProgramme, FirstStartMakesTheRootThatTheNextStartUses)
{
    Session s = lance(racine, kExemple, travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("joué"), std::string::npos);

    EXPECT_NE(lit(racine / "FIC01" / "PARAM.DTA").find("REPERTOIREF=..\\DONNEES\\,"), std::string::npos);
    const fs::path base = donnees / "tables.db";
    ASSERT_TRUE(fs::exists(base));
    const int64_t mortalite = lignes(base, "MORTALIT");
    EXPECT_GT(mortalite, 0);
    EXPECT_GT(lignes(base, "CCN"), 0);
    EXPECT_GT(lignes(base, "PLAFSECU"), 0);
    EXPECT_EQ(lignes(base, "SOCIETE"), 0);
    EXPECT_EQ(lignes(base, "REPFIC"), 1);
    EXPECT_FALSE(contient(s, "service technique"));
    EXPECT_FALSE(contient(s, "ERREUR"));
    EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP")); // the work folder is gone

    // Escape answered no, then yes; the menu is shown once: its state never changed.
    EXPECT_EQ(compte(s, "OUINON,Désirez-vous quitter le logiciel ?"), 2);
    EXPECT_EQ(compte(s, "ECRAN,SAISIE"), 2);
    EXPECT_EQ(compte(s, "exécute(\"AfficheMenu\")"), 1);
    EXPECT_EQ(compte(s, "AFFICHE,SAICOMMANDE=IFC,"), 4);

    // The next start finds everything in place and loads nothing twice.
    s = lance(racine, kExemple, travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(lignes(base, "MORTALIT"), mortalite);
    EXPECT_EQ(lignes(base, "REPFIC"), 1);

    // An existing empty folder is a root to make as well.
    const fs::path vide = travail.path() / "vide";
    fs::create_directories(vide);
    s = lance(vide, "", travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(fs::exists(vide / "DONNEES" / "tables.db"));
}

TEST_F(SessionProgramme, TheCompanyExampleCreatesListsAndOpensACompany)
{
    Session s = lance(racine, kExempleEntreprise, travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(contient(s, "ERREUR"));
    EXPECT_FALSE(contient(s, "n'est pas encore disponible"));
    EXPECT_EQ(lignes(donnees / "tables.db", "SOCIETE"), 1);

    installe();
    HLitPremier("SOCIETE", "CODSOC");
    ASSERT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "MENUISERIE DURAND");
    EXPECT_EQ(SOCIETE.text(societe::VILLE), "Lyon");
    EXPECT_EQ(SOCIETE.text(societe::NUMFORME), "01002"); // the legal form chosen by label
    const std::string code = SOCIETE.keyText(1);
    rend();
    // The company stays the open one for the next start.
    EXPECT_NE(lit(racine / "FIC01" / "PARAM.DTA").find("CODSOC=" + code + ","), std::string::npos);
}

TEST_F(SessionProgramme, WritesBackTheOpenCompanyAndTheQuality)
{
    installe();
    HRaz("SOCIETE");
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000042");
    SOCIETE.setText(societe::NOMSOCIETE, "ACME");
    SOCIETE.setText(societe::DATESIT, "20241231");
    HAjoute("SOCIETE");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    rend();
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc)
        << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nCODSOC=01000042,\nQUALITE=3,garde,ceci,\nDATEMAJ=20000101,x,\n";

    const Session s = lance(racine,
                            "expect field NOMSOC=ACME\nexpect field SAICOMMANDE=IFC,DOSSIER,\nanswer ESC\nyes\n", travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    std::istringstream param(lit(racine / "FIC01" / "PARAM.DTA"));
    std::vector<std::string> cles;
    for (std::string ligne; std::getline(param, ligne);)
        if (ligne.rfind("CODSOC=", 0) == 0 || ligne.rfind("QUALITE=", 0) == 0 || ligne.rfind("DATEMAJ=", 0) == 0)
            cles.push_back(ligne.substr(0, ligne.find('\r')));
    ASSERT_EQ(cles.size(), 3u);
    EXPECT_EQ(cles[0], "CODSOC=01000042" + std::string(32, ','));
    EXPECT_EQ(cles[1], "QUALITE=3,garde,ceci" + std::string(30, ','));
    // Raised to the program file's date, the other values kept.
    EXPECT_GT(cles[2].substr(8, 8), "20000101");
    EXPECT_EQ(cles[2].substr(16), ",x" + std::string(31, ','));
}

TEST_F(SessionProgramme, OpensTheMenuOfTheDistributor)
{
    installe();
    rend();
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc)
        << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nUSER= MAISONLESTRANGE ,\nDATEMAJ=99991231,\n";
    const Session s = lance(racine,
                            "expect window MENUTEST\nexpect field SAICOMMANDE=IFC,MAISONLESTRANGE,\nexpect field GROUPEUSER=MAISONLESTRANGE\n",
                            travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(contient(s, "ImagesPIML.WDL"));
    EXPECT_FALSE(contient(s, "ENLEVEMAJ"));
    EXPECT_TRUE(contient(s, "WINDOWS,TCOURANT,Indemnités de fin de carrière : Version du "));
    // A later version date is left as it is.
    EXPECT_NE(lit(racine / "FIC01" / "PARAM.DTA").find("DATEMAJ=99991231,"), std::string::npos);
}

TEST_F(SessionProgramme, ASecondStationOnTheSameDataFolderIsRefused)
{
    installe();
    HLitBloque("REPFIC", 1); // held by this process until it ends
    ASSERT_FALSE(HDejaBloque());
    ASSERT_FALSE(HEnDehors());

    const Session s = lance(racine, "box 1\n", travail.path());
    EXPECT_EQ(refus(s),
              "Le dossier de données " + donnees.string()
                  + "/ est utilisé par un autre poste de travail. Fermez le logiciel sur cet autre poste, puis relancez-le.");
    EXPECT_FALSE(contient(s, "ECRAN,SAISIE"));
    EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP"));
}

TEST_F(SessionProgramme, AsksTheAdviserPasswordUntilItMatches)
{
    installe();
    // A row of an older installation, its password in the clear.
    HRaz("UTILISAT");
    UTILISAT.setText(utilisat::NUMCOMMER, "01");
    UTILISAT.setText(utilisat::NOM, "MARTIN");
    UTILISAT.setText(utilisat::MotDePasse, "Clef2025");
    HAjoute("UTILISAT");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    rend();

    Session s = lance(racine,
                      "expect window PASSWORDENT\nset saisiepass=mauvais\nanswer OK\n"
                      "expect window PASSWORDENT\nset saisiepass=clef2025\nanswer OK\n"
                      "expect window MENUPI\nanswer ESC\nyes\n",
                      travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(compte(s, "Ouvre,PASSWORDENT"), 2);
    EXPECT_TRUE(contient(s, "REINDEXER"));
    const std::string base = lit(donnees / "tables.db") + lit(donnees / "tables.db-wal");
    for (const char* secret : {"Clef2025", "CLEF2025", "clef2025", "mauvais"}) {
        EXPECT_FALSE(contient(s, secret)) << secret;
        EXPECT_EQ(base.find(secret), std::string::npos) << secret;
    }

    // Escape in the password window ends the run before the menu.
    s = lance(racine, "expect window PASSWORDENT\nanswer ESC\n", travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(contient(s, "REINDEXER"));
    EXPECT_EQ(compte(s, "ECRAN,SAISIE"), 1);
    EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP"));
}

// An open company for the next start, written into the installed root.
void ouvreSociete(const fs::path& racine)
{
    HRaz("SOCIETE");
    SOCIETE.setText(societe::NUMCOMMER, "01");
    SOCIETE.setText(societe::NUMSOC, "000042");
    SOCIETE.setText(societe::NOMSOCIETE, "ACME");
    SOCIETE.setText(societe::DATESIT, "20241231");
    HAjoute("SOCIETE");
    HFerme("");
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc)
        << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nCODSOC=01000042,\nDATEMAJ=99991231,\n";
}

TEST_F(SessionProgramme, SimulationWorksRunOnceAndTheMenuComesBack)
{
    installe();
    ouvreSociete(racine);
    rend();
    const Session s = lance(racine,
                            "expect window MENUPI\nanswer S04\nexpect window LSTCCN2_IFC\nanswer ESC\n"
                            "expect window MENUPI\nanswer SIM\nexpect window MNUSIM_I\nselect Poste=~Calcul des IFC\nanswer TF0\n"
                            "expect window IFC_SOL_IFC\nanswer ESC\nexpect window MENUPI\nanswer ESC\nyes\n",
                            travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(compte(s, "Ouvre,LSTCCN2_IFC"), 1);
    EXPECT_EQ(compte(s, "Ouvre,IFC1_IFC"), 1);
    EXPECT_EQ(compte(s, "Ouvre,IFC_SOL_IFC"), 1);
}

// The IFC entries of the main menu: options, then the two layouts of the
// social-liability assistant, each left at once.
TEST_F(SessionProgramme, IFCEntriesOpenTheirWindows)
{
    installe();
    ouvreSociete(racine);
    rend();
    const Session s = lance(racine,
                            "expect window MENUPI\nanswer S10\nexpect window IFC_OPT_IFC\nanswer ESC\n"
                            "expect window MENUPI\nanswer S12\nexpect window IFC1_IFC\nexpect lines TABLE1=0\nanswer ESC\n"
                            "expect window MENUPI\nanswer S11\nexpect window IFC2_IFC\nanswer ESC\n"
                            "expect window MENUPI\nanswer ESC\nyes\n",
                            travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(compte(s, "OUVRE,IFC_OPT_IFC"), 1);
    EXPECT_EQ(compte(s, "Ouvre,IFC1_IFC"), 1);
    EXPECT_EQ(compte(s, "Ouvre,IFC2_IFC"), 1);
}

// The entries whose work is still to come; an entry leaves the list when its
// work is built.
TEST_F(SessionProgramme, EveryEntryNotBuiltYetSaysSo)
{
    installe();
    ouvreSociete(racine);
    rend();
    const std::vector<std::pair<std::string, std::string>> entrees = {{"OU4", "Programme des outils"}};
    std::string script;
    for (const auto& [code, libelle] : entrees)
        script += "expect window MENUPI\nanswer " + code + "\nexpect message n'est pas encore disponible : " + libelle
            + ".\n";
    script += "expect window MENUPI\nanswer ESC\nyes\n";
    const Session s = lance(racine, script, travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    for (const auto& [code, libelle] : entrees) {
        SCOPED_TRACE(code);
        EXPECT_GE(compte(s, "INFO,Cette fonction n'est pas encore disponible : " + libelle + "."), 1);
    }
}

// The partner export from the company list, left by « Fermer »: the list
// comes back, and once it is left the main window answers its menu and its
// quit question again.
TEST_F(SessionProgramme, AfterThePartnerExportTheListThenTheMenuAnswer)
{
    installe();
    ouvreSociete(racine);
    rend();
    const Session s = lance(racine,
                            "expect window MENUPI\nanswer EN1\nexpect window LSTSOCNEWPI\nanswer BCL\n"
                            "expect window EXPQUILLANE\nanswer ESC\nexpect window LSTSOCNEWPI\nanswer ESC\n"
                            "expect window MENUPI\nanswer OU3\nexpect window PE_SAICOMME_IFC\nanswer ESC\n"
                            "expect window MENUPI\nanswer ESC\nno\nexpect window MENUPI\nanswer ESC\nyes\n",
                            travail.path());
    ASSERT_EQ(s.status, 0) << s.err << s.out;
    EXPECT_EQ(compte(s, "OUVRE,EXPQUILLANE.WDW"), 1);
    EXPECT_EQ(compte(s, "OUINON,Désirez-vous quitter le logiciel ?"), 2);
}

TEST_F(SessionProgramme, APasswordSetInTheIdentityWindowOpensTheNextStart)
{
    Session s = lance(racine,
                      "expect window MENUPI\nanswer OU3\nexpect window PE_SAICOMME_IFC\nset NOM=Martin\n"
                      "set PASSWORD=Motdepasse2025\nanswer TF0\nexpect window MENUPI\nanswer ESC\nyes\n",
                      travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    // Its first eight characters are not the password.
    s = lance(racine,
              "expect window PASSWORDENT\nset saisiepass=MOTDEPAS\nanswer OK\n"
              "expect window PASSWORDENT\nset saisiepass=motdepasse2025\nanswer OK\n"
              "expect window MENUPI\nanswer ESC\nyes\n",
              travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(compte(s, "Ouvre,PASSWORDENT"), 2);
}

// What killed runs left is removed by the next start; the data are private.
TEST_F(SessionProgramme, AStartRemovesWhatKilledRunsLeftAndKeepsTheDataPrivate)
{
    installe();
    rend();
    // Killed runs leave their folders with a mark nobody holds; a run still
    // going holds its mark, whatever its folder is named; a folder without a
    // mark is no run's.
    const fs::path travailMort = racine / "PROG" / "TEMP" / "20240101120000123";
    const fs::path creation = racine / ".DONNEES.creation.99999999";
    const fs::path autre = racine / "PROG" / "TEMP" / "garde";
    const fs::path travailVivant = racine / "PROG" / "TEMP" / "20240101120000124";
    const fs::path creationVivante = racine / ".DONNEES.creation.99999998";
    const fs::path sansMarque = racine / "PROG" / "TEMP" / "20240101120000125";
    for (const fs::path& d : {travailMort, creation, autre, travailVivant, creationVivante, sansMarque})
        fs::create_directories(d);
    for (const fs::path& d : {travailMort, creation})
        FolderOwner().take(d);
    FolderOwner vivant, vivante;
    ASSERT_TRUE(vivant.take(travailVivant));
    ASSERT_TRUE(vivante.take(creationVivante));
    std::ofstream(travailMort / "fichier1.txt") << "x";
    std::ofstream(creation / "tables.db") << "x";
    // A shipped table emptied since: the start loads it again.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((donnees / "tables.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "DELETE FROM \"MESSAGES\"", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(lignes(donnees / "tables.db", "MESSAGES"), 0);

    const Session s = lance(racine, "", travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(fs::exists(travailMort));
    EXPECT_FALSE(fs::exists(creation));
    for (const fs::path& d : {autre, travailVivant, creationVivante, sansMarque})
        EXPECT_TRUE(fs::exists(d)) << d;
    EXPECT_GT(lignes(donnees / "tables.db", "MESSAGES"), 0);

    const fs::perms prive = fs::perms::owner_read | fs::perms::owner_write;
    for (const fs::path& f : {donnees / "tables.db", racine / "FIC01" / "PARAM.DTA", racine / "PROG" / "AIDE_IFC.DAT"}) {
        SCOPED_TRACE(f.string());
        EXPECT_EQ(fs::status(f).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        EXPECT_EQ(fs::status(f).permissions() & prive, prive);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(donnees)) {
        SCOPED_TRACE(e.path().string());
        EXPECT_EQ(e.status().permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
    for (const fs::path& d : {donnees, racine / "FIC01"})
        EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all) << d;
}

// A data-folder setting that is no path, or names a folder without data,
// stops the start with its message; nothing is created or removed.
TEST_F(SessionProgramme, ADataFolderSettingThatIsNoPathRemovesNothing)
{
    installe();
    rend();
    const fs::path ailleurs = travail.path() / "ailleurs";
    fs::create_directories(ailleurs / "garde");
    std::ofstream(ailleurs / "garde" / "precieux.txt") << "x";
    struct Cas {
        const char* nom;
        std::string chemin, message;
    };
    const Cas cas[] = {
        {"a NUL inside", ailleurs.string() + "/" + std::string(1, '\0') + "x\\DONNEES\\", "n'est pas valide"},
        {"a NUL first", std::string(1, '\0') + "x\\DONNEES\\", "n'est pas valide"},
        {"garbage", "\x01\x02:*?<>|", "n'est pas valide"},
        {"a folder without data", "..\\AILLEURS\\", "ne contient pas de base de données"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc | std::ios::binary)
            << "[COMPOSANTS]\nREPERTOIREF=" << c.chemin << ",\nDATEMAJ=99991231,\n";
        const Session s = lance(racine, "", travail.path());
        EXPECT_EQ(s.status, 1);
        EXPECT_NE(s.err.find(c.message), std::string::npos) << s.err;
        EXPECT_TRUE(fs::exists(ailleurs / "garde" / "precieux.txt"));
        EXPECT_TRUE(fs::exists(racine / "PROG" / "AIDE_IFC.DAT"));
        EXPECT_TRUE(fs::exists(donnees / "tables.db"));
        EXPECT_FALSE(fs::exists(racine / "AILLEURS"));
        EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP"));
    }
}

// A damaged REPERTOIREF line of a root whose data folder is elsewhere is no
// first start: the person is told, the file is left as it is and no data
// folder is made in the root's own place.
TEST_F(SessionProgramme, ADamagedDataFolderLineIsNoFirstStart)
{
    installe();
    rend();
    const fs::path ailleurs = travail.path() / "ailleurs";
    fs::rename(donnees, ailleurs);
    const std::string abimee = "ligne REPERTOIREF abîmée ou absente";
    const std::pair<std::string, std::string> lignes[] = {
        {"REPERTOIREF=,,,\n", abimee},
        {"REPERTOIREF= \n", abimee},
        {"REPERTOIREF\n", abimee},
        {"[AUTRE]\nREPERTOIREF=" + ailleurs.string() + ",\n", abimee},
        {"REPERTOIREF=" + std::string(1, '\0') + "\n", "(REPERTOIREF) n'est pas valide"},
    };
    for (const auto& [ligne, message] : lignes) {
        SCOPED_TRACE(ligne);
        const std::string param = "[COMPOSANTS]\n" + ligne + "DATEMAJ=99991231,\n";
        std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc | std::ios::binary) << param;
        const Session s = lance(racine, "", travail.path());
        EXPECT_EQ(s.status, 1);
        EXPECT_NE(s.err.find(message), std::string::npos) << s.err;
        EXPECT_EQ(lit(racine / "FIC01" / "PARAM.DTA"), param);
        EXPECT_FALSE(fs::exists(donnees));
        EXPECT_TRUE(fs::exists(ailleurs / "tables.db"));
    }
    // The line put right, the data is found where it is.
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc | std::ios::binary)
        << "[COMPOSANTS]\nREPERTOIREF=" << ailleurs.string() << ",\nDATEMAJ=99991231,\n";
    const Session s = lance(racine, "", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(fs::exists(donnees));
}

// A parameter file damaged where its REPERTOIREF line stood, beside the
// root's own data folder, is no first start either: the start refuses,
// saying how to mend PARAM.DTA, and leaves the file and the data as they are.
TEST_F(SessionProgramme, ALostDataFolderSettingBesideTheDataIsRefused)
{
    installe();
    rend();
    const std::string ligne = "REPERTOIREF=..\\DONNEES\\,\n";
    // Keys after the line, and a comment that takes the file past 4 KB.
    const std::string param = "[COMPOSANTS]\n" + ligne + "DATEMAJ=99991231,\nCODSOC=01000042,\n;" + std::string(5000, '-') + "\n";
    const auto zeros = [](std::string t, size_t debut, size_t n) {
        std::fill_n(t.begin() + static_cast<std::ptrdiff_t>(debut), std::min(n, t.size() - debut), '\0');
        return t;
    };
    const size_t place = param.find(ligne);
    struct Forme {
        const char* nom;
        std::optional<std::string> contenu; // nothing: the file removed
    };
    const Forme formes[] = {
        {"line zeroed", zeros(param, place, ligne.size())},
        {"line removed", std::string(param).erase(place, ligne.size())},
        {"line misspelt", std::string(param).replace(place, 11, "REPERTOIRF")},
        {"file zeroed", zeros(param, 0, param.size())},
        {"file empty", std::string()},
        {"file missing", std::nullopt},
        {"first 4 KB zeroed", zeros(param, 0, 4096)},
    };
    const std::string base = lit(donnees / "tables.db");
    for (const Forme& f : formes) {
        SCOPED_TRACE(f.nom);
        fs::remove(racine / "FIC01" / "PARAM.DTA");
        if (f.contenu)
            std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::binary) << *f.contenu;
        const Session s = lance(racine, "", travail.path());
        const std::string message = refus(s); // shown, not only said
        EXPECT_EQ(message.rfind("Le chemin de la base de données ne peut pas être lu", 0), 0u) << message;
        EXPECT_NE(message.find("ligne REPERTOIREF abîmée ou absente"), std::string::npos) << message;
        EXPECT_NE(message.find("remettez dans la section [COMPOSANTS] de PARAM.DTA la ligne REPERTOIREF="), std::string::npos)
            << message;
        EXPECT_TRUE(message.ends_with("en cas de doute, contactez le service technique.")) << message;
        EXPECT_EQ(fs::exists(racine / "FIC01" / "PARAM.DTA"), f.contenu.has_value());
        if (f.contenu) {
            EXPECT_EQ(lit(racine / "FIC01" / "PARAM.DTA"), *f.contenu);
        }
        EXPECT_EQ(lit(donnees / "tables.db"), base);
    }
    // The line put back, the start goes on with the same data.
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc | std::ios::binary) << param;
    const Session s = lance(racine, "", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
}

// An installation that has its data takes no emptied or foreign database
// for a new one: the start refuses, naming the file and how to restore it,
// and writes nothing into it. Put back from a backup, the data open again;
// moved away, as the message offers, a new database is made.
TEST_F(SessionProgramme, AnEmptiedOrForeignDatabaseIsNoNewOne)
{
    installe();
    ouvreSociete(racine);
    rend();
    const fs::path base = donnees / "tables.db";
    ASSERT_FALSE(fs::exists(donnees / "tables.db-wal"));
    const std::string sauvegarde = lit(base);
    const std::string param = lit(racine / "FIC01" / "PARAM.DTA");
    const fs::path autre = travail.path() / "autre.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(autre.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE CLIENT (ID INTEGER PRIMARY KEY, NOM TEXT); INSERT INTO CLIENT (NOM) VALUES ('Dupont');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    struct Cas {
        const char* nom;
        std::string octets, message;
    };
    const Cas cas[] = {
        {"emptied", "", "est vide"},
        {"another program's", lit(autre), "n'est pas une base de données de ce logiciel"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::ofstream(base, std::ios::trunc | std::ios::binary) << c.octets;
        const Session s = lance(racine, "", travail.path());
        const std::string message = refus(s); // shown whole, not only said
        EXPECT_EQ(message.rfind("Le fichier de données " + base.string() + " " + c.message, 0), 0u) << message;
        EXPECT_NE(message.find("remettez à sa place le fichier tables.db d'une sauvegarde"), std::string::npos) << message;
        EXPECT_NE(message.find("déplacez ce fichier hors du dossier " + donnees.string() + ", videz la ligne CODSOC de PARAM.DTA"),
                  std::string::npos)
            << message;
        EXPECT_TRUE(message.ends_with("en cas de doute, contactez le service technique.")) << message;
        EXPECT_FALSE(contient(s, "REINDEXER"));
        EXPECT_EQ(lit(base), c.octets);
        EXPECT_FALSE(fs::exists(donnees / "tables.db-wal"));
        EXPECT_EQ(lit(racine / "FIC01" / "PARAM.DTA"), param);
        EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP"));
    }
    EXPECT_EQ(lignes(base, "SOCIETE"), -1); // no table of this program written into the other one

    std::ofstream(base, std::ios::trunc | std::ios::binary) << sauvegarde;
    Session s = lance(racine, "expect field NOMSOC=ACME\nanswer ESC\nyes\n", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;

    fs::rename(base, travail.path() / "mis de côté.db");
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc) << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nCODSOC=,\n";
    s = lance(racine, "", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(lignes(base, "SOCIETE"), 0);
    EXPECT_EQ(lignes(base, "REPFIC"), 1);
}

// A missing database beside settings that name a company is no new
// installation: the start refuses, naming the folder, how to restore the
// file and how to start from a new one, and writes nothing (PARAM.DTA kept,
// no folder or file made); the same with the whole data folder gone. Put
// back, the data open again; settings that name no company start anew.
TEST_F(SessionProgramme, AMissingDatabaseBesideACompanyIsRefused)
{
    installe();
    ouvreSociete(racine);
    rend();
    const fs::path base = donnees / "tables.db";
    const std::string param = lit(racine / "FIC01" / "PARAM.DTA");
    const fs::path ailleurs = travail.path() / "sauvegarde";
    fs::create_directories(ailleurs);
    fs::rename(base, ailleurs / "tables.db");
    for (const bool dossierEntier : {false, true}) {
        SCOPED_TRACE(dossierEntier ? "the whole folder" : "the file");
        if (dossierEntier)
            fs::remove_all(donnees);
        const auto contenu = [&] {
            std::vector<std::string> noms;
            for (const auto& e : fs::recursive_directory_iterator(racine))
                noms.push_back(e.path().string());
            std::sort(noms.begin(), noms.end());
            return noms;
        };
        const std::vector<std::string> avant = contenu();
        // Answered as any box of the program, and seen by the script.
        const Session s = lance(racine, "box 1\nexpect message videz la ligne CODSOC de PARAM.DTA\n", travail.path());
        const std::string message = refus(s);
        EXPECT_EQ(message.rfind("Le fichier de données " + base.string() + " est absent"), 0u) << message;
        EXPECT_NE(message.find("alors que PARAM.DTA désigne l'entreprise 01000042"), std::string::npos) << message;
        EXPECT_NE(message.find("remettez dans le dossier " + donnees.string() + " le fichier tables.db d'une sauvegarde"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("pour repartir d'une base neuve, videz la ligne CODSOC de PARAM.DTA"), std::string::npos)
            << message;
        EXPECT_TRUE(message.ends_with("en cas de doute, contactez le service technique.")) << message;
        EXPECT_EQ(s.err.find("Arrêt du script"), std::string::npos) << s.err;
        EXPECT_FALSE(contient(s, "REINDEXER"));
        EXPECT_EQ(lit(racine / "FIC01" / "PARAM.DTA"), param);
        EXPECT_EQ(contenu(), avant);
    }
    fs::create_directories(donnees);
    fs::rename(ailleurs / "tables.db", base);
    Session s = lance(racine, "expect field NOMSOC=ACME\nanswer ESC\nyes\n", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(lit(racine / "FIC01" / "PARAM.DTA").find("CODSOC=01000042"), std::string::npos);

    // The way the message gives to a new database.
    fs::rename(base, ailleurs / "tables.db");
    std::ofstream(racine / "FIC01" / "PARAM.DTA", std::ios::trunc) << "[COMPOSANTS]\nREPERTOIREF=..\\DONNEES\\,\nCODSOC=,\n";
    s = lance(racine, "", travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(lignes(base, "SOCIETE"), 0);
    EXPECT_EQ(lignes(base, "REPFIC"), 1);
}

// A data folder the program cannot write into is refused at the start, in
// French only, and left as it is.
TEST_F(SessionProgramme, AReadOnlyDataFolderIsRefusedInFrench)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a read-only file system of its own is mounted as root";
    installe();
    rend();
    const fs::path sauvegarde = travail.path() / "donnees";
    fs::rename(donnees, sauvegarde);
    DossierLimite limite(16 << 20, donnees);
    for (const auto& f : fs::directory_iterator(sauvegarde))
        fs::copy(f.path(), donnees / f.path().filename());
    const std::string base = lit(donnees / "tables.db");
    ASSERT_EQ(::mount(nullptr, donnees.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const Session s = lance(racine, "box 1\n", travail.path());
    ::mount(nullptr, donnees.c_str(), nullptr, MS_REMOUNT, nullptr);
    const std::string message = refus(s);
    EXPECT_EQ(message.rfind("Le dossier de données " + donnees.string() + " est en lecture seule"), 0u) << message;
    EXPECT_NE(message.find("Rendez ce dossier accessible en écriture"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("en cas de doute, contactez le service technique.")) << message;
    EXPECT_EQ(s.err.find("unable"), std::string::npos) << s.err;
    EXPECT_FALSE(contient(s, "REINDEXER"));
    EXPECT_EQ(lit(donnees / "tables.db"), base);
    EXPECT_FALSE(fs::exists(donnees / "tables.db-wal"));
}

// While it lives, a folder mounted over itself read-only (as root): what a
// person meets on a read-only disk or share.
class MonteeLectureSeule {
public:
    explicit MonteeLectureSeule(const fs::path& dossier)
        : dossier_(dossier)
    {
        montee_ = ::mount(dossier.c_str(), dossier.c_str(), nullptr, MS_BIND, nullptr) == 0;
        pret_ = montee_ && ::mount(nullptr, dossier.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~MonteeLectureSeule()
    {
        if (montee_)
            ::umount2(dossier_.c_str(), MNT_DETACH);
    }
    MonteeLectureSeule(const MonteeLectureSeule&) = delete;
    MonteeLectureSeule& operator=(const MonteeLectureSeule&) = delete;
    bool pret() const { return pret_; }

private:
    fs::path dossier_;
    bool montee_ = false, pret_ = false;
};

// A read-only installation, its root or its program folder, is refused at
// the start with one French box naming the folder and what to do (not the
// two technical boxes of a work folder that cannot be made); nothing is
// made and no work folder is left. Writable again, it starts.
TEST_F(SessionProgramme, AReadOnlyRootOrProgramFolderIsRefusedInFrench)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder is mounted read-only as root";
    installe();
    rend();
    const fs::path temp = racine / "PROG" / "TEMP";
    ASSERT_TRUE(fs::is_directory(temp));
    struct Cas {
        const char* nom;
        fs::path dossier;
        std::string debut;
    };
    const Cas cas[] = {
        {"root", racine, "Le dossier d'installation " + racine.string()},
        {"program folder", racine / "PROG", "Le dossier du programme " + (racine / "PROG").string()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Session s;
        {
            const MonteeLectureSeule lectureSeule(c.dossier);
            ASSERT_TRUE(lectureSeule.pret()) << std::strerror(errno);
            s = lance(racine, "box 1\n", travail.path());
        }
        const std::string message = refus(s);
        EXPECT_EQ(message.rfind(c.debut + " est en lecture seule (son disque n'accepte pas l'écriture) : ", 0), 0u) << message;
        EXPECT_NE(message.find("créer dans le dossier " + temp.string() + " le dossier de travail"), std::string::npos) << message;
        EXPECT_NE(message.find("Rendez ce dossier accessible en écriture"), std::string::npos) << message;
        EXPECT_FALSE(contient(s, "REINDEXER"));
        EXPECT_TRUE(dossierVide(temp));
    }
    const Session s = lance(racine, kExemple, travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(dossierVide(temp));
}

// A refused start leaves no work folder, whether the person closed its box
// or its script stopped on it.
TEST_F(SessionProgramme, ARefusedStartLeavesNoWorkFolder)
{
    installe();
    rend();
    fs::remove(donnees / "tables.lck");
    fs::create_directory(donnees / "tables.lck");
    for (const char* script : {"box 1\n", "answer ESC\n"}) {
        SCOPED_TRACE(script);
        const Session s = lance(racine, script, travail.path());
        EXPECT_EQ(s.status, 1);
        EXPECT_NE(s.err.find("n'est pas ouvert"), std::string::npos) << s.err;
        EXPECT_TRUE(dossierVide(racine / "PROG" / "TEMP"));
    }
}

// A log a former run had no room to fold into the data file stays beside it
// until the next start with room, which folds it in: the file alone then
// holds every row, and nothing more is said.
TEST_F(SessionProgramme, ALogKeptForWantOfRoomIsFoldedAtTheNextStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the data folder needs a small file system of its own (mounted as root)";
    installe();
    rend();
    const fs::path sauvegarde = travail.path() / "donnees";
    fs::rename(donnees, sauvegarde);
    DossierLimite limite(32 << 20, donnees);
    for (const auto& f : fs::directory_iterator(sauvegarde))
        fs::copy(f.path(), donnees / f.path().filename());
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    HSubstRep("D:\\DEDEVE", donnees.string());
    const std::string avant = lit(donnees / "tables.db");
    const int n = 12000;
    ASSERT_TRUE(HTransactionDebut());
    for (int i = 0; i < n; ++i) {
        INTERFA.clear();
        INTERFA.setText(interfa::CODE, "L" + std::to_string(i));
        INTERFA.setLongText(std::string(200, 'x') + std::to_string(i));
        HAjoute("INTERFA");
    }
    ASSERT_TRUE(HTransactionEcrit());
    limite.remplit(64 << 10);
    EXPECT_TRUE(HTransactionFin());
    rend();
    setMessageBoxResponder({});
    limite.libere();
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("est plein"), std::string::npos) << boites[0];
    ASSERT_GT(fs::file_size(donnees / "tables.db-wal"), 0u);
    EXPECT_EQ(lit(donnees / "tables.db"), avant);

    const Session s = lance(racine, "", travail.path());
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(contient(s, "BOITE,")) << ::testing::PrintToString(s.log);
    EXPECT_TRUE(!fs::exists(donnees / "tables.db-wal") || fs::file_size(donnees / "tables.db-wal") == 0);
    const fs::path seule = travail.path() / "seule";
    fs::create_directories(seule);
    fs::copy_file(donnees / "tables.db", seule / "tables.db");
    EXPECT_EQ(lignes(seule / "tables.db", "INTERFA"), n);
}

// The program's own files are read as the imports read theirs: pipes in
// place of the print settings and of the assistant's help text make no
// start wait for a writer, and are left as they are.
TEST_F(SessionProgramme, PipesInPlaceOfTheProgramsOwnFilesStopNothing)
{
    installe();
    rend();
    for (const char* nom : {"sys.vek", "AIDE_IFC.DAT"}) {
        fs::remove(racine / "PROG" / nom);
        ASSERT_EQ(::mkfifo((racine / "PROG" / nom).c_str(), 0600), 0);
    }
    const Session s = lance(racine, kExemple, travail.path());
    EXPECT_EQ(s.status, 0) << s.err;
    for (const char* nom : {"sys.vek", "AIDE_IFC.DAT"})
        EXPECT_EQ(fs::status(racine / "PROG" / nom).type(), fs::file_type::fifo) << nom;
}

// The station lock fails closed: a lock file that cannot be made keeps the
// data unopened, with the reason.
TEST_F(SessionProgramme, ALockPathThatIsAFolderKeepsTheDataClosed)
{
    installe();
    rend();
    fs::remove(donnees / "tables.lck");
    fs::create_directory(donnees / "tables.lck");
    const Session s = lance(racine, "box 1\n", travail.path());
    EXPECT_NE(refus(s).find("n'est pas ouvert : le fichier de verrous"), std::string::npos) << s.err;
    EXPECT_FALSE(contient(s, "REINDEXER"));
    EXPECT_TRUE(fs::is_directory(donnees / "tables.lck"));
}

// A damaged database is said once, at the start, and nothing is written to
// it: its header, or the page of the record counters every row added reads.
TEST_F(SessionProgramme, ADamagedDatabaseIsSaidOnce)
{
    installe();
    rend();
    const std::string sain = lit(donnees / "tables.db");
    ASSERT_GT(sain.size(), 100u);
    int64_t pageCompteurs = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((donnees / "tables.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_sequence'", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            pageCompteurs = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_GT(pageCompteurs, 1);
    std::string entete = sain, compteurs = sain;
    entete.replace(0, 16, "pas une base !!!");
    compteurs.replace(static_cast<size_t>(pageCompteurs - 1) * 4096, 4096, std::string(4096, '\xAB'));
    for (const auto& [nom, octets] : {std::pair{"header", entete}, std::pair{"record counters", compteurs}}) {
        SCOPED_TRACE(nom);
        std::ofstream(donnees / "tables.db", std::ios::trunc | std::ios::binary) << octets;
        const Session s = lance(racine, "box 1\n", travail.path());
        const std::string message = refus(s);
        EXPECT_EQ(message.rfind("Le fichier de données " + (donnees / "tables.db").string()
                                    + " ne peut pas être ouvert : le fichier de données est endommagé ou illisible.",
                                0),
                  0u)
            << message;
        EXPECT_FALSE(contient(s, "REINDEXER")); // said at the start, before the menu
        EXPECT_NE(message.find("remettez à sa place le fichier tables.db d'une sauvegarde du dossier des données, avec son "
                               "fichier tables.db-wal"),
                  std::string::npos)
            << message;
        EXPECT_TRUE(message.ends_with("en cas de doute, contactez le service technique.")) << message;
        EXPECT_EQ(lit(donnees / "tables.db"), octets);
    }
}

TEST_F(SessionProgramme, AParameterFileThatCannotBeReadStopsTheStart)
{
    fs::create_directories(racine / "FIC01" / "PARAM.DTA");
    const Session s = lance(racine, "", travail.path());
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find("Le fichier PARAM.DTA n'est pas accessible"), std::string::npos) << s.err;
    EXPECT_FALSE(fs::exists(donnees));
}

} // namespace
