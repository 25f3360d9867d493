/*
 * Works on SQLite files directly to give a reference time for a walk with updates. Ecritures
 * compares two states of a table and lists the changed columns; Valorise later applies that list
 * to a copy made by CopieBase, in one timed transaction. VideJournal moves the log into the main
 * file beforehand. Connections go through Base, which owns the statements prepared on it, and
 * values travel between files as Valeur with their SQLite type kept.
 */
#include "SqliteSimple.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>

#include <sys/resource.h>

namespace sqlitesimple {

namespace {

// Quotes a name for use in a statement. The name itself must hold no double quote, as none is
// doubled.
std::string nomSql(const std::string& nom)
{
    return '"' + nom + '"';
}

// Copies the column out, because SQLite's pointer lasts only until the next step or reset. The
// type is read before the value, since asking for text may convert it, and the length after it, so
// that it counts the bytes returned.
Valeur valeur(sqlite3_stmt* st, int i)
{
    Valeur v;
    v.type = sqlite3_column_type(st, i);
    switch (v.type) {
    case SQLITE_INTEGER: v.entier = sqlite3_column_int64(st, i); break;
    case SQLITE_FLOAT: v.reel = sqlite3_column_double(st, i); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* p = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, i)) : sqlite3_column_blob(st, i);
        v.octets.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, i)));
        break;
    }
    default: break;
    }
    return v;
}

// Binds a value at position i, counted from 1. SQLITE_STATIC means SQLite keeps the pointer and
// copies nothing, so `v` must stay alive and unchanged until the statement has run.
void lie(sqlite3_stmt* st, int i, const Valeur& v)
{
    switch (v.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, i, v.entier); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, i, v.reel); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, i, v.octets.data(), static_cast<int>(v.octets.size()), SQLITE_STATIC); break;
    case SQLITE_BLOB: sqlite3_bind_blob(st, i, v.octets.data(), static_cast<int>(v.octets.size()), SQLITE_STATIC); break;
    default: sqlite3_bind_null(st, i); break;
    }
}

// A connection closed with its statements.
class Base {
public:
    Base(const std::filesystem::path& fichier, int drapeaux)
    {
        if (sqlite3_open_v2(fichier.c_str(), &db_, drapeaux, nullptr) != SQLITE_OK) {
            // A failed open can still hand back a connection that must be closed. The null pointer
            // left afterwards makes execute and prepare report failure.
            sqlite3_close_v2(db_);
            db_ = nullptr;
        } else {
            sqlite3_busy_timeout(db_, 10000);
        }
    }
    ~Base()
    {
        // Statements are finalized first, since a connection with live statements would stay open
        // behind the close.
        for (sqlite3_stmt* st : instructions_)
            sqlite3_finalize(st);
        sqlite3_close_v2(db_);
    }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    sqlite3* db() const { return db_; }
    bool execute(const std::string& sql) { return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The statement returned belongs to this object, so callers reset it but must not finalize it.
    // Null means that the connection or the text failed.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (!db_ || sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            return nullptr;
        instructions_.push_back(st);
        return st;
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> instructions_;
};

// Counts for the whole process, all threads together, so a caller takes the difference between two
// readings.
long fautesDePage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

double secondes(std::chrono::steady_clock::time_point debut)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

} // namespace

