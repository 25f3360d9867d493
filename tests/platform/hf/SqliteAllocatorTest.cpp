#include "platform/hf/SqliteAllocator.h"
#include "platform/hf/TableStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_ADDRESSES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_ADDRESSES 1
#endif
#endif

namespace {

using platform::hf::kSqliteKeptPerClass;
using platform::hf::kSqliteLargestClass;
using platform::hf::sqliteAllocator;
using platform::hf::sqliteAllocatorKeptBytes;

void fill(void* p, int n, unsigned char seed)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(seed + i * 7);
}

bool holds(const void* p, int n, unsigned char seed)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    return true;
}

TEST(SqliteAllocator, BlocksHoldWhatWasAskedAndTellTheirRoundedSize)
{
    const sqlite3_mem_methods& m = sqliteAllocator();
    struct Case {
        int asked, rounded;
    };
    const Case cases[] = {
        {0, 16},
        {1, 16},
        {8, 16},
        {15, 16},
        {16, 16},
        {17, 32},
        {31, 32},
        {32, 32},
        {33, 48},
        {100, 112},
        {1000, 1008},
        {kSqliteLargestClass - 1, kSqliteLargestClass},
        {kSqliteLargestClass, kSqliteLargestClass},
        {kSqliteLargestClass + 1, kSqliteLargestClass + 8},
        {4097, 4104},
        {1 << 20, 1 << 20},
    };
    // Twice: the second time the small blocks come from the lists.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<void*> blocks;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.asked);
            EXPECT_EQ(m.xRoundup(c.asked), c.rounded);
            void* p = m.xMalloc(c.asked);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
            EXPECT_EQ(m.xSize(p), c.rounded);
            fill(p, c.rounded, static_cast<unsigned char>(c.asked));
            blocks.push_back(p);
        }
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_TRUE(holds(blocks[i], cases[i].rounded, static_cast<unsigned char>(cases[i].asked))) << cases[i].asked;
            m.xFree(blocks[i]);
        }
    }
    EXPECT_EQ(m.xSize(nullptr), 0);
    m.xFree(nullptr);
    EXPECT_EQ(m.xRoundup(-1), 0);
    EXPECT_EQ(m.xRoundup(INT32_MAX), 0) << "a size that cannot be rounded fails";
    EXPECT_EQ(m.xMalloc(-1), nullptr);
}

TEST(SqliteAllocator, ReallocKeepsTheContentsWithinAClassAndAcrossClasses)
{
    const sqlite3_mem_methods& m = sqliteAllocator();
    const int large = kSqliteLargestClass + 1000;
    struct Case {
        int from, to;
        bool same; // the block stays where it is
    };
    const Case cases[] = {
        {20, 32, true}, // one class: the size xRoundup gives the block already has
        {20, 48, false},
        {48, 16, false}, // a class up, down
        {100, large, false},
        {large, 100, false}, // small to large and back
        {large, 3 * large, false},
        {3 * large, large, false}, // large to large
        {kSqliteLargestClass, kSqliteLargestClass + 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        void* p = m.xMalloc(c.from);
        ASSERT_NE(p, nullptr);
        const int had = m.xSize(p);
        fill(p, had, 11);
        // SQLite passes what xRoundup gives.
        const int to = m.xRoundup(c.to);
        void* q = m.xRealloc(p, to);
        ASSERT_NE(q, nullptr);
        if (c.same) {
            EXPECT_EQ(q, p);
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 8, 0u);
        EXPECT_EQ(m.xSize(q), to);
        EXPECT_TRUE(holds(q, std::min(had, to), 11));
        fill(q, to, 12);
        m.xFree(q);
    }
    void* p = m.xRealloc(nullptr, 40);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m.xSize(p), 48);
    m.xFree(p);
}

TEST(SqliteAllocator, AThreadKeepsItsFreedSmallBlocksUpToABound)
{
    const sqlite3_mem_methods& m = sqliteAllocator();
    // On a thread of its own, so that nothing was kept before.
    std::thread([&m] {
        EXPECT_EQ(sqliteAllocatorKeptBytes(), 0u);
        // A freed block is handed out again for its class.
        void* p = m.xMalloc(40);
        m.xFree(p);
        EXPECT_EQ(sqliteAllocatorKeptBytes(), 48u);
        EXPECT_EQ(m.xMalloc(33), p);
        EXPECT_EQ(sqliteAllocatorKeptBytes(), 0u);
        m.xFree(p);

        // Large blocks are never kept.
        void* big = m.xMalloc(kSqliteLargestClass + 1);
        m.xFree(big);
        EXPECT_EQ(sqliteAllocatorKeptBytes(), 48u);

        // A class keeps at most its bound; the rest goes back to free().
        for (const int size : {48, 1008, kSqliteLargestClass}) {
            SCOPED_TRACE(size);
            const size_t before = sqliteAllocatorKeptBytes();
            std::vector<void*> blocks;
            for (size_t i = 0; i < 2 * kSqliteKeptPerClass / size + 5; ++i)
                blocks.push_back(m.xMalloc(size));
            const size_t taken = before - sqliteAllocatorKeptBytes();
            for (void* b : blocks)
                m.xFree(b);
            const size_t kept = sqliteAllocatorKeptBytes() - (before - taken);
            EXPECT_EQ(kept, kSqliteKeptPerClass / size * size);
        }
    }).join();
}

