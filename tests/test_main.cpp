#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// A box nobody answers would wait until ctest's time-out: before each test,
// a box that the test has not planned for fails it at once and is closed
// without a button.
class BoiteImprevue : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        setMessageBoxResponder([](const std::string& titre, const std::string& message, uint16_t) {
            ADD_FAILURE() << "unanswered message box « " << titre << " » : " << message;
            return 0;
        });
    }
};

} // namespace

// Tests that draw or measure text need an application object; the offscreen
// platform keeps them headless.
int main(int argc, char** argv)
{
    // A test that draws a chart without a grapher set of its own would start
    // this program as the grapher, which would run the tests again, each
    // starting another: it fails at once instead.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--grapher") == 0) {
            std::fprintf(stderr, "a test program is no grapher: set one (setGrapherProgram)\n");
            return 2;
        }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new BoiteImprevue);
    return RUN_ALL_TESTS();
}
