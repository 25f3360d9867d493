/*
 * Exercises the SQLite-backed table store through its own interface, and opens the same database
 * file with plain SQLite where a second opinion is needed. A test opens a store on a file in a
 * temporary folder, prepares a table from a TableSpec, inserts Rows whose values and keys follow
 * that spec, then reads them by key or by record number. prepareTable comes before the reads and
 * writes of a table, and a position in a walk is the pair of key and record number. Two tests fork
 * a child, one to be killed while writing and one to read without write permission.
 */
#include "platform/hf/TableStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::hf::Row;
using platform::hf::TableSpec;
using platform::hf::Value;

// Two value columns and one key. In the file the record number NUMENR comes first, then N, LIBELLE
// and CLE_N; the marks given to updateColumns leave NUMENR out, so a full set has three.
TableSpec schema()
{
    return TableSpec{"T", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_N"}};
}

// The child inserts rows with no transaction around them and sends a row's number down a pipe once
// its insert has returned. What the parent reads is thus a list of acknowledged writes, and rows 1
// to the last number received must be in the file after the kill.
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
        // There is no end condition, so the kill lands while inserts are under way. Exit codes 2,
        // 3 and 4 tell a failed opening, insert and report apart.
        for (int32_t i = 1;; ++i) {
            Row row;
            row.values = {Value::ofInteger(i), Value::ofText(std::string(200, 'x'))};
            row.keys = {std::to_string(i)};
            int64_t number = 0;
            if (!store->insert(schema(), row, number, error))
                ::_exit(3);
            // Sent after the insert has returned, never before: a number in the pipe is a promise
            // that its row is kept. Four bytes are written to a pipe in one piece, so the parent
            // does not read half a number.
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
    // Numbers still in the pipe when the child died are acknowledged writes too. The loop ends
    // because the parent closed its own write end: with the child gone, the read returns 0.
    while (::read(acks[0], &value, sizeof value) == sizeof value)
        last = value;
    ::close(acks[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that ended with an exit code was not interrupted, and the test would then prove
    // nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    ASSERT_GE(last, 300);

    sqlite3* db = nullptr;
    // Plain SQLite opens what the killed process left behind and recovers it on its first read,
    // without help from the store.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // integrity_check answers with the single row "ok" when it finds no damage.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    // The child may have stored one more row and died before reporting it, so rows beyond `last`
    // are left out. With last = 350, a count of 350, a minimum of 1 and a maximum of 350 leave no
    // room for a gap, since a number is inserted once.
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
    // With creation not allowed (false), an absent table is a failure; the next call, with true,
    // makes it.
    EXPECT_FALSE(store->prepareTable(schema(), false, error));
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    // Records are numbered from 1 as they are inserted: B is 1 and 3, A is 2, C is 4. In key
    // order, then by number, the walk is 2, 1, 3, 4.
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
    // The position is the pair ("B", 1). Given the key alone, next could not tell record 1 from
    // record 3.
    ASSERT_EQ(store->next(schema(), 0, "B", 1, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 3);
    // From a position whose row is gone.
    ASSERT_TRUE(store->remove(schema(), 3, error));
    // next needs the pair, not a live row: after ("B", 3) comes "C", record 4, although record 3
    // has just been removed.
    ASSERT_EQ(store->next(schema(), 0, "B", 3, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.keys[0], "C");
    EXPECT_EQ(store->next(schema(), 0, "C", 4, row), platform::hf::Outcome::NotFound);
    ASSERT_EQ(store->last(schema(), 0, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 4);
    // Removing a record twice is a failure with its own message, not a silent success.
    EXPECT_FALSE(store->remove(schema(), 3, error));
    EXPECT_EQ(error, "l'enregistrement n'existe plus");
}

// Reads fill a row used before in place: whatever it held, the row ends as a
// fresh read leaves it.
TEST(TableStore, ARowReadAgainEndsAsAFreshRead)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    // Between them the rows put a number, a Null and, in the second column, a long text, a blob
    // and an empty text into the same places. The blob's length is given because it starts with a
    // zero byte, where a C string would end.
    const std::vector<std::vector<Value>> stored = {
        {Value::ofInteger(7), Value::ofText("un libellé plus long qu'une petite chaîne")},
        {Value(), Value::ofBlob(std::string("\0\1\2", 3))},
        {Value::ofReal(2.5), Value()},
        {Value::ofInteger(-3), Value::ofText("")},
    };
    for (size_t i = 0; i < stored.size(); ++i) {
        Row row;
        row.values = stored[i];
        row.keys = {std::string(1, static_cast<char>('A' + i))};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
    }
    // Compares the integer, the real and the bytes whatever the type says, so a number left behind
    // in a value that became Null counts as a difference.
    const auto same = [](const Row& a, const Row& b) {
        if (a.number != b.number || a.keys != b.keys || a.values.size() != b.values.size())
            return false;
        for (size_t c = 0; c < a.values.size(); ++c) {
            const Value& x = a.values[c];
            const Value& y = b.values[c];
            if (x.type != y.type || x.integer != y.integer || x.real != y.real || x.bytes != y.bytes)
                return false;
        }
        return true;
    };
    // Holds three values and two keys where the table has two and one, so a read has to shrink the
    // row as well as overwrite it.
    Row used;
    used.number = 99;
    used.values = {Value::ofText("reste"), Value::ofReal(1.5), Value::ofInteger(4)};
    used.keys = {"X", "Y"};
    for (int64_t number = 1; number <= 4; ++number) {
        // Reading `other` first leaves its contents in `used` before `number` is read into it. The
        // two loops cover the 16 ordered pairs, a record after itself included.
        for (int64_t other = 1; other <= 4; ++other) {
            Row fresh;
            ASSERT_EQ(store->byNumber(schema(), number, fresh), platform::hf::Outcome::Found);
            ASSERT_EQ(store->byNumber(schema(), other, used), platform::hf::Outcome::Found);
            ASSERT_EQ(store->byNumber(schema(), number, used), platform::hf::Outcome::Found);
            EXPECT_TRUE(same(used, fresh)) << number << " after " << other;
        }
        // Keys A to D follow the insertion order, so record 3 is reached by first and two calls of
        // next. Those calls take their position from the very row they fill: the key must be used
        // before it is overwritten.
        Row walked = used;
        ASSERT_EQ(store->first(schema(), 0, walked), platform::hf::Outcome::Found);
        for (int64_t n = 2; n <= number; ++n)
            ASSERT_EQ(store->next(schema(), 0, walked.keys[0], walked.number, walked), platform::hf::Outcome::Found);
        Row fresh;
        ASSERT_EQ(store->byNumber(schema(), number, fresh), platform::hf::Outcome::Found);
        EXPECT_TRUE(same(walked, fresh)) << number;
    }
}

// A walk or a read by number of some columns gives the rows of the full
// walk, in its order, with those columns' values and the others Null.
TEST(TableStore, AReadOfSomeColumnsGivesWhatTheFullReadGivesOfThem)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    const TableSpec table{"T", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}, {"R", "REAL"}, {"B", "BLOB"}}, {"CLE_A", "CLE_B"}};
    ASSERT_TRUE(store->prepareTable(table, true, error)) << error;
    const std::vector<std::vector<Value>> values = {
        {Value::ofInteger(1), Value::ofText("un"), Value::ofReal(1.5), Value::ofBlob(std::string("\0\1", 2))},
        {Value(), Value::ofText("deux, un peu plus long qu'une petite chaîne"), Value(), Value()},
        {Value::ofInteger(-3), Value::ofText(""), Value::ofReal(-0.25), Value::ofText("texte")},
        {Value::ofInteger(4), Value(), Value::ofInteger(7), Value::ofBlob("")},
        {Value::ofInteger(5), Value::ofText("cinq"), Value::ofReal(5), Value()},
    };
    // Repeated keys make the record number decide the order. By CLE_A the records come as 2, 1, 3,
    // 5, 4; by CLE_B as 3, 5, 1, 2, 4.
    const std::vector<std::vector<std::string>> keys = {{"B", "2"}, {"A", "2"}, {"B", "1"}, {"C", "3"}, {"B", "1"}};
    for (size_t i = 0; i < values.size(); ++i) {
        Row row;
        row.values = values[i];
        row.keys = keys[i];
        int64_t number = 0;
        ASSERT_TRUE(store->insert(table, row, number, error)) << error;
    }
    const auto same = [](const Value& x, const Value& y) {
        return x.type == y.type && x.integer == y.integer && x.real == y.real && x.bytes == y.bytes;
    };
    // A partial row keeps one value for each column of the table, so a column stays at its usual
    // index whether it was asked for or not. The keys are not compared.
    const auto check = [&](const Row& full, const Row& some, const std::vector<int>& columns) {
        EXPECT_EQ(some.number, full.number);
        ASSERT_EQ(some.values.size(), table.columns.size());
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const bool asked = std::find(columns.begin(), columns.end(), static_cast<int>(c)) != columns.end();
            EXPECT_TRUE(same(some.values[c], asked ? full.values[c] : Value())) << "row " << full.number << " column " << c;
        }
    };
    // The selections include columns out of table order, none at all, and column 7 of a table that
    // has four: {2, 7} must give the same as {2}.
    const std::vector<std::vector<int>> selections = {{1}, {0, 2}, {3, 1, 0}, {}, {2, 7}};
    for (int key = 0; key < 2; ++key)
        for (const char* from : {"", "B", "1", "BB", "Z"})
            for (const std::vector<int>& columns : selections) {
                SCOPED_TRACE(std::string("key ") + std::to_string(key) + " from '" + from + "'");
                std::vector<Row> full;
                Row row;
                // The full walk, made with seek and next, is the reference for the partial one
                // that starts at the same place.
                for (auto o = store->seek(table, key, from, row); o == platform::hf::Outcome::Found;
                     o = store->next(table, key, row.keys[static_cast<size_t>(key)], row.number, row))
                    full.push_back(row);
                std::vector<Row> some;
                // Found is expected even when no row lies at or after `from`, as with "Z": the
                // result tells that the walk went well, not that it met a row.
                EXPECT_EQ(store->walkColumns(table, key, from, columns, [&](const Row& r) {
                    some.push_back(r);
                    return true;
                }),
                          platform::hf::Outcome::Found);
                ASSERT_EQ(some.size(), full.size());
                for (size_t i = 0; i < full.size(); ++i)
                    check(full[i], some[i], columns);
                // The callback stops the walk by returning false. It does so on its second call,
                // so two rows are seen, or fewer where the walk has fewer.
                size_t seen = 0;
                store->walkColumns(table, key, from, columns, [&](const Row&) { return ++seen < 2; });
                EXPECT_EQ(seen, std::min<size_t>(2, full.size()));
            }
    // The same row serves for every read below without being cleared, so a value left from an
    // earlier selection would show in a column that should be Null.
    Row used;
    used.values = {Value::ofText("reste"), Value::ofReal(1.5), Value::ofInteger(4), Value::ofText("x")};
    for (int64_t number = 1; number <= 5; ++number)
        for (const std::vector<int>& columns : selections) {
            Row full;
            ASSERT_EQ(store->byNumber(table, number, full), platform::hf::Outcome::Found);
            ASSERT_EQ(store->byNumberColumns(table, number, columns, used), platform::hf::Outcome::Found);
            check(full, used, columns);
        }
    EXPECT_EQ(store->byNumberColumns(table, 9, {0}, used), platform::hf::Outcome::NotFound);

    // A walk started from another's callback, of a table of other columns,
    // and the walks after both: each row as a walk of its own gives it.
    const TableSpec autre{"U", {{"X", "TEXT"}, {"Y", "INTEGER"}}, {"CLE_X"}};
    ASSERT_TRUE(store->prepareTable(autre, true, error)) << error;
    for (const char* x : {"premier", "second, plus long qu'une petite chaîne"}) {
        Row row;
        row.values = {Value::ofText(x), Value::ofInteger(7)};
        row.keys = {x};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(autre, row, number, error)) << error;
    }
    std::vector<Row> full;
    Row row;
    for (auto o = store->first(table, 0, row); o == platform::hf::Outcome::Found;
         o = store->next(table, 0, row.keys[0], row.number, row))
        full.push_back(row);
    // The inner walk asks for column 0 of U on the first tour and column 1 on the next two.
    // Anything kept from the earlier selection would show as a value of the wrong type.
    for (int tour = 0; tour < 3; ++tour) {
        size_t i = 0;
        store->walkColumns(table, 0, "", {0, 1, 2, 3}, [&](const Row& r) {
            check(full[i++], r, {0, 1, 2, 3});
            size_t j = 0;
            store->walkColumns(autre, 0, "", {tour == 0 ? 0 : 1}, [&](const Row& u) {
                EXPECT_EQ(u.values.size(), 2u);
                EXPECT_EQ(u.values[0].type, tour == 0 ? Value::Type::Text : Value::Type::Null) << tour;
                EXPECT_EQ(u.values[1].type, tour == 0 ? Value::Type::Null : Value::Type::Integer) << tour;
                return ++j < 2;
            });
            // U has two rows and the inner callback stops on the second, while the outer walk
            // still has its own rows to give.
            EXPECT_EQ(j, 2u);
            return true;
        });
        EXPECT_EQ(i, full.size());
        // By the second key the rows come in another order than in `full`, so they are matched by
        // record number.
        store->walkColumns(table, 1, "", {2}, [&](const Row& r) {
            for (const Row& f : full)
                if (f.number == r.number)
                    check(f, r, {2});
            return true;
        });
    }
}

