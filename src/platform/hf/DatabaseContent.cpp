/*
 * Sorts a file into one of four kinds and, for a SQLite database, lists its tables by name with
 * the first column of each. Plain system calls look at the leading bytes first, so SQLite opens
 * only a file that carries its signature. From then on the result stands as unreadable until the
 * listing has run to its end: a caller gets the whole list or none.
 */
#include "platform/hf/DatabaseContent.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>

namespace platform::hf {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Null when the text does not compile, which the caller tests before stepping.
Statement prepare(sqlite3* db, const char* text)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return Statement(st);
}

// The first bytes of every SQLite database file.
constexpr char kHeader[] = "SQLite format 3";

// Empty, Other, or Database when the file starts as a database does; read
// without waiting on a pipe put in the file's place.
DatabaseContent::Kind kindByHeader(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return DatabaseContent::Kind::Unreadable;
    struct stat info { };
    // 16 bytes: the 15 characters of kHeader and its terminating zero, which is part of the
    // signature on disk.
    char header[sizeof kHeader] = {};
    DatabaseContent::Kind kind = DatabaseContent::Kind::Unreadable;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A 5-byte file reads short of 16 and ends as Other, as does a read that fails.
        if (info.st_size == 0)
            kind = DatabaseContent::Kind::Empty;
        else if (::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header))
            kind = std::memcmp(header, kHeader, sizeof header) == 0 ? DatabaseContent::Kind::Database : DatabaseContent::Kind::Other;
        else
            kind = DatabaseContent::Kind::Other;
    }
    ::close(fd);
    return kind;
}

} // namespace

DatabaseContent readDatabaseContent(const std::filesystem::path& file)
{
    DatabaseContent content;
    content.kind = kindByHeader(file);
    if (content.kind != DatabaseContent::Kind::Database)
        return content;
    content.kind = DatabaseContent::Kind::Unreadable;
    // As openSqliteStore: no memory statistics, set before the library's
    // first use in the process (this look may come first).
    [[maybe_unused]] static const int statistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before rc is looked at, since a failed open can still leave a handle to close.
    // Declared ahead of the statements, it is destroyed after them.
    const std::unique_ptr<sqlite3, CloseDatabase> db(opened);
    if (rc != SQLITE_OK)
        return content;
    // Waits up to 10 seconds for a lock held elsewhere before a step gives up.
    sqlite3_busy_timeout(db.get(), 10000);
    const Statement tables = prepare(db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    const Statement columns = prepare(db.get(), "SELECT name FROM pragma_table_info(?1) ORDER BY cid LIMIT 1");
    if (!tables || !columns)
        return content;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(tables.get())) == SQLITE_ROW) {
        DatabaseContent::Table table;
        if (const unsigned char* name = sqlite3_column_text(tables.get(), 0))
            table.name = reinterpret_cast<const char*>(name);
        // A table of a module this library lacks has no columns to read.
        sqlite3_bind_text(columns.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        // A failure here costs only this table's firstColumn, left ""; the listing goes on.
        if (sqlite3_step(columns.get()) == SQLITE_ROW)
            if (const unsigned char* name = sqlite3_column_text(columns.get(), 0))
                table.firstColumn = reinterpret_cast<const char*>(name);
        // Without the reset, the next table's name could not be bound to a statement still on its
        // row.
        sqlite3_reset(columns.get());
        content.tables.push_back(std::move(table));
    }
    // The loop also ends on an error, when the tables gathered so far may be only some of them.
    if (step != SQLITE_DONE) {
        content.tables.clear();
        return content;
    }
    content.kind = DatabaseContent::Kind::Database;
    return content;
}

} // namespace platform::hf
