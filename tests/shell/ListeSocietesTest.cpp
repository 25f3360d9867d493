/*
 * Checks how the company list is filled, filtered, opened, deleted from and locked. Most tests
 * store companies, install a script of window answers, run ListeSocietes, then read the result in
 * the reply, the global company code, the tables and the log of window commands. Locks matter only
 * between processes, so a forked child plays the other workstation. The company code joins the
 * adviser's two digits and the six-digit number: 01 and 000002 give 01000002.
 */
#include "shell/ListeSocietes.h"

#include "services/dossier/SocietesTestSupport.h"
#include "platform/hf/RecordLocks.h"
#include "platform/process/NativePath.h"
#include "services/tables/Champs.h"
#include "shell/FicheSociete.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The rows sent to a table control, in order.
std::vector<std::string> lignesEnvoyees(const std::vector<std::string>& log, const std::string& table)
{
    std::vector<std::string> lignes;
    // The equals sign is part of the prefix, so a control whose name merely begins with the same
    // letters is not taken. What follows it is the row, its columns parted by tabs.
    const std::string debut = "Table,Ajoute," + table + "=";
    for (const std::string& l : log)
        if (l.rfind(debut, 0) == 0)
            lignes.push_back(l.substr(debut.size()));
    return lignes;
}

// Another process on the same data folder: takes the lock of one BLOCAGES
// record, reports whether it got it, and keeps it until killed.
class AutrePoste {
public:
    // Returns only after the child has sent its result through the pipe, so pris() is settled and
    // a lock obtained is already held when the test goes on.
    AutrePoste(const std::filesystem::path& dossier, int64_t numero)
    {
        int fds[2];
        // Without a pipe no child is started: pid_ stays -1, pris_ stays false and the destructor
        // has nothing to end.
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Opened after the fork, so that the child itself asks for the lock, as a separate
            // workstation would.
            platform::hf::RecordLocks verrous(dossier / "tables.lck");
            const char pris = verrous.tryLock("BLOCAGES", numero) ? '1' : '0';
            (void)!::write(fds[1], &pris, 1);
            // The child must never leave this branch: it would go on to run the rest of the test a
            // second time. It waits here, holding the lock, until it is killed.
            for (;;)
                ::pause();
        }
        // Preset to "not taken", so a read that fails does not count as a lock obtained.
        char pris = '0';
        (void)!::read(fds[0], &pris, 1);
        ::close(fds[0]);
        ::close(fds[1]);
        pris_ = pris == '1';
    }
    ~AutrePoste()
    {
        // The guard matters: kill with a pid of -1 would signal every process it may reach.
        // Waiting for the child makes sure it has ended, and its lock with it, before the next
        // statement.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool pris() const { return pris_; }

private:
    pid_t pid_ = -1;
    bool pris_ = false;
};

// Gives the record number of a company's lock row, or 0 when it has none. The code is compared
// again because a search may stop on another key. On success the row stays current, so its fields
// can be read straight afterwards.
int64_t ligneBlocage(const std::string& code)
{
    HLitRecherche("BLOCAGES", "CODSOC", code);
    return !HEnDehors() && BLOCAGES.text(blocages::CODSOC) == code ? HNumEnr() : 0;
}

} // namespace