// updateColumns writes the marked columns only, a key column with its index;
// nothing marked checks that the record is there; marks of another length
// write the whole row.
TEST(TableStore, AChangeOfSomeColumnsLeavesTheOthersAsTheFileHasThem)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    Row avant;
    avant.values = {Value::ofInteger(1), Value::ofText("UN")};
    avant.keys = {"1"};
    ASSERT_TRUE(store->insert(schema(), avant, avant.number, error)) << error;
    Row apres = avant;
    apres.values = {Value::ofInteger(2), Value::ofText("DEUX")};
    apres.keys = {"2"};
    struct Cas {
        std::vector<bool> marques;
        int64_t n;
        std::string libelle, cle;
    };
    // The marks stand for N, LIBELLE and CLE_N, in that order. Going from (1, UN, key 1) to (2,
    // DEUX, key 2), the marks {true, false, true} give (2, UN, key 2). The last case has two marks
    // for three columns, so the key is written as well.
    const Cas cas[] = {
        {{false, true, false}, 1, "DEUX", "1"},
        {{true, false, true}, 2, "UN", "2"},
        {{false, false, false}, 1, "UN", "1"},
        {{true, true}, 2, "DEUX", "2"},
    };
    for (const Cas& c : cas) {
        // Puts the first contents back, so that a case does not build on what the one before it
        // wrote.
        ASSERT_TRUE(store->update(schema(), avant, error)) << error;
        EXPECT_TRUE(store->updateColumns(schema(), apres, c.marques, error)) << error;
        Row lu;
        ASSERT_EQ(store->byNumber(schema(), avant.number, lu), platform::hf::Outcome::Found);
        EXPECT_EQ(lu.values.at(0).integer, c.n) << c.marques.size();
        EXPECT_EQ(lu.values.at(1).bytes, c.libelle) << c.marques.size();
        EXPECT_EQ(lu.keys.at(0), c.cle) << c.marques.size();
        int64_t trouve = 0;
        // Looks the key up through its index as well: "2" must be found when the key was written,
        // and a row still under "1" must not be met.
        EXPECT_EQ(store->seekNumber(schema(), 0, "2", trouve),
                  c.cle == "2" ? platform::hf::Outcome::Found : platform::hf::Outcome::NotFound);
    }
    ASSERT_TRUE(store->remove(schema(), avant.number, error)) << error;
    // With nothing marked there is nothing to write, yet the missing record must still be
    // reported, just as with a marked column.
    for (const std::vector<bool>& marques : {std::vector<bool>{false, false, false}, std::vector<bool>{false, true, false}}) {
        // Emptied so that the message compared below comes from this round.
        error.clear();
        EXPECT_FALSE(store->updateColumns(schema(), apres, marques, error));
        EXPECT_EQ(error, "l'enregistrement n'existe plus");
    }
}

