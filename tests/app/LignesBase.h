#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

// The rows of `table` in a database file, opened read-only, as another
// program (a backup, a person's SQLite tool) reads it; -1 when it cannot be
// read.
inline int64_t lignesTableBase(const std::filesystem::path& base, const std::string& table)
{
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

// Runs `sql` on a database file as another program would; false on failure.
inline bool executeBase(const std::filesystem::path& base, const std::string& sql)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