TEST_F(Societes, TheNameFilterIsAPrefixOfTheAdvisersCompanies)
{
    societe("01", "000001", "MARTIN");
    societe("01", "000002", "Dupuis", "111");
    societe("01", "000003", "DUPONT SA", "222");
    societe("02", "000004", "DUPLEX"); // another adviser's
    societe("01", "000005", "Durand");
    struct Cas {
        const char* filtre;
        std::vector<std::string> lignes;
    };
    // DUPLEX is missing from each result because it belongs to adviser 02. "DUP" and "dup" give
    // the same rows, and Durand drops out at its third letter. The empty filter keeps all four
    // companies of adviser 01, sorted by name without regard to case.
    const Cas cas[] = {
        {"DUP", {"DUPONT SA\tLocal\tN\t01\t000003", "Dupuis\tLocal\tN\t01\t000002"}},
        {"dup", {"DUPONT SA\tLocal\tN\t01\t000003", "Dupuis\tLocal\tN\t01\t000002"}},
        {"", {"DUPONT SA\tLocal\tN\t01\t000003", "Dupuis\tLocal\tN\t01\t000002", "Durand\tLocal\tN\t01\t000005", "MARTIN\tLocal\tN\t01\t000001"}},
        {"X", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.filtre);
        GatewayRecorder gateway;
        ListeSociete liste;
        ASSERT_TRUE(RemplitListeSocietes(&liste, c.filtre, "TABLE2", 0));
        EXPECT_EQ(lignesEnvoyees(gateway.log(), "TABLE2"), c.lignes);
        // The control is emptied before the first row is sent, otherwise a second fill would add
        // to the first.
        EXPECT_EQ(gateway.log().front(), "Table,Supprime,TABLE2,*");
        EXPECT_EQ(liste.size(), c.lignes.size());
        // Server rows only: none without the network.
        gateway.runtime().log.clear();
        // The log was emptied just before, so the rows of the first fill cannot be counted here.
        RemplitListeSocietes(&liste, c.filtre, "TABLE2", 2);
        EXPECT_TRUE(lignesEnvoyees(gateway.log(), "TABLE2").empty());
    }
    // Without a list to fill the call reports failure.
    EXPECT_FALSE(RemplitListeSocietes(nullptr, "", "TABLE2", 0));
}

TEST_F(Societes, TheListFilterTypedInTheWindowFindsBothSpellings)
{
    societe("01", "000002", "Dupuis");
    societe("01", "000003", "DUPONT SA");
    societe("01", "000001", "MARTIN");
    ScriptedRuntime& r = script("expect window LSTSOCNEWPI\n"
                                "set SAISOC=dup\n"
                                "answer CHA\n"
                                "select TABLE2=2\n"
                                "answer LIG\n"
                                "expect field SAISOC=Dupuis\n"
                                "answer UPD\n"
                                "expect window IFC_SAIENTR\n"
                                "expect field NOMSOCIETE=Dupuis\n"
                                "answer ESC\n");
    std::string reponse;
    ListeSocietes("UPD", reponse);
    r.finish();
    // Leaving the company's own window with ESC does not undo the choice: the list still answers
    // UPD, and the company is current and locked.
    EXPECT_EQ(reponse, "UPD");
    EXPECT_EQ(CodeSocieteCourante, "01000002");
    EXPECT_EQ(SocieteBloquee(), "01000002");
}

TEST_F(Societes, ACompanyLockedByAnotherProcessIsNeitherOpenedNorDeleted)
{
    const std::string code = societe("01", "000001", "DUPONT SA");
    // The lock row is stored beforehand because the other process locks a record by its number,
    // which must exist first.
    ligne("BLOCAGES", {{1, code}, {3, "E"}});
    const int64_t numero = ligneBlocage(code);
    ASSERT_GT(numero, 0);
    {
        // The inner block bounds the other process's life: it is killed at the closing brace,
        // which frees the record for the second half of the test.
        AutrePoste autre(dir.path(), numero);
        ASSERT_TRUE(autre.pris());
        // Opening and deleting must both stop at the lock, with the same message and a return to
        // the list.
        for (const char* mode : {"UPD", "DLT"}) {
            SCOPED_TRACE(mode);
            ScriptedRuntime& r = script("select TABLE2=~DUPONT\n"
                                        "answer UPD\n"
                                        "expect message Ce dossier est bloqué par un autre poste, opération "
                                        "momentanément impossible\n"
                                        "expect window LSTSOCNEWPI\n"
                                        "answer ESC\n");
            std::string reponse;
            ListeSocietes(mode, reponse);
            r.finish();
            EXPECT_EQ(reponse, "ESC");
            // No company is open: the code stays at eight blanks, the width of a company code.
            EXPECT_EQ(CodeSocieteCourante, "        ");
            EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 1);
        }
    }

    // The other process has ended: the company opens and stays locked after
    // the tables are closed, until another company is open.
    script("select TABLE2=~DUPONT\nanswer UPD\nanswer ESC\n");
    std::string reponse;
    ListeSocietes("UPD", reponse);
    EXPECT_EQ(reponse, "UPD");
    EXPECT_EQ(CodeSocieteCourante, code);
    // Closing all the tables must not let go of the company's lock.
    HFerme("");
    // This process exists only for the statement: it tries the lock, reports, and is killed before
    // the next line, so the attempts do not disturb each other.
    EXPECT_FALSE(AutrePoste(dir.path(), numero).pris());
    CodeSocieteCourante.clear();
    // Brings the lock into line with the current code. That code is now empty, so the record
    // becomes free for another process.
    ActualiseVerrouSociete();
    EXPECT_TRUE(AutrePoste(dir.path(), numero).pris());
}