TEST(SqliteAllocator, BlocksFreedOnAnotherThreadAndThreadsEndingWithFullLists)
{
    const sqlite3_mem_methods& m = sqliteAllocator();
    const size_t inUse = mallinfo2().uordblks;
    const size_t keptHere = sqliteAllocatorKeptBytes();

    for (int round = 0; round < 3; ++round) {
        // Blocks of every class made here, filled by a thread, freed by
        // another that keeps them and ends with every list full.
        std::vector<void*> blocks;
        for (int size = 16; size <= kSqliteLargestClass; size += 16)
            for (size_t i = 0; i < kSqliteKeptPerClass / size + 3; ++i)
                blocks.push_back(m.xMalloc(size));
        std::thread([&] {
            for (size_t i = 0; i < blocks.size(); ++i)
                fill(blocks[i], m.xSize(blocks[i]), static_cast<unsigned char>(i));
        }).join();
        std::thread([&] {
            for (size_t i = 0; i < blocks.size(); ++i)
                EXPECT_TRUE(holds(blocks[i], m.xSize(blocks[i]), static_cast<unsigned char>(i))) << i;
            for (void* b : blocks)
                m.xFree(b);
            EXPECT_GT(sqliteAllocatorKeptBytes(), kSqliteKeptPerClass * (kSqliteLargestClass / 16) / 2);
            // What it kept it hands out again, the others' blocks among them.
            void* again = m.xMalloc(64);
            EXPECT_NE(std::find(blocks.begin(), blocks.end(), again), blocks.end());
            m.xFree(again);
        }).join();
        EXPECT_LE(sqliteAllocatorKeptBytes(), keptHere) << "this thread freed nothing";
    }
    // The ended threads' lists went back to free() (about 1 MiB a thread
    // otherwise; the sanitizers' allocator leaves these figures alone).
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, inUse + kSqliteKeptPerClass * 8) << inUse << " -> " << after;
}

TEST(SqliteAllocator, TheStoresSQLiteWorksThroughItOnEveryThread)
{
    // The store installs it when it opens before any other use of SQLite in
    // the process, as in this suite's process.
    TempDir dir;
    const platform::hf::TableSpec schema{"T", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_N"}};
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    void* p = sqlite3_malloc(1);
    EXPECT_EQ(sqlite3_msize(p), 16u) << "SQLite's allocator is not the store's";
    const size_t before = sqliteAllocatorKeptBytes();
    sqlite3_free(p);
    EXPECT_EQ(sqliteAllocatorKeptBytes(), before + 16);
    ASSERT_TRUE(store->prepareTable(schema, true, error)) << error;

    // Each thread writes and reads its rows on its own connection, then the
    // connection is closed on this thread: its blocks were made on another.
    auto text = [](int t, int i) { return std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + t)); };
    std::vector<std::unique_ptr<platform::hf::TableStore>> stores(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::string e;
            stores[t] = platform::hf::openSqliteStore(dir.path() / ("t" + std::to_string(t) + ".db"), false, e);
            ASSERT_TRUE(stores[t] && stores[t]->prepareTable(schema, true, e)) << e;
            ASSERT_TRUE(stores[t]->begin(e)) << e;
            for (int i = 0; i < 300; ++i) {
                platform::hf::Row row;
                row.values = {platform::hf::Value::ofInteger(i), platform::hf::Value::ofText(text(t, i))};
                row.keys = {std::to_string(i)};
                int64_t number = 0;
                ASSERT_TRUE(stores[t]->insert(schema, row, number, e)) << e;
                row.number = number;
                row.values[1] = platform::hf::Value::ofText(text(t, i + 1));
                ASSERT_TRUE(stores[t]->updateColumns(schema, row, {false, true, false}, e)) << e;
            }
            ASSERT_TRUE(stores[t]->commit(e)) << e;
            EXPECT_GT(sqliteAllocatorKeptBytes(), 0u);
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(stores[t]);
        platform::hf::Row row;
        int n = 0;
        for (auto o = stores[t]->first(schema, 0, row); o == platform::hf::Outcome::Found;
             o = stores[t]->next(schema, 0, row.keys[0], row.number, row)) {
            ASSERT_EQ(row.values.size(), 2u);
            const int i = static_cast<int>(row.values[0].integer);
            EXPECT_EQ(row.values[1].bytes, text(t, i + 1));
            ++n;
        }
        EXPECT_EQ(n, 300);
        stores[t].reset();
    }
}

#ifdef SANITIZED_ADDRESSES
// What a child process that runs `fault` writes on its error stream, and
// whether it ended by itself with status 0.
std::string childErrors(void (*fault)(), bool& endedWell)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        fault();
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    endedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

// Under the address sanitizer a kept block is freed memory: a read after
// free and a second free are reported, as without the lists.
TEST(SqliteAllocator, TheSanitizerSeesAKeptBlockAsFreed)
{
    struct Case {
        const char* name;
        void (*fault)();
        const char* report;
    };
    const Case cases[] = {
        {"read after free",
         [] {
             const sqlite3_mem_methods& m = sqliteAllocator();
             auto* p = static_cast<volatile char*>(m.xMalloc(64));
             m.xFree(const_cast<char*>(p));
             (void)p[20];
         },
         "use-after-poison"},
        {"freed twice",
         [] {
             const sqlite3_mem_methods& m = sqliteAllocator();
             void* p = m.xMalloc(64);
             m.xFree(p);
             m.xFree(p);
         },
         "freed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool endedWell = true;
        const std::string errors = childErrors(c.fault, endedWell);
        EXPECT_FALSE(endedWell);
        EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
    }
}
#endif

} // namespace
