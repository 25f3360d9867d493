#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each benchmark at a small size, so that a check of what the program does
// that fails is found here rather than at the next measure. Only the checks
// are judged: the times of a small run on a shared machine say nothing, so
// a goal not met (exit status 2) passes.
struct Banc {
    const char* nom;
    std::vector<std::string> arguments; // after the program; "@" is the bench's own folder
};

const Banc kBancs[] = {
    {"valorisation", {"200", "@"}},
    {"ifc_bench", {"200", "@"}},
    {"fenetres_ifc", {"200", "@"}},
    {"archive", {"200", "@"}},
    {"dadsu", {"0.2", "@"}},
    {"demarrage", {"1", "@"}},
    // Two payslip statements of each category: the small company has few.
    {"etude", {"100", "@", "", "2"}},
    {"hf_bench", {"20", "@"}},
    {"DictionnaireImpression", {"10000"}},
};

class Bancs : public ::testing::TestWithParam<Banc> { };

TEST_P(Bancs, ItsChecksPassAtASmallSize)
{
    const Banc& banc = GetParam();
    TempDir dir;
    QStringList arguments;
    for (const std::string& a : banc.arguments)
        arguments << (a == "@" ? QString::fromStdString((dir.path() / "banc").string()) : QString::fromStdString(a));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What a benchmark keeps in the temporary folder goes with the test's.
    env.insert("TMPDIR", QString::fromStdString(dir.path().string()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString(IFC_BINARY_DIR "/bench_") + banc.nom, arguments);
    ASSERT_TRUE(p.waitForStarted(30000)) << "bench_" << banc.nom << " not built";
    const bool fini = p.waitForFinished(300000);
    if (!fini) {
        p.kill();
        p.waitForFinished();
    }
    const std::string sortie = p.readAll().toStdString();
    ASSERT_TRUE(fini) << sortie;
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << sortie;
    EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 2) << "exit status " << p.exitCode() << "\n"
                                                        << sortie;
    EXPECT_EQ(sortie.find("CHECK FAILED"), std::string::npos) << sortie;
}

INSTANTIATE_TEST_SUITE_P(Petits, Bancs, ::testing::ValuesIn(kBancs),
                         [](const ::testing::TestParamInfo<Banc>& info) { return std::string(info.param.nom); });

} // namespace
