#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each benchmark at a small size, so that a check of what the program does
// that fails is found here rather than at the next measure. Only the checks
// are judged: the times of a small run on a shared machine say nothing, so
// a goal not met (exit status 2) passes.
struct Banc {
    const char* nom;
    std::vector<std::string> arguments; // after the program; "@" is the bench's own folder
    bool garde = false; // keeps what it made in the folder given
};

const Banc kBancs[] = {
    {"valorisation", {"200", "@"}},
    {"ifc_bench", {"200", "@"}},
    {"fenetres_ifc", {"200", "@"}},
    {"archive", {"200", "@"}},
    {"dadsu", {"0.2", "@"}},
    {"demarrage", {"1", "@"}},
    // Two payslip statements of each category: the small company has few.
    {"etude", {"100", "@", "", "2"}, true},
    {"hf_bench", {"20", "@"}},
    {"DictionnaireImpression", {"10000"}},
    {"liste_salaries", {"200", "@"}},
    {"suppressions", {"20", "@"}},
    {"message", {"0.05"}},
};

bool donneDossier(const Banc& banc)
{
    return std::find(banc.arguments.begin(), banc.arguments.end(), "@") != banc.arguments.end();
}

struct Sortie {
    int statut = -1;
    std::string texte;
};

// Runs the benchmark with "@" standing for `dossier`, its temporary folder
// in `temporaire`.
Sortie lance(const Banc& banc, const fs::path& dossier, const fs::path& temporaire)
{
    QStringList arguments;
    for (const std::string& a : banc.arguments)
        arguments << (a == "@" ? QString::fromStdString(dossier.string()) : QString::fromStdString(a));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What a benchmark keeps in the temporary folder goes with the test's.
    env.insert("TMPDIR", QString::fromStdString(temporaire.string()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString(IFC_BINARY_DIR "/bench_") + banc.nom, arguments);
    Sortie s;
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "bench_" << banc.nom << " not built";
        return s;
    }
    const bool fini = p.waitForFinished(300000);
    if (!fini) {
        p.kill();
        p.waitForFinished();
    }
    s.texte = p.readAll().toStdString();
    if (!fini)
        ADD_FAILURE() << "bench_" << banc.nom << " did not end\n"
                      << s.texte;
    else if (p.exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << "bench_" << banc.nom << " crashed\n"
                      << s.texte;
    else
        s.statut = p.exitCode();
    return s;
}

class Bancs : public ::testing::TestWithParam<Banc> { };

TEST_P(Bancs, ItsChecksPassAtASmallSize)
{
    const Banc& banc = GetParam();
    TempDir dir;
    const fs::path dossier = dir.path() / "banc";
    const Sortie s = lance(banc, dossier, dir.path());
    EXPECT_TRUE(s.statut == 0 || s.statut == 2) << "exit status " << s.statut << "\n"
                                                << s.texte;
    EXPECT_EQ(s.texte.find("CHECK FAILED"), std::string::npos) << s.texte;
    // A goal not met is told by the exit status as by the text.
    std::string minuscules = s.texte;
    std::transform(minuscules.begin(), minuscules.end(), minuscules.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s.statut == 0 || s.statut == 2) {
        EXPECT_EQ(s.statut == 2, minuscules.find("not met") != std::string::npos) << s.texte;
    }
    // The folder it made goes with what it made in it.
    if (donneDossier(banc)) {
        EXPECT_EQ(fs::exists(dossier), banc.garde) << s.texte;
    }
}

// A folder that holds a person's file is refused, and the file stays.
TEST_P(Bancs, RefusesAFolderThatHoldsAFile)
{
    const Banc& banc = GetParam();
    if (!donneDossier(banc))
        GTEST_SKIP() << "no folder given";
    TempDir dir;
    const fs::path dossier = dir.path() / "mes documents", fichier = dossier / "notes.txt";
    fs::create_directories(dossier);
    std::ofstream(fichier) << "à garder\n";
    const Sortie s = lance(banc, dossier, dir.path());
    EXPECT_EQ(s.statut, 64) << s.texte;
    EXPECT_NE(s.texte.find("is not empty"), std::string::npos) << s.texte;
    std::ifstream lu(fichier);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), "à garder\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Petits, Bancs, ::testing::ValuesIn(kBancs),
                         [](const ::testing::TestParamInfo<Banc>& info) { return std::string(info.param.nom); });

// An empty folder given stays, emptied of what the benchmark made in it.
TEST(BancDossierVide, StaysEmptied)
{
    TempDir dir;
    const fs::path dossier = dir.path() / "vide";
    fs::create_directories(dossier);
    const Sortie s = lance({"hf_bench", {"20", "@"}}, dossier, dir.path());
    EXPECT_TRUE(s.statut == 0 || s.statut == 2) << s.texte;
    ASSERT_TRUE(fs::is_directory(dossier)) << s.texte;
    EXPECT_TRUE(fs::is_empty(dossier)) << s.texte;
}

// The study at a size where a category holds fewer persons than the
// statements asked (10 by default): all of that category are chosen, and
// the checks pass; a size it cannot print is refused before anything is
// made.
TEST(BancEtude, EverySizePrintsOrIsRefused)
{
    TempDir dir;
    const fs::path dossier = dir.path() / "banc";
    const Sortie petite = lance({"etude", {"30", "@"}}, dossier, dir.path());
    EXPECT_TRUE(petite.statut == 0 || petite.statut == 2) << "exit status " << petite.statut << "\n"
                                                          << petite.texte;
    EXPECT_EQ(petite.texte.find("CHECK FAILED"), std::string::npos) << petite.texte;
    fs::remove_all(dossier);
    for (const char* taille : {"0", "-5", "beaucoup"}) {
        SCOPED_TRACE(taille);
        const Sortie s = lance({"etude", {taille, "@"}}, dossier, dir.path());
        EXPECT_EQ(s.statut, 64) << s.texte;
        EXPECT_NE(s.texte.find("le nombre de personnes"), std::string::npos) << s.texte;
        EXPECT_FALSE(fs::exists(dossier)) << s.texte;
    }
}

} // namespace
