/*
 * Drives the store from four threads, each writing 300 rows to a database file of its own, then
 * reads the rows back and closes the stores on the main thread. It ends by asking SQLite for its
 * memory figures, which stay at zero when statistics were off before the library started. The
 * result therefore depends on no other code in the process having used SQLite first.
 */
#include "platform/hf/TableStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The store sets SQLite up before the library's first use in the process, as
// in this suite's process: SQLite keeps no memory statistics (each
// allocation would otherwise take a global mutex). Its own allocator serves
// connections opened and written on other threads and closed on this one.
TEST(SqliteStoreMemory, SQLiteCountsNoMemoryAndServesEveryThread)
{
    TempDir dir;
    const platform::hf::TableSpec schema{"T", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_N"}};
    auto text = [](int t, int i) { return std::string(static_cast<size_t>(i % 90), static_cast<char>('a' + t)); };
    std::vector<std::unique_ptr<platform::hf::TableStore>> stores(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::string e;
            stores[t] = platform::hf::openSqliteStore(dir.path() / ("t" + std::to_string(t) + ".db"), false, e);
            ASSERT_TRUE(stores[t] && stores[t]->prepareTable(schema, true, e)) << e;
            ASSERT_TRUE(stores[t]->begin(e)) << e;
            // Row i is inserted with the text for i, then rewritten with the text for i + 1. Row 5
            // ends with six letters, and row 89 goes from 89 letters to none, since 90 % 90 is 0.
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
            // The keys are numbers written as text, so the walk meets 0, 1, 10, 100 and so on; i
            // is read from the row because it cannot be counted.
            const int i = static_cast<int>(row.values[0].integer);
            EXPECT_EQ(row.values[1].bytes, text(t, i + 1));
            ++n;
        }
        EXPECT_EQ(n, 300);
        stores[t].reset();
    }

    // Starting from -1 shows that the zeros below were written by the call.
    sqlite3_int64 current = -1, highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
    EXPECT_EQ(current, 0) << "SQLite counts its memory: it was started before the store set it up";
    EXPECT_EQ(highest, 0);
}

} // namespace
