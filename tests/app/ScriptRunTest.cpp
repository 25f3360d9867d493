/*
 * Starts the real program as a child process and judges it from outside, by its exit status, its
 * two output streams and the files it leaves. A test writes a script in a fresh temporary
 * directory, hands its path to ifcsocial() and checks the returned Execution. Status 0 stands for
 * a script played to its end, 1 for a script or log that fails, and 2 for a command line that is
 * refused. The tests share no files, so their order does not matter.
 */
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// What a finished process leaves. A status of -1 stands for a crash or a timeout, which no
// expected value in these tests matches.
struct Execution {
    int status;
    std::string out;
    std::string err;
};

// Runs the program to its end, for at most 60 seconds. `env` goes to the child only: IFCSOCIAL_BIN
// is read from the test's own environment, so changing `env` does not change which program is
// started.
Execution ifcsocial(const QStringList& arguments,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"), arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timeout"};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

TEST(ScriptRun, ReportsTheOutcomeWithItsExitStatus)
{
    TempDir dir;
    // Four bytes are enough, as the script only expects the file to be there.
    std::ofstream(dir.path() / "etude.pdf") << "%PDF";
    struct Cas {
        std::string script;
        int status;
        std::string message; // in stdout for 0, stderr otherwise
    };
    // Line numbers in the messages count comments and blank lines: in the second case the failing
    // instruction is the third line, after one comment. The last two cases show that an answer
    // nobody asked for and a misspelt instruction are errors, not lines to skip.
    const std::vector<Cas> cas = {
        // Ends normally: the expectations left run at the end.
        {"# the menu opens and the session ends by itself\n\nexpect file etude.pdf\n", 0, "session.txt joué : "},
        {"expect file etude.pdf\n# the study\nexpect file absent.pdf\n",
         1, "session.txt, ligne 3 (expect file absent.pdf) : le fichier"},
        {"# the menu is open\nexpect window PASSWORDENT\n", 1,
         "ligne 2 (expect window PASSWORDENT) : la fenêtre courante est MENUPI"},
        {"answer TF0\nanswer ESC\nyes\nno\n", 1, "ligne 4 (no) : instruction non utilisée"},
        {"yes\nansewr ESC\n", 1, "ligne 2 (ansewr ESC) : instruction inconnue"},
    };
    // The cases share one root, so the first creates the installation and the others start on it.
    // The script is truncated each time, so that no line of a longer one remains.
    for (const Cas& c : cas) {
        std::ofstream(dir.path() / "session.txt", std::ios::trunc) << c.script;
        const Execution r = ifcsocial({"--root", QString::fromStdString((dir.path() / "racine").string()), "--script",
                                       QString::fromStdString((dir.path() / "session.txt").string()), "--log",
                                       QString::fromStdString((dir.path() / "session.log").string())});
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        const std::string& sortie = c.status == 0 ? r.out : r.err;
        EXPECT_NE(sortie.find(c.message), std::string::npos) << sortie;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "session.log"));
    }
}

// Creates a company through its form and comes back to the menu.
const char* const kNouvelleSociete = "expect window MENUPI\n"
                                     "answer EN2\n"
                                     "set NOMSOCIETE=MENUISERIE DURAND\n"
                                     "set SIRET=44306184100047\n"
                                     "answer TF0\n"
                                     "expect window PYRAMIDE_IFC\n"
                                     "answer ESC\n"
                                     "expect window MENUPI\n";

// Checks the date in two places: the study date of a company created during the run, and the first
// line of the log.
TEST(ScriptRun, AFixedDateHoldsForTheWholeRun)
{
    TempDir dir;
    std::ofstream(dir.path() / "session.txt") << kNouvelleSociete << "expect field DATEETUDE=20251231\n";
    const QString racine = QString::fromStdString((dir.path() / "racine").string());
    const QString script = QString::fromStdString((dir.path() / "session.txt").string());
    const std::filesystem::path journal = dir.path() / "session.log";
    const Execution r = ifcsocial({"--root", racine, "--script", script, "--date", "20251231", "--log",
                                   QString::fromStdString(journal.string())});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream log(journal);
    std::string premiere;
    std::getline(log, premiere);
    EXPECT_EQ(premiere, "# --date 20251231");

    // Three ways to be wrong: eight digits that name no calendar day (30 February), separators,
    // and a two-digit year. Each is refused with status 2, although the same script has just been
    // played successfully.
    for (const char* fausse : {"20250230", "2025-12-31", "251231"}) {
        const Execution f = ifcsocial({"--root", racine, "--script", script, "--date", fausse});
        EXPECT_EQ(f.status, 2) << fausse;
        EXPECT_NE(f.err.find("Date invalide"), std::string::npos) << f.err;
    }
}