TEST_F(Societes, TheLockRowIsCreatedOnFirstOpening)
{
    const std::string code = societe("01", "000009", "NEUVE");
    // A company just stored has no lock row yet; BloqueSociete creates it.
    EXPECT_EQ(ligneBlocage(code), 0);
    ASSERT_TRUE(BloqueSociete(code));
    const int64_t numero = ligneBlocage(code);
    ASSERT_GT(numero, 0);
    // Reads the row on which ligneBlocage has just stopped.
    EXPECT_EQ(BLOCAGES.text(blocages::MARQUE), "E");
    EXPECT_TRUE(BloqueSociete(code)); // held already by this process
    EXPECT_FALSE(AutrePoste(dir.path(), numero).pris());
    // Opening another company hands the first one back.
    ASSERT_TRUE(BloqueSociete(societe("01", "000010", "AUTRE")));
    // The number is still that of the first company's row, which another process can now take.
    EXPECT_TRUE(AutrePoste(dir.path(), numero).pris());
}

TEST_F(Societes, DeletingFromTheListRefreshesIt)
{
    societe("01", "000001", "DUPONT SA");
    societe("01", "000002", "MARTIN");
    ScriptedRuntime& r = script("select TABLE2=~DUPONT\n"
                                "answer UPD\n"
                                "yes\n"
                                "expect window LSTSOCNEWPI\n"
                                "answer ESC\n");
    std::string reponse;
    ListeSocietes("DLT", reponse);
    r.finish();
    EXPECT_EQ(reponse, "ESC");
    // After the deletion the list is emptied and filled again, without the company.
    const std::vector<std::string>& log = r.log();
    // The list was already filled once before the question, with both companies. Only the log from
    // the question onwards shows the refill.
    const auto oui = std::find(log.begin(), log.end(), "OUINON,Voulez-vous vraiment supprimer cette fiche ?");
    ASSERT_NE(oui, log.end());
    EXPECT_EQ(lignesEnvoyees(std::vector<std::string>(oui, log.end()), "TABLE2"),
              (std::vector<std::string>{"MARTIN\tLocal\tN\t01\t000002"}));
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 0);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN"), 1);
    // The lock row goes with the company, and the lock itself is no longer held.
    EXPECT_EQ(lignes("BLOCAGES", "CODSOC", 1, "01000001"), 0);
    EXPECT_EQ(SocieteBloquee(), "");
}

// Return on the deletion's question answers « Non »: the company stays,
// whichever window asks.
TEST_F(Societes, ReturnOnTheDeletionKeepsTheCompany)
{
    struct Cas {
        const char* logiciel;
        const char* question;
    };
    const Cas cas[] = {
        {"IFC", "OUINON,Voulez-vous vraiment supprimer cette fiche ?"},
        {"MERIDOCASTEL", "OUINON,Souhaitez-vous supprimer ce dossier et toutes ses simulations ?"},
    };
    // The program code is global and chooses the question asked, so it is kept here and put back
    // after the loop.
    const std::string garde = CodeLogiciel;
    societe("01", "000001", "DUPONT SA");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.logiciel);
        CodeLogiciel = c.logiciel;
        // The script stops before the question and gives no yes or no, so the default button
        // decides.
        ScriptedRuntime& r = installeScriptEntree("select TABLE2=~DUPONT\n"
                                                  "answer UPD\n",
                                                  dir.path(), dir.path() / "windows");
        std::string reponse;
        ListeSocietes("DLT", reponse);
        r.finish();
        // Exactly one question proves that the company was kept by the answer, not because nothing
        // was asked.
        EXPECT_EQ(std::count(r.log().begin(), r.log().end(), c.question), 1);
        EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 1);
    }
    CodeLogiciel = garde;
}