bool CopieBase(const std::filesystem::path& source, const std::filesystem::path& copie)
{
    std::error_code ignore;
    // Side files left by an earlier copy go too, as SQLite could otherwise apply an old log to the
    // new content.
    for (const char* suffixe : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(copie.string() + suffixe, ignore);
    Base de(source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    Base vers(copie, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!de.db() || !vers.db())
        return false;
    sqlite3_backup* b = sqlite3_backup_init(vers.db(), "main", de.db(), "main");
    if (!b)
        return false;
    // -1 copies all the pages in a single step. The backup is finished whatever the result, and
    // SQLITE_DONE alone means the copy is complete.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    return rc == SQLITE_DONE;
}

bool VideJournal(const std::filesystem::path& base)
{
    Base b(base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite3_stmt* st = b.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    // One row: busy (0 or 1), frames in the log, frames copied.
    return st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
}

// Walks both files together in NUMENR order, as in a merge. With records 1, 2, 4 before and 1, 3,
// 4 after, 2 and 3 count in `autres` while 1 and 4 are compared. Columns are matched by position,
// with NUMENR first.
std::vector<Ecriture> Ecritures(const std::filesystem::path& avant, const std::filesystem::path& apres,
                                const std::string& table, size_t& autres)
{
    autres = 0;
    std::vector<Ecriture> ecritures;
    Base a(avant, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX), b(apres, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    const std::string sql = "SELECT * FROM " + nomSql(table) + " ORDER BY NUMENR";
    sqlite3_stmt* sa = a.prepare(sql);
    sqlite3_stmt* sb = b.prepare(sql);
    if (!sa || !sb || sqlite3_column_count(sa) != sqlite3_column_count(sb)) {
        // The largest count marks a table that could not be compared, so an empty list is not
        // mistaken for two equal tables.
        autres = SIZE_MAX;
        return ecritures;
    }
    const int n = sqlite3_column_count(sa);
    bool ra = sqlite3_step(sa) == SQLITE_ROW, rb = sqlite3_step(sb) == SQLITE_ROW;
    while (ra || rb) {
        // A file that has run out takes the largest number, so the other one's remaining rows are
        // counted one by one.
        const int64_t na = ra ? sqlite3_column_int64(sa, 0) : INT64_MAX;
        const int64_t nb = rb ? sqlite3_column_int64(sb, 0) : INT64_MAX;
        if (na != nb) {
            ++autres;
            if (na < nb)
                ra = sqlite3_step(sa) == SQLITE_ROW;
            else
                rb = sqlite3_step(sb) == SQLITE_ROW;
            continue;
        }
        Ecriture e;
        e.numero = na;
        // The type is part of the comparison: integer 1 and real 1.0 differ. The value kept is the
        // one from `apres`.
        for (int i = 1; i < n; ++i)
            if (Valeur v = valeur(sb, i); !(v == valeur(sa, i))) {
                e.colonnes.push_back(sqlite3_column_name(sb, i));
                e.valeurs.push_back(std::move(v));
            }
        if (!e.colonnes.empty())
            ecritures.push_back(std::move(e));
        ra = sqlite3_step(sa) == SQLITE_ROW;
        rb = sqlite3_step(sb) == SQLITE_ROW;
    }
    return ecritures;
}

Resultat Valorise(const std::filesystem::path& base, const Travail& travail)
{
    Resultat r;
    Base b(base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // Set before the transaction, as the journal mode cannot change inside one, and before the
    // clock starts.
    if (!b.execute("PRAGMA journal_mode = WAL") || !b.execute("PRAGMA synchronous = FULL"))
        return r;
    const auto debut = std::chrono::steady_clock::now();
    const long fautes = fautesDePage();

    std::string sql = "SELECT NUMENR, " + nomSql(travail.colonneArret);
    for (const std::string& c : travail.colonnes)
        sql += ", " + nomSql(c);
    sql += " FROM " + nomSql(travail.table) + " WHERE " + nomSql(travail.cle) + " >= ?1 ORDER BY " + nomSql(travail.cle)
        + ", NUMENR";
    sqlite3_stmt* parcours = b.prepare(sql);
    // One statement per set of columns, found for each write beforehand.
    std::map<std::vector<std::string>, sqlite3_stmt*> modifications;
    std::vector<sqlite3_stmt*> instructions;
    instructions.reserve(travail.ecritures.size());
    for (const Ecriture& e : travail.ecritures) {
        // The reference points into the map, so preparing the statement also stores it: rows that
        // changed the same columns share one statement.
        sqlite3_stmt*& st = modifications[e.colonnes];
        if (!st) {
            std::string set;
            for (const std::string& c : e.colonnes)
                set += (set.empty() ? "" : ", ") + nomSql(c) + " = ?";
            // With two columns the text ends in "A" = ?, "B" = ? WHERE NUMENR = ?, so the record
            // number is bound last, at position 3.
            st = b.prepare("UPDATE " + nomSql(travail.table) + " SET " + set + " WHERE NUMENR = ?");
            if (!st)
                return r;
        }
        instructions.push_back(st);
    }
    // IMMEDIATE takes the write lock at once, so the walk cannot be followed by a failure to turn
    // a read transaction into a writing one.
    if (!parcours || !b.execute("BEGIN IMMEDIATE"))
        return r;

    // The walk: each row's columns as plain values, kept for the run.
    struct Ligne {
        int64_t numero = 0;
        std::vector<Valeur> valeurs;
    };
    std::vector<Ligne> lignes;
    sqlite3_bind_text(parcours, 1, travail.valeur.data(), static_cast<int>(travail.valeur.size()), SQLITE_STATIC);
    const int colonnes = static_cast<int>(travail.colonnes.size());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(parcours)) == SQLITE_ROW) {
        const auto* arret = reinterpret_cast<const char*>(sqlite3_column_text(parcours, 1));
        // The key gives the starting point but no upper bound, so the walk ends at the first row
        // of another value. A null column counts as empty text.
        if (travail.arret != std::string_view(arret ? arret : "", static_cast<size_t>(sqlite3_column_bytes(parcours, 1))))
            break;
        Ligne& l = lignes.emplace_back();
        l.numero = sqlite3_column_int64(parcours, 0);
        l.valeurs.reserve(static_cast<size_t>(colonnes));
        for (int i = 0; i < colonnes; ++i)
            l.valeurs.push_back(valeur(parcours, i + 2));
    }
    sqlite3_reset(parcours);
    // Stopping on another value leaves SQLITE_ROW and reaching the end leaves SQLITE_DONE; any
    // other code is a read error and prevents the writes.
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    r.lecture = secondes(debut);

    // The writes, of the rows read.
    std::vector<int64_t> lus(lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i)
        lus[i] = lignes[i].numero;
    // The walk follows the key and not the record numbers, and the binary search below needs them
    // sorted.
    std::sort(lus.begin(), lus.end());
    for (size_t w = 0; w < travail.ecritures.size() && ok; ++w) {
        const Ecriture& e = travail.ecritures[w];
        // A write whose row the walk did not read is passed over without failing the run, so
        // `ecrites` can be below the number asked.
        if (!std::binary_search(lus.begin(), lus.end(), e.numero))
            continue;
        sqlite3_stmt* st = instructions[w];
        int i = 0;
        for (const Valeur& v : e.valeurs)
            lie(st, ++i, v);
        sqlite3_bind_int64(st, ++i, e.numero);
        // Updating a missing record also ends with SQLITE_DONE, hence the check that exactly one
        // row changed.
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(b.db()) == 1;
        // A statement must be reset before new values can be bound to it for the next row.
        sqlite3_reset(st);
        ++r.ecrites;
    }
    const auto validation = std::chrono::steady_clock::now();
    ok = ok && b.execute("COMMIT");
    r.validation = secondes(validation);
    // A failed read, update or commit undoes the whole transaction; the times and counts are still
    // filled in, with `reussi` false.
    if (!ok)
        b.execute("ROLLBACK");
    r.secondes = secondes(debut);
    r.fautes = fautesDePage() - fautes;
    r.lues = lignes.size();
    r.reussi = ok;
    return r;
}

} // namespace sqlitesimple