// On a French desktop the C library's numbers take a decimal comma once Qt has
// read the locale: the files the program writes keep their decimal point.
TEST(ScriptRun, AFrenchDesktopLocaleLeavesTheExportedNumbersAlone)
{
    // newlocale() returns a null handle when the system lacks the locale. The answer is kept in
    // `francais` because the handle must not be used once freed.
    const locale_t fr = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", locale_t{});
    const bool francais = fr != locale_t{};
    if (francais)
        freelocale(fr);
    if (!francais) {
        // A skip would go unnoticed in CI, where the locale is expected to be installed, so its
        // absence fails there and skips elsewhere.
        if (underCi())
            FAIL() << "fr_FR.UTF-8 is not generated, although scripts/setup makes it";
        GTEST_SKIP() << "fr_FR.UTF-8 is not generated";
    }
    TempDir dir;
    const std::filesystem::path json = dir.path() / "societe.ifc";
    std::ofstream(dir.path() / "session.txt") << kNouvelleSociete << "answer UP1\n"
                                                                     "expect window EXPORT_ORSIVAL\n"
                                                                     "set directori2="
                                              << json.string()
                                              << "\n"
                                                 "answer TF0\n"
                                                 "expect message Exportation terminée\n";
    // Works on a copy of the environment, leaving the test process in its own locale. LC_ALL
    // overrides the other LC_* variables and LANG.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "fr_FR.UTF-8");
    env.insert("LANG", "fr_FR.UTF-8");
    const Execution r = ifcsocial({"--root", QString::fromStdString((dir.path() / "racine").string()), "--script",
                                   QString::fromStdString((dir.path() / "session.txt").string()), "--date",
                                   "20251231"},
                                  env);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(json, std::ios::binary);
    std::stringstream texte;
    texte << f.rdbuf();
    std::smatch m;
    // Must be a named string: the match results point into it and are read after the search.
    const std::string contenu = texte.str();
    // Takes the rest of the line after the key, whatever its form, so that the next check can
    // print a badly written number. It is an ASSERT because m[1] has no value without a match.
    ASSERT_TRUE(std::regex_search(contenu, m, std::regex(R"("TauxRendement" : ([^\r\n]*))"))) << contenu;
    // The captured text includes the comma that separates JSON members: "2.50," passes, while
    // "2,50," fails for want of a decimal point.
    EXPECT_TRUE(std::regex_match(m[1].str(), std::regex(R"([0-9]+\.[0-9]{2},)"))) << m[1].str();
}

// Separates the two kinds of refusal: a file that cannot be read or written gives status 1, an
// incomplete or unknown option gives 2.
TEST(ScriptRun, RejectsWhatItCannotRun)
{
    TempDir dir;
    std::ofstream(dir.path() / "s.txt") << "\n";
    const QString script = QString::fromStdString((dir.path() / "s.txt").string());
    const QString absent = QString::fromStdString((dir.path() / "absent.txt").string());
    // The folder "non" is never created, so the log cannot be opened there.
    const QString logImpossible = QString::fromStdString((dir.path() / "non" / "x.log").string());

    Execution r = ifcsocial({"--script", absent});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Impossible de lire le script"), std::string::npos) << r.err;

    r = ifcsocial({"--script", script, "--log", logImpossible});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("journal"), std::string::npos) << r.err;

    // The option is known but its value is missing.
    r = ifcsocial({"--script"});
    EXPECT_EQ(r.status, 2);
    r = ifcsocial({"--scrpit", script});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Option inconnue"), std::string::npos) << r.err;
}

} // namespace