TEST_F(Societes, TheRecentCompaniesTableShowsThoseStillThere)
{
    // PARAM.DTA is looked for under the installation root, so the root is moved to the test's
    // folder and put back once the window has closed.
    setInstallationRoot(dir.path());
    std::filesystem::create_directories(dir.path() / "FIC01");
    // The setting holds the number of codes, then the codes, latest first. No company 01000099 is
    // stored, so three codes give two rows, in the order of the setting and not by name.
    std::ofstream(dir.path() / "FIC01" / "PARAM.DTA") << "[COMPOSANTS]\r\nLSTENT=3,01000002,01000099,01000001,\r\n";
    societe("01", "000001", "PREMIERE");
    societe("01", "000002", "SECONDE");
    ScriptedRuntime& r = script("answer ENC\n"
                                "select TABLE1=1\n"
                                "answer UPD\n"
                                "expect window IFC_SAIENTR\n"
                                "expect field NOMSOCIETE=SECONDE\n"
                                "answer ESC\n");
    std::string reponse;
    ListeSocietes("UPD", reponse);
    r.finish();
    resetInstallationRoot();
    EXPECT_EQ(lignesEnvoyees(r.log(), "TABLE1"),
              (std::vector<std::string>{"SECONDE\t01\t000002", "PREMIERE\t01\t000001"}));
    EXPECT_EQ(CodeSocieteCourante, "01000002");
}

TEST_F(Societes, UnderMeridocastelTheListHandsTheDossierToTheOptimisationWindow)
{
    // Set before the list opens, because it decides which window receives the chosen company:
    // OR_Dossier here, IFC_SAIENTR in the other tests.
    CodeLogiciel = "MERIDOCASTEL";
    societe("01", "000001", "DUPONT SA");
    societe("01", "000002", "MARTIN");
    std::string reponse;
    ScriptedRuntime& modification = script("select TABLE2=~MARTIN\n"
                                           "answer UPD\n"
                                           "expect window OR_Dossier\n"
                                           "set NOMSOCIETE=MARTIN ET FILS\n"
                                           "answer VAL\n");
    ListeSocietes("UPD", reponse);
    modification.finish();
    // The name typed in that window was saved when it was left with VAL.
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN ET FILS"), 1);

    ScriptedRuntime& suppression = script("select TABLE2=~DUPONT\n"
                                          "answer UPD\n"
                                          "yes\n");
    ListeSocietes("DLT", reponse);
    suppression.finish();
    const std::vector<std::string>& log = suppression.log();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "OUINON,Souhaitez-vous supprimer ce dossier et toutes ses simulations ?"),
              1);
    // Only this program's own question may be asked; the general one would make the user confirm
    // twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "OUINON,Voulez-vous vraiment supprimer cette fiche ?"), 0);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "DUPONT SA"), 0);
    EXPECT_EQ(lignes("SOCIETE", "CODSOC", 3, "MARTIN ET FILS"), 1);
    // Once the deletion is done no company is left open, not even MARTIN, chosen earlier.
    EXPECT_EQ(CodeSocieteCourante, "");
}

// The partner export and the server check-in close nothing the list still
// needs: its next answers are its own, its filter and its lines as before.
TEST_F(Societes, TheListComesBackAfterThePartnerExportAndStaysAfterACheckIn)
{
    societe("01", "000001", "DUPONT SA");
    societe("01", "000002", "MARTIN");
    // "mar" leaves one line, MARTIN. The filter and that single line must be there again after the
    // export window closes, and the list must still take a choice after the check-in answered by
    // ESE.
    ScriptedRuntime& r = script("set SAISOC=mar\n"
                                "answer CHA\n"
                                "answer BCL\n"
                                "expect window EXPQUILLANE\n"
                                "answer ESC\n"
                                "expect window LSTSOCNEWPI\n"
                                "expect field SAISOC=mar\n"
                                "expect lines TABLE2=1\n"
                                "answer ESE\n"
                                "expect window LSTSOCNEWPI\n"
                                "select TABLE2=~MARTIN\n"
                                "answer UPD\n"
                                "expect window IFC_SAIENTR\n"
                                "answer ESC\n");
    std::string reponse;
    ListeSocietes("UPD", reponse);
    r.finish();
    EXPECT_EQ(reponse, "UPD");
    EXPECT_EQ(CodeSocieteCourante, "01000002");
    // One list window at a time, closed once by the export and once at the end.
    const std::vector<std::string>& log = r.log();
    // The first opening and the one after the export make two. A third would mean that the
    // check-in had closed the list as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ouvre,LSTSOCNEWPI"), 2);
}
