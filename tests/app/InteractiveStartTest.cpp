#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Without a display and without a script there is nothing to show the
// windows on: the program says so instead of aborting.
TEST(InteractiveStart, WithoutADisplayItSaysHowToRun)
{
    const char* bin = std::getenv("IFCSOCIAL_BIN");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nom : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(nom);
    p.setProcessEnvironment(env);
    p.start(bin ? QString::fromLocal8Bit(bin) : QString(IFC_BINARY_DIR "/ifcsocial"), {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_NE(p.readAllStandardError().toStdString().find("--script"), std::string::npos);
}

} // namespace