TEST(TableStore, ATableFoundMissingIsFoundOnceCreated)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    auto other = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store && other) << error;
    EXPECT_FALSE(store->prepareTable(schema(), false, error));
    // Asked twice, so that an absence remembered from the first call would serve the second. Such
    // a memory must not outlast the creation of the table by the other connection.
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
    // The rollback undoes the making of U, so the earlier success of prepareTable no longer counts
    // and U is absent again until `other` makes it.
    store->rollback();
    EXPECT_FALSE(store->prepareTable(u, false, error));
    ASSERT_TRUE(other->prepareTable(u, true, error)) << error;
    EXPECT_TRUE(store->prepareTable(u, false, error)) << error;
}

// A unit of work that only wrote rows and rolls back leaves the table as it
// was, still usable without being looked up again; one that made a table
// leaves it absent again.
// A row of the schema whose key is `cle`.
bool ajouteCle(platform::hf::TableStore& store, const std::string& cle, std::string& error)
{
    Row row;
    // N takes the character code of the key's first letter, 65 for "A".
    row.values = {Value::ofInteger(cle[0]), Value::ofText(cle)};
    row.keys = {cle};
    int64_t number = 0;
    return store.insert(schema(), row, number, error);
}

// The keys of the schema's table in key order.
std::string clesLues(platform::hf::TableStore& store)
{
    // The keys are joined without a separator, which stays readable because these tests use
    // one-letter keys. An empty table gives an empty string.
    std::string vues;
    Row row;
    for (auto o = store.first(schema(), 0, row); o == platform::hf::Outcome::Found;
         o = store.next(schema(), 0, row.keys[0], row.number, row))
        vues += row.keys[0];
    return vues;
}

