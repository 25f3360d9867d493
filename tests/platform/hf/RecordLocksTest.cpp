/*
 * Checks record locks between processes. A forked child takes a lock on a table name and record
 * number through a lock file, reports the result on one pipe, and holds on until a byte on a
 * second pipe or a SIGKILL ends it. The parent tries the same record and its neighbours through
 * its own RecordLocks on that file. The order matters: tookLock must be read before the parent
 * relies on the child's lock, and end must have returned before the record is expected to be free.
 */
#include "platform/hf/RecordLocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that takes a record lock, reports it, then waits to be told
// to exit (or to be killed).
struct LockingChild {
    pid_t pid = -1;
    int toParent[2]{};
    int toChild[2]{};

    LockingChild(const std::filesystem::path& lockFile, const char* table, int64_t number)
    {
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        pid = ::fork();
        if (pid == 0) {
            // Built after the fork, so the lock belongs to the child process and ends with it.
            platform::hf::RecordLocks locks(lockFile);
            const char taken = locks.tryLock(table, number) ? '1' : '0';
            (void)!::write(toParent[1], &taken, 1);
            char c;
            (void)!::read(toChild[0], &c, 1);
            ::_exit(0);
        }
    }
    bool tookLock()
    {
        // The read blocks until the child has made its attempt, so what the parent tries next
        // cannot run ahead of the child's lock.
        char c = 0;
        return ::read(toParent[0], &c, 1) == 1 && c == '1';
    }
    void end(bool kill)
    {
        if (kill) {
            ::kill(pid, SIGKILL);
        } else {
            const char c = 'q';
            (void)!::write(toChild[1], &c, 1);
        }
        // Once waitpid returns the process is gone, and its lock with it, so the caller can try
        // the record at once.
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            ::close(fd);
    }
};

TEST(RecordLocks, HeldByAnotherProcessUntilItEnds)
{
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "exits");
        TempDir dir;
        const auto lockFile = dir.path() / "tables.lck";
        LockingChild child(lockFile, "BLOCAGES", 7);
        ASSERT_TRUE(child.tookLock());

        platform::hf::RecordLocks mine(lockFile);
        ASSERT_TRUE(mine.usable());
        // A lock covers the pair of table and number: with BLOCAGES 7 taken, BLOCAGES 8 and REPFIC
        // 7 are still free.
        EXPECT_FALSE(mine.tryLock("BLOCAGES", 7));
        EXPECT_TRUE(mine.tryLock("BLOCAGES", 8));
        EXPECT_TRUE(mine.tryLock("REPFIC", 7));
        EXPECT_TRUE(mine.tryLock("BLOCAGES", 8)); // a process never conflicts with itself

        child.end(kill);
        EXPECT_TRUE(mine.tryLock("BLOCAGES", 7));
        mine.unlock("BLOCAGES", 7);
    }
}

TEST(RecordLocks, UnlockFreesTheRecordForOthers)
{
    TempDir dir;
    const auto lockFile = dir.path() / "tables.lck";
    platform::hf::RecordLocks mine(lockFile);
    ASSERT_TRUE(mine.tryLock("PARAMDTA", 3));
    {
        LockingChild child(lockFile, "PARAMDTA", 3);
        EXPECT_FALSE(child.tookLock());
        child.end(false);
    }
    mine.unlock("PARAMDTA", 3);
    // A second child is needed because a child tries its lock just once, as it starts.
    LockingChild child(lockFile, "PARAMDTA", 3);
    EXPECT_TRUE(child.tookLock());
    child.end(false);
}

// A lock file that cannot be made (a folder or a pipe of its name) holds no
// record: every lock is refused, and the reason is said in French.
TEST(RecordLocks, WithoutALockFileNothingIsLocked)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "dossier.lck");
    ASSERT_EQ(::mkfifo((dir.path() / "tube.lck").c_str(), 0600), 0);
    for (const char* nom : {"dossier.lck", "tube.lck"}) {
        SCOPED_TRACE(nom);
        platform::hf::RecordLocks locks(dir.path() / nom);
        EXPECT_FALSE(locks.usable());
        EXPECT_FALSE(locks.tryLock("REPFIC", 1));
        EXPECT_NE(locks.problem().find("le fichier de verrous " + (dir.path() / nom).string() + " ne peut pas servir : "),
                  std::string::npos)
            << locks.problem();
    }
    platform::hf::RecordLocks fichier(dir.path() / "tables.lck");
    EXPECT_TRUE(fichier.usable());
    EXPECT_EQ(fichier.problem(), "");
}

} // namespace
