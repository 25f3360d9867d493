/*
 * Starts real programs through startChild and checks how waitChild reports their end and how
 * killChild limits itself to processes started that way.
 */
#include "platform/process/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(ChildProcess, StartsWithAnArgumentListAndGivesTheExitStatus)
{
    // The argument is one argv entry: no shell sees the ";".
    const pid_t pid = startChild("sh", {"-c", "exit $#", "zero", "a; exit 9", "b"});
    ASSERT_GT(pid, 0);
    int code = -1;
    ChildState state;
    while ((state = waitChild(pid, 200ms, code)) == ChildState::Running) {
    }
    EXPECT_EQ(state, ChildState::Exited);
    // sh takes "zero" as $0, so $# counts "a; exit 9" and "b" and gives 2; a shell parsing the ";"
    // would have ended with 9.
    EXPECT_EQ(code, 2);
    // The exit was already collected above, so the pid is no longer known.
    EXPECT_EQ(waitChild(pid, 0ms, code), ChildState::Unknown);
}

TEST(ChildProcess, MissingProgramsDoNotStart)
{
    EXPECT_EQ(startChild("ifcsocial-no-such-program", {}), -1);
    EXPECT_EQ(startChild("/nonexistent/folder/prog", {}), -1);
    EXPECT_EQ(startChild("", {}), -1);
}

TEST(ChildProcess, KillsOnlyItsOwnChildren)
{
    const pid_t pid = startChild("sleep", {"30"});
    ASSERT_GT(pid, 0);
    bool listed = false;
    for (const StartedChild& c : runningChildren())
        listed = listed || (c.pid == pid && c.name == "sleep");
    EXPECT_TRUE(listed);
    EXPECT_TRUE(killChild(pid));
    EXPECT_FALSE(killChild(pid));
    // The parent process is alive but was not started by startChild.
    EXPECT_FALSE(killChild(::getppid()));
}