TEST(TableStore, ARolledBackUnitLeavesItsTablesAsTheyWere)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    const auto insere = [&](const std::string& cle) { return ajouteCle(*store, cle, error); };
    const auto cles = [&] { return clesLues(*store); };
    ASSERT_TRUE(insere("A")) << error;
    const TableSpec u{"U", {{"N", "INTEGER"}}, {"CLE_N"}};
    for (const bool creeUneTable : {false, true}) {
        SCOPED_TRACE(creeUneTable ? "a table made inside" : "rows only");
        ASSERT_TRUE(store->begin(error)) << error;
        ASSERT_TRUE(insere("B")) << error;
        if (creeUneTable) {
            ASSERT_TRUE(store->prepareTable(u, true, error)) << error;
        }
        store->rollback();
        // U is absent in both rounds: the first never makes it, and the second makes it inside the
        // unit that was rolled back.
        EXPECT_FALSE(store->prepareTable(u, false, error));
        ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
        // B is rolled back in both rounds. The first round then commits C, which is why the second
        // one finds "AC" here and not "A".
        EXPECT_EQ(cles(), creeUneTable ? "AC" : "A");
        ASSERT_TRUE(store->begin(error)) << error;
        ASSERT_TRUE(insere(creeUneTable ? "D" : "C")) << error;
        ASSERT_TRUE(store->commit(error)) << error;
    }
    EXPECT_EQ(cles(), "ACD");
}

