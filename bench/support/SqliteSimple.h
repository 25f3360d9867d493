#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The plain SQLite reference of a valuation with its writes: the same data
// file, schema and rows, worked directly through SQLite's C interface as a
// careful programmer would write it without the table engine (prepared
// statements, one transaction, the store's journal and sync settings).

namespace sqlitesimple {

// A column value as SQLite gives it.
struct Valeur {
    int type = 0; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    int64_t entier = 0;
    double reel = 0;
    std::string octets; // text or blob
    bool operator==(const Valeur&) const = default;
};

// The columns of a row that a run changed, with their new values.
struct Ecriture {
    int64_t numero = 0; // NUMENR
    std::vector<std::string> colonnes;
    std::vector<Valeur> valeurs;
};

// Copies the database file `source`, page for page (its pages keep their
// numbers and layout), into `copie`, created or replaced. False when it fails.
bool CopieBase(const std::filesystem::path& source, const std::filesystem::path& copie);

// Copies the write-ahead log of the file `base` into it and empties it, as
// when its last connection closes: its reads then come from the file alone.
// False when a connection still reads a snapshot of it.
bool VideJournal(const std::filesystem::path& base);

// The rows of `table` whose columns differ between the files `avant` and
// `apres`, in record-number order, each with the columns that differ. A row
// that one file holds and the other does not counts in `autres`.
std::vector<Ecriture> Ecritures(const std::filesystem::path& avant, const std::filesystem::path& apres,
                                const std::string& table, size_t& autres);

// The rows a walk reads and the rows it writes.
struct Travail {
    std::string table;
    std::string cle; // the key column the walk follows
    std::string valeur; // the walk starts at this key value
    std::string colonneArret; // the walk stops at the first row whose text here ...
    std::string arret; // ... is not this one
    std::vector<std::string> colonnes; // read into plain values
    std::vector<Ecriture> ecritures; // in record-number order
};

struct Resultat {
    double secondes = 0;
    double lecture = 0; // of which the statements' preparation and the walk
    double validation = 0; // and the commit
    size_t lues = 0; // rows walked
    size_t ecrites = 0; // rows updated
    long fautes = 0; // the process's page faults meanwhile
    bool reussi = false;
};

// In one transaction on the file `base` (write-ahead log, each commit
// synced, as the store opens it): the rows of the walk read with their
// columns into memory, then each written row that the walk read updated
// with its columns, one prepared statement per set of columns. The time
// counts from the statements' preparation to the commit; the file is
// opened before.
Resultat Valorise(const std::filesystem::path& base, const Travail& travail);

} // namespace sqlitesimple
