#include "platform/hf/TableStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::hf::Row;
using platform::hf::TableSpec;
using platform::hf::Value;

TableSpec schema()
{
    return TableSpec{"T", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_N"}};
}

TEST(TableStore, KeepsEveryAcknowledgedWriteWhenKilledDuringABurst)
{
    TempDir dir;
    const auto file = dir.path() / "tables.db";
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(acks[0]);
        std::string error;
        auto store = platform::hf::openSqliteStore(file, false, error);
        if (!store || !store->prepareTable(schema(), true, error))
            ::_exit(2);
        for (int32_t i = 1;; ++i) {
            Row row;
            row.values = {Value::ofInteger(i), Value::ofText(std::string(200, 'x'))};
            row.keys = {std::to_string(i)};
            int64_t number = 0;
            if (!store->insert(schema(), row, number, error))
                ::_exit(3);
            if (::write(acks[1], &i, sizeof i) != sizeof i)
                ::_exit(4);
        }
    }
    ::close(acks[1]);
    int32_t last = 0;
    int32_t value = 0;
    while (last < 300 && ::read(acks[0], &value, sizeof value) == sizeof value)
        last = value;
    ::kill(pid, SIGKILL);
    while (::read(acks[0], &value, sizeof value) == sizeof value)
        last = value;
    ::close(acks[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    ASSERT_GE(last, 300);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), min(N), max(N) FROM T WHERE N <= ?", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_int(st, 1, last);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), last);
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    EXPECT_EQ(sqlite3_column_int(st, 2), last);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(TableStore, OrdersKeysThenRecordNumbers)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    EXPECT_FALSE(store->prepareTable(schema(), false, error));
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    for (const char* key : {"B", "A", "B", "C"}) {
        Row row;
        row.values = {Value::ofInteger(1), Value::ofText(key)};
        row.keys = {key};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
    }
    Row row;
    ASSERT_EQ(store->seek(schema(), 0, "B", row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 1);
    ASSERT_EQ(store->next(schema(), 0, "B", 1, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 3);
    // From a position whose row is gone.
    ASSERT_TRUE(store->remove(schema(), 3, error));
    ASSERT_EQ(store->next(schema(), 0, "B", 3, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.keys[0], "C");
    EXPECT_EQ(store->next(schema(), 0, "C", 4, row), platform::hf::Outcome::NotFound);
    ASSERT_EQ(store->last(schema(), 0, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 4);
    EXPECT_FALSE(store->remove(schema(), 3, error));
    EXPECT_EQ(error, "l'enregistrement n'existe plus");
}

TEST(TableStore, ATableFoundMissingIsFoundOnceCreated)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    auto other = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store && other) << error;
    EXPECT_FALSE(store->prepareTable(schema(), false, error));
    EXPECT_FALSE(store->prepareTable(schema(), false, error));
    EXPECT_EQ(error, "table absente");

    // Created by another connection of the same file.
    ASSERT_TRUE(other->prepareTable(schema(), true, error)) << error;
    Row row;
    row.values = {Value::ofInteger(1), Value::ofText("A")};
    row.keys = {"A"};
    int64_t number = 0;
    ASSERT_TRUE(other->insert(schema(), row, number, error)) << error;
    ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
    EXPECT_EQ(store->seek(schema(), 0, "A", row), platform::hf::Outcome::Found);

    // Dropped inside a transaction that rolls back: there again.
    const TableSpec u{"U", {{"N", "INTEGER"}}, {"CLE_N"}};
    EXPECT_FALSE(store->prepareTable(u, false, error));
    ASSERT_TRUE(store->begin(error)) << error;
    ASSERT_TRUE(store->prepareTable(u, true, error)) << error;
    store->rollback();
    EXPECT_FALSE(store->prepareTable(u, false, error));
    ASSERT_TRUE(other->prepareTable(u, true, error)) << error;
    EXPECT_TRUE(store->prepareTable(u, false, error)) << error;
}

} // namespace