// A private copy takes the table's reads and writes until it is dropped:
// one made inside a transaction goes with its rollback, one dropped inside
// a transaction stays until the transaction ends, an emptied copy leaves the
// file's rows as they are.
TEST(TableStore, APrivateCopyStandsForTheTableUntilItIsDropped)
{
    TempDir dir;
    std::string error;
    auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    const auto insere = [&](const std::string& cle) { return ajouteCle(*store, cle, error); };
    const auto cles = [&] { return clesLues(*store); };
    ASSERT_TRUE(insere("B")) << error;
    ASSERT_TRUE(insere("A")) << error;

    ASSERT_TRUE(store->begin(error)) << error;
    // Made inside the transaction, the copy belongs to it. C goes into the copy, and the rollback
    // takes away both, leaving the file's A and B.
    ASSERT_TRUE(store->copyPrivately(schema(), error)) << error;
    ASSERT_TRUE(insere("C")) << error;
    EXPECT_EQ(cles(), "ABC");
    store->rollback();
    EXPECT_FALSE(store->privatelyCopied(schema().name));
    EXPECT_EQ(cles(), "AB");

    // This copy is made before the transaction begins, so the rollback below undoes D but keeps
    // the copy and the C written to it.
    ASSERT_TRUE(store->copyPrivately(schema(), error)) << error;
    ASSERT_TRUE(insere("C")) << error;
    ASSERT_TRUE(store->begin(error)) << error;
    ASSERT_TRUE(insere("D")) << error;
    store->rollback();
    EXPECT_EQ(cles(), "ABC");
    // The rows keep their numbers.
    Row row;
    ASSERT_EQ(store->byNumber(schema(), 1, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.keys[0], "B");
    ASSERT_TRUE(store->begin(error)) << error;
    // Inside a transaction the drop is put off: until the commit, privatelyCopied stays true and
    // reads still show C.
    store->dropPrivateCopy(schema().name);
    EXPECT_TRUE(store->privatelyCopied(schema().name));
    EXPECT_EQ(cles(), "ABC");
    ASSERT_TRUE(store->commit(error)) << error;
    EXPECT_FALSE(store->privatelyCopied(schema().name));
    // C was written to the copy alone and goes with it.
    EXPECT_EQ(cles(), "AB");

    ASSERT_TRUE(store->copyPrivately(schema(), error)) << error;
    // Empties the copy, not the table in the file, and numbering starts again: E becomes record 1
    // of the copy while B is still record 1 of the file.
    ASSERT_TRUE(store->recreateTable(schema(), error)) << error;
    EXPECT_EQ(cles(), "");
    ASSERT_TRUE(insere("E")) << error;
    ASSERT_EQ(store->byNumber(schema(), 1, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.keys[0], "E");
    store->dropPrivateCopy(schema().name);
    EXPECT_EQ(cles(), "AB");
    ASSERT_TRUE(insere("F")) << error;
    // Reopening the store shows what really reached the file: F, written after the drop, is there,
    // while C, D and E are not.
    store.reset();
    store = platform::hf::openSqliteStore(dir.path() / "tables.db", false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
    EXPECT_EQ(cles(), "ABF");
}

// Gives a table's column names in the order of its definition, NUMENR first. It uses a connection
// of its own, so it sees what is committed and not what a store has pending in a transaction. A
// table that is absent gives an empty list.
std::vector<std::string> columnsOf(const std::filesystem::path& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> names;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

// Writes rows 1 "B" and 2 "A" into a table of that schema, as an earlier
// version would have under its own column names.
void writeEarlierTable(const std::filesystem::path& file, const TableSpec& earlier)
{
    std::string error;
    auto store = platform::hf::openSqliteStore(file, true, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(earlier, true, error)) << error;
    for (const char* key : {"B", "A"}) {
        Row row;
        // N gets the code of the key's letter and LIBELLE a text with an accented letter in UTF-8.
        // expectSameRows looks for both, so the two functions must change together.
        row.values = {Value::ofInteger(key[0]), Value::ofText(std::string("libell\xC3\xA9 ") + key)};
        row.keys = {key};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(earlier, row, number, error)) << error;
    }
}

// Checks the rows of writeEarlierTable by both ways in: by key, "A" comes first although it is
// record 2, and by number, record 1 is "B". A failed ASSERT leaves this function but not its
// caller, which goes on unless it asks HasFailure.
void expectSameRows(platform::hf::TableStore& store, const TableSpec& table)
{
    Row row;
    ASSERT_EQ(store.first(table, 0, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.number, 2);
    EXPECT_EQ(row.values[0].integer, 'A');
    EXPECT_EQ(row.values[1].bytes, "libell\xC3\xA9 A");
    EXPECT_EQ(row.keys[0], "A");
    ASSERT_EQ(store.byNumber(table, 1, row), platform::hf::Outcome::Found);
    EXPECT_EQ(row.values[1].bytes, "libell\xC3\xA9 B");
}

// A file of an earlier version names its columns otherwise: opened with the
// schema of today, each column takes today's name in place, rows unchanged,
// also when names trade places, differ only by case, or when the table is
// first met inside a transaction that rolls back.
TEST(TableStore, RenamesTheColumnsOfAnEarlierFileInPlace)
{
    // Columns are matched by place, not by name. In "names traded" the INTEGER column called
    // LIBELLE becomes N and the TEXT column called N becomes LIBELLE, so a column renamed straight
    // to its new name would meet that name still in use.
    const struct {
        const char* what;
        TableSpec earlier;
        bool inTransaction;
    } cases[] = {
        {"numbered", {"T", {{"T_1", "INTEGER"}, {"T_2", "TEXT"}}, {"CLE_N"}}, false},
        {"names traded", {"T", {{"LIBELLE", "INTEGER"}, {"N", "TEXT"}}, {"CLE_N"}}, false},
        {"case only", {"T", {{"n", "INTEGER"}, {"Libelle", "TEXT"}}, {"CLE_N"}}, false},
        {"key renamed", {"T", {{"T_1", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_ANCIENNE"}}, false},
        {"in a transaction", {"T", {{"T_1", "INTEGER"}, {"T_2", "TEXT"}}, {"CLE_N"}}, true},
    };
    // What the file must hold afterwards: the record number, the two values, then the key, the
    // same for all the cases.
    const std::vector<std::string> today = {"NUMENR", "N", "LIBELLE", "CLE_N"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir.path() / "tables.db";
        writeEarlierTable(file, c.earlier);
        std::string error;
        auto store = platform::hf::openSqliteStore(file, false, error);
        ASSERT_TRUE(store) << error;
        if (c.inTransaction) {
            ASSERT_TRUE(store->begin(error)) << error;
            ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
            EXPECT_EQ(columnsOf(file, "T").size(), 4u);
            // The rollback gives the file its earlier names back; index 1 is the first column
            // after NUMENR. The store must then rename again at the next prepareTable instead of
            // taking the work as done.
            store->rollback();
            EXPECT_EQ(columnsOf(file, "T")[1], "T_1");
        }
        ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
        EXPECT_EQ(columnsOf(file, "T"), today);
        expectSameRows(*store, schema());
        Row row;
        row.values = {Value::ofInteger(3), Value::ofText("C")};
        row.keys = {"C"};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
        // Numbering goes on after the two records the file already had.
        EXPECT_EQ(number, 3);
        // The second opening finds today's names already in the file, and the rows must read the
        // same without any renaming.
        store.reset();
        store = platform::hf::openSqliteStore(file, false, error);
        ASSERT_TRUE(store->prepareTable(schema(), false, error)) << error;
        expectSameRows(*store, schema());
    }
}

// A read-only file of an earlier version is read under the names it has,
// and copied privately under them; a table with another number of columns is
// not touched.
TEST(TableStore, ReadsAnEarlierReadOnlyFileAsItIs)
{
    TempDir dir;
    const auto file = dir.path() / "tables.db";
    writeEarlierTable(file, {"T", {{"T_1", "INTEGER"}, {"T_2", "TEXT"}}, {"CLE_N"}});
    writeEarlierTable(file, {"U", {{"U_1", "INTEGER"}, {"U_2", "TEXT"}, {"U_3", "TEXT"}}, {"CLE_N"}});
    // For a user other than the owner, neither the file nor its folder can be written, so SQLite
    // cannot make a journal beside the database either.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Giving up root cannot be undone, so it is done in a child. The group is changed before the
    // user, because the process loses the right to change it once it is no longer root.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // root writes whatever the permissions: read as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        std::string error;
        auto store = platform::hf::openSqliteStore(file, true, error);
        if (!store || !store->prepareTable(schema(), false, error))
            ::_exit(3);
        expectSameRows(*store, schema());
        // Failures recorded by the test library in the child do not reach the parent, so they are
        // turned into an exit code. A different code marks each stage that can go wrong.
        if (::testing::Test::HasFailure())
            ::_exit(4);
        Row row;
        int64_t number = 0;
        row.values = {Value::ofInteger(3), Value::ofText("C")};
        row.keys = {"C"};
        // The file cannot be written, so an insert that succeeds here is the failure.
        if (store->insert(schema(), row, number, error))
            ::_exit(5);
        // Its private copy, under the file's names, takes the write.
        if (!store->copyPrivately(schema(), error) || !store->insert(schema(), row, number, error))
            ::_exit(6);
        // The copy starts with the file's rows under their numbers, and the added C, last in key
        // order, does not disturb what expectSameRows looks at.
        expectSameRows(*store, schema());
        if (::testing::Test::HasFailure() || store->byNumber(schema(), number, row) != platform::hf::Outcome::Found
            || row.keys[0] != "C")
            ::_exit(7);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Neither the reading nor the private copy has renamed anything in the file.
    EXPECT_EQ(columnsOf(file, "T")[1], "T_1");

    // Writable again, so that the names of U stay as they are because of its number of columns and
    // not because of the permissions.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string error;
    auto store = platform::hf::openSqliteStore(file, true, error);
    const TableSpec other{"U", {{"N", "INTEGER"}, {"LIBELLE", "TEXT"}}, {"CLE_N"}};
    // Three value columns in the file against two in the spec: prepareTable succeeds, but U_1
    // keeps its name.
    EXPECT_TRUE(store->prepareTable(other, false, error)) << error;
    EXPECT_EQ(columnsOf(file, "U")[1], "U_1");
}

// A walk by a key many rows share, writing or deleting each row it reads,
// as the company routines do: every row once, in key order, on a local
// folder (the walk stays open until a write) and on a shared one (every
// read starts afresh).
TEST(TableStore, AWalkThatWritesEachRowSeesEveryRowOnce)
{
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared folder" : "local folder");
        TempDir dir;
        std::string error;
        auto store = platform::hf::openSqliteStore(dir.path() / "tables.db", shared, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
        // The inserts and the walk share one transaction, so the walk reads rows that are not
        // committed yet along with its own changes.
        ASSERT_TRUE(store->begin(error)) << error;
        // Keys interleaved in record order: A B C A B C ...
        for (int i = 0; i < 60; ++i) {
            Row row;
            row.values = {Value::ofInteger(0), Value::ofText("")};
            row.keys = {std::string(1, static_cast<char>('A' + i % 3))};
            int64_t number = 0;
            ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
        }
        std::vector<std::pair<std::string, int64_t>> seen;
        Row row;
        // The position comes from `seen`, so it holds after the row was deleted and does not
        // depend on `row`, which next fills.
        for (auto outcome = store->seek(schema(), 0, "B", row); outcome == platform::hf::Outcome::Found;
             outcome = store->next(schema(), 0, seen.back().first, seen.back().second, row)) {
            seen.emplace_back(row.keys[0], row.number);
            // Deletes some rows while the walk stands on them: record 8 among the Bs and record 12
            // among the Cs, for example. The others are rewritten under the same key.
            if (row.number % 4 == 0) {
                ASSERT_TRUE(store->remove(schema(), row.number, error)) << error;
            } else {
                row.values[0] = Value::ofInteger(1);
                ASSERT_TRUE(store->update(schema(), row, error)) << error;
            }
            // Record 2 is the first B, so the new row, numbered 61, goes in behind the other Bs.
            // The walk must meet it after record 59 and before record 3, the first C.
            if (row.number == 2) {
                // A row added to the key ahead of the walk is met.
                Row added;
                added.values = {Value::ofInteger(0), Value::ofText("")};
                added.keys = {"B"};
                int64_t number = 0;
                ASSERT_TRUE(store->insert(schema(), added, number, error)) << error;
                ASSERT_EQ(number, 61);
            }
        }
        ASSERT_TRUE(store->commit(error)) << error;
        // Worked out from the numbering alone: record n has the key 'A' + (n - 1) % 3. That gives
        // B as 2, 5, ... 59 and then 61, and C as 3, 6, ... 60, which is 41 rows in all.
        std::vector<std::pair<std::string, int64_t>> expected;
        for (const char* key : {"B", "C"}) {
            for (int64_t n = 1; n <= 60; ++n)
                if (static_cast<char>('A' + (n - 1) % 3) == key[0])
                    expected.emplace_back(key, n);
            if (key[0] == 'B')
                expected.emplace_back("B", 61);
        }
        EXPECT_EQ(seen, expected);
    }
}

// The walk resumes after a write with a seek on both the key and the record
// number: resuming at the 90,000th row of one key costs what it costs at the
// 10th (a seek on the key alone steps over every row before the position).
TEST(TableStore, AWalkResumesAfterAWriteWithoutSteppingOverTheRowsBehind)
{
    TempDir dir;
    const auto file = dir.path() / "tables.db";
    std::string error;
    auto store = platform::hf::openSqliteStore(file, false, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->prepareTable(schema(), true, error)) << error;
    ASSERT_TRUE(store->begin(error)) << error;
    // The first 99,990 rows share one key and the last ten have the next one. So many rows behind
    // the position make a scan over them stand out in the step count.
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i) {
        Row row;
        row.values = {Value::ofInteger(i), Value::ofText("")};
        row.keys = {i < kRows - 10 ? "01000001" : "01000002"};
        int64_t number = 0;
        ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
    }
    ASSERT_TRUE(store->commit(error)) << error;

    // The steps of the read that resumes the walk after a change of row `at`.
    Row row;
    ASSERT_EQ(store->seek(schema(), 0, "01000001", row), platform::hf::Outcome::Found);
    // Walks forward to row `at`, changes it, then counts the steps of the one read that follows,
    // as the difference between two calls of readSteps. It gives 0 on a failure. The walk never
    // goes back, so calls must come with a rising `at`: 10, 90,000, then 99,990.
    const auto resume = [&](int64_t at) -> uint64_t {
        while (row.number < at)
            if (store->next(schema(), 0, row.keys[0], row.number, row) != platform::hf::Outcome::Found)
                return 0;
        // The key is left alone, so the row keeps its place in the walk; the write alone is what
        // makes the next read start afresh.
        row.values[1] = Value::ofText("vu");
        if (!store->update(schema(), row, error))
            return 0;
        const uint64_t before = store->readSteps();
        if (store->next(schema(), 0, row.keys[0], row.number, row) != platform::hf::Outcome::Found || row.number != at + 1)
            return 0;
        return store->readSteps() - before;
    };
    const uint64_t early = resume(10);
    const uint64_t late = resume(90000);
    ASSERT_GT(early, 0u);
    // Equal counts, not just close ones: the cost must not depend on how many rows of the key lie
    // behind. Being equal to `early` also rules out the 0 of a failed resume.
    EXPECT_EQ(late, early);
    // Past the last row of the key, on to the next key: a seek as well.
    const uint64_t nextKey = resume(kRows - 10);
    EXPECT_EQ(row.keys[0], "01000002");
    EXPECT_GT(nextKey, 0u);
    // Passing to the next key may take a search of the same key that finds nothing and then one of
    // the later keys. This leaves room for both, yet far less than stepping over 99,990 rows would
    // need.
    EXPECT_LT(nextKey, 4 * early);

    // The query plan of each resume seeks in the key's index.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const platform::hf::ResumeQueries queries = platform::hf::resumeQueries(schema(), 0);
    // Gives the plan as SQLite words it, one line per step, from the fourth column of its answer.
    // A query that cannot be prepared gives the error text instead, so the comparison fails and
    // shows why.
    const auto plan = [&](const std::string& query) {
        std::string text;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + query).c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db);
        while (sqlite3_step(st) == SQLITE_ROW)
            text += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
        sqlite3_finalize(st);
        return text;
    };
    // SEARCH stands for a seek, and the parentheses list what it seeks on. With CLE_N=? alone, the
    // rows of the key up to the position would be read and passed over.
    EXPECT_EQ(plan(queries.sameKey), "SEARCH T USING INDEX T_CLE_N (CLE_N=? AND NUMENR>?)\n");
    EXPECT_EQ(plan(queries.laterKeys), "SEARCH T USING INDEX T_CLE_N (CLE_N>?)\n");
    sqlite3_close(db);
}

// The rows of T in a copy of the database file alone, as a backup that
// knows nothing of the log takes it.
int rowsInCopyOfFile(const std::filesystem::path& file, const std::filesystem::path& copy)
{
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    // Stays -1 when the copy cannot be opened or has no table T, which keeps that apart from an
    // empty table.
    int n = -1;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM T", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return n;
}

// The log is folded into the database file by a checkpoint, and when the
// store closes, even after another connection of its own (the version
// watcher) looked at the file.
TEST(TableStore, TheDatabaseFileAloneHoldsEveryWriteAfterACheckpointOrTheClose)
{
    for (const bool explicitCheckpoint : {true, false}) {
        SCOPED_TRACE(explicitCheckpoint ? "checkpoint" : "close");
        TempDir dir;
        const auto file = dir.path() / "tables.db";
        std::string error;
        auto store = platform::hf::openSqliteStore(file, false, error);
        ASSERT_TRUE(store && store->prepareTable(schema(), true, error)) << error;
        // Called for its effect, not its result: the store's second connection has then looked at
        // the file before the writes begin.
        store->dataVersion();
        for (int32_t i = 1; i <= 50; ++i) {
            Row row;
            row.values = {Value::ofInteger(i), Value::ofText("ligne")};
            row.keys = {std::to_string(i)};
            int64_t number = 0;
            ASSERT_TRUE(store->insert(schema(), row, number, error)) << error;
        }
        Row row;
        ASSERT_EQ(store->first(schema(), 0, row), platform::hf::Outcome::Found); // a walk left open
        if (explicitCheckpoint) {
            // In SQLite an open read can keep a checkpoint from finishing, so this must succeed in
            // spite of the walk begun by first.
            EXPECT_TRUE(store->checkpoint());
        } else {
            store.reset();
            // SQLite removes the log when the last connection to the file closes, so a log still
            // there would mean that one was left open or that the log was not folded in.
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "tables.db-wal"));
        }
        EXPECT_EQ(rowsInCopyOfFile(file, dir.path() / "copie.db"), 50);
        // After the close round the store is null, so a checkpoint inside a transaction is tried
        // in the other round alone.
        if (store) {
            ASSERT_TRUE(store->begin(error)) << error;
            EXPECT_FALSE(store->checkpoint()); // not inside a transaction
            store->rollback();
        }
    }
}

} // namespace
