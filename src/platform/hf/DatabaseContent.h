#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a database file holds, looked at before the table engine opens it
// (which would write into any SQLite file, an empty one included).

namespace platform::hf {

struct DatabaseContent {
    enum class Kind {
        Empty, // a plain file of 0 bytes
        Database, // a SQLite database: its tables are listed
        Other, // a plain file without the SQLite header
        Unreadable, // missing, not a plain file, or not read now (locked, damaged, a journal to roll back)
    };
    struct Table {
        std::string name;
        std::string firstColumn; // "" when it cannot be read
    };
    Kind kind = Kind::Unreadable;
    std::vector<Table> tables;
};

// Reads the file's tables through a read-only connection, which writes
// nothing into the file: it neither rolls back a journal left by a crash
// nor folds a write-ahead log into the file. An empty file is not opened
// at all.
DatabaseContent readDatabaseContent(const std::filesystem::path& file);

} // namespace platform::hf
