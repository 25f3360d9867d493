#include "platform/hf/TableStore.h"

#include "platform/process/TexteErreur.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <unordered_set>

namespace platform::hf {

namespace {

// A storage error in French, for the messages the user sees. `systeme`:
// errno just after the failed call, for a write the connection does not
// keep the system's error of (a write to the log, a flush).
std::string frenchError(sqlite3* db, int rc, int systeme = 0)
{
    const std::string detail = sqlite3_errmsg(db);
    switch (rc & 0xFF) {
    case SQLITE_FULL: return kDisquePlein;
    case SQLITE_READONLY: return "le fichier de données est en lecture seule";
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: {
        // The library's own text is English: the system's cause, in French.
        const int e = sqlite3_system_errno(db) ? sqlite3_system_errno(db) : systeme;
        return "le fichier de données ou son dossier est inaccessible" + (e ? " (" + texteErreurSysteme(e) + ")" : std::string());
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "le fichier de données est occupé par un autre poste";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kFichierEndommage;
    case SQLITE_IOERR:
        // A write the system refused for want of room is no damage.
        for (const int e : {sqlite3_system_errno(db), systeme})
            if (e == ENOSPC || e == EFBIG)
                return e == ENOSPC ? kDisquePlein : kFichierTropGrand;
        return "erreur d'entrée-sortie sur le fichier de données (" + detail + ")";
    default: return "erreur du moteur de données (" + detail + ")";
    }
}

std::string quoted(const std::string& name)
{
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The column names of a table of that schema: the record number, the
// columns, the key columns.
std::vector<std::string> columnNames(const TableSpec& schema)
{
    std::vector<std::string> names{"NUMENR"};
    for (const Column& c : schema.columns)
        names.push_back(c.name);
    names.insert(names.end(), schema.keyColumns.begin(), schema.keyColumns.end());
    return names;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Statements of one table, built once from its schema.
struct TableSql {
    std::string insert, update, remove, byNumber;
    // updateColumns: "UPDATE t SET ", one "column = ?" per column then per
    // key column, and the check that a record is there.
    std::string updateHead, exists;
    std::vector<std::string> sets;
    std::vector<std::string> seek, first, last; // seek and first run on as walks
    std::vector<std::string> nextSame, nextAfter; // next: the rest of the key, then the keys after it
    std::vector<std::string> seekNumber; // the record number seek would find
    std::string columnList; // NUMENR, columns, key columns
    std::string table; // quoted
    std::vector<std::string> columns, keys; // quoted, as the file names them
    // What follows the columns of a walk through key k (" WHERE k >= ?
    // ORDER BY k, NUMENR"), and of a read by number.
    std::vector<std::string> fromKey;
    std::string byNumberTail = " WHERE NUMENR = ?";
    // "SELECT NUMENR, <those columns> FROM t" and what follows, by the
    // columns asked for and what follows; sought without copying either.
    struct SelectOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return std::tie(a.first, a.second) < std::tie(b.first, b.second);
        }
    };
    mutable std::map<std::pair<std::vector<int>, std::string>, std::string, SelectOrder> selects;
};

} // namespace

// Two index seeks: a row-value comparison (key, NUMENR) > (?, ?) would seek on
// the key alone and step over every row of the same key before the position,
// which makes a walk that writes each row of one key quadratic.
ResumeQueries resumeQueries(const TableSpec& schema, int key)
{
    const std::string k = quoted(schema.keyColumns.at(static_cast<size_t>(key)));
    std::string select = "SELECT NUMENR";
    for (const Column& c : schema.columns)
        select += ", " + quoted(c.name);
    for (const std::string& name : schema.keyColumns)
        select += ", " + quoted(name);
    select += " FROM " + quoted(schema.name);
    return {select + " WHERE " + k + " = ? AND NUMENR > ? ORDER BY NUMENR",
            select + " WHERE " + k + " > ? ORDER BY " + k + ", NUMENR"};
}

namespace {

TableSql buildSql(const TableSpec& schema)
{
    TableSql s;
    const std::string t = quoted(schema.name);
    std::string cols, marks, sets;
    for (const Column& c : schema.columns) {
        cols += ", " + quoted(c.name);
        marks += ", ?";
        sets += (sets.empty() ? "" : ", ") + quoted(c.name) + " = ?";
        s.sets.push_back(quoted(c.name) + " = ?");
    }
    for (const std::string& k : schema.keyColumns) {
        cols += ", " + quoted(k);
        marks += ", ?";
        sets += (sets.empty() ? "" : ", ") + quoted(k) + " = ?";
        s.sets.push_back(quoted(k) + " = ?");
    }
    s.columnList = "NUMENR" + cols;
    s.table = t;
    for (const Column& c : schema.columns)
        s.columns.push_back(quoted(c.name));
    for (const std::string& k : schema.keyColumns)
        s.keys.push_back(quoted(k));
    const std::string select = "SELECT " + s.columnList + " FROM " + t;
    s.insert = "INSERT INTO " + t + " (" + cols.substr(2) + ") VALUES (" + marks.substr(2) + ")";
    s.update = "UPDATE " + t + " SET " + sets + " WHERE NUMENR = ?";
    s.updateHead = "UPDATE " + t + " SET ";
    s.exists = "SELECT 1 FROM " + t + " WHERE NUMENR = ?";
    s.remove = "DELETE FROM " + t + " WHERE NUMENR = ?";
    s.byNumber = select + " WHERE NUMENR = ?";
    for (const std::string& k : schema.keyColumns) {
        const std::string key = quoted(k);
        const std::string asc = " ORDER BY " + key + ", NUMENR";
        s.seek.push_back(select + " WHERE " + key + " >= ?" + asc);
        s.fromKey.push_back(" WHERE " + key + " >= ?" + asc);
        s.seekNumber.push_back("SELECT NUMENR FROM " + t + " WHERE " + key + " >= ?" + asc + " LIMIT 1");
        s.first.push_back(select + asc);
        s.last.push_back(select + " ORDER BY " + key + " DESC, NUMENR DESC LIMIT 1");
        const ResumeQueries resume = resumeQueries(schema, static_cast<int>(s.nextSame.size()));
        s.nextSame.push_back(resume.sameKey);
        s.nextAfter.push_back(resume.laterKeys);
    }
    return s;
}

class SqliteStore final : public TableStore {
public:
    SqliteStore(sqlite3* db, std::filesystem::path file)
        : db_(db)
        , file_(std::move(file))
    {
    }
    ~SqliteStore() override
    {
        // The watcher first: its reads would keep part of the log. A log
        // that cannot be folded whole stays beside the file, and the close
        // does not try again: its fold does not look for room.
        sqlite3_finalize(watchVersion_);
        sqlite3_close_v2(watcher_);
        if (inTransaction()) {
            std::string ignored;
            exec("ROLLBACK", ignored);
        }
        checkpoint();
        if (!logKept_.empty())
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }

    bool prepareTable(const TableSpec& schema, bool create, std::string& error) override
    {
        // A private copy stands for the table: the file's is never created
        // nor renamed meanwhile.
        if (known_.count(schema.name) || privates_.count(schema.name))
            return true;
        // A table found absent stays absent while the schema is unchanged
        // (any connection's creation changes its version).
        const auto absent = absent_.find(schema.name);
        if (!create && absent != absent_.end() && absent->second == schemaVersion()) {
            error = kTableAbsente;
            return false;
        }
        if (exists(schema.name)) {
            absent_.erase(schema.name);
            if (!nameColumns(schema, error))
                return false;
            known_.insert(schema.name);
            return true;
        }
        if (!create) {
            if (const int64_t version = schemaVersion(); version >= 0)
                absent_[schema.name] = version;
            error = kTableAbsente;
            return false;
        }
        absent_.erase(schema.name);
        if (!createTable(schema, error))
            return false;
        known_.insert(schema.name);
        return true;
    }

    bool recreateTable(const TableSpec& schema, std::string& error) override
    {
        releaseReads();
        // A private copy is emptied, its numbers from 1 again; the file's
        // table stays as it is.
        if (privates_.count(schema.name)) {
            if (!exec("DELETE FROM temp." + quoted(schema.name), error))
                return false;
            sqlite3_stmt* st = statement("DELETE FROM temp.sqlite_sequence WHERE name = ?");
            if (!st)
                return fail(error);
            sqlite3_bind_text(st, 1, schema.name.c_str(), -1, SQLITE_TRANSIENT);
            return step(st, error) != SQLITE_ERROR;
        }
        dropStatements(schema.name);
        known_.erase(schema.name);
        absent_.erase(schema.name);
        namesInFile_.erase(schema.name);
        // Inside a transaction the rebuild is a savepoint of it.
        const bool nested = inTransaction();
        if (!exec(nested ? "SAVEPOINT recreate" : "BEGIN IMMEDIATE", error))
            return false;
        bool ok = exec("DROP TABLE IF EXISTS " + quoted(schema.name), error);
        if (ok && exists("sqlite_sequence")) {
            sqlite3_stmt* st = statement("DELETE FROM sqlite_sequence WHERE name = ?");
            ok = st && sqlite3_bind_text(st, 1, schema.name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                && step(st, error) != SQLITE_ERROR;
        }
        ok = ok && createTable(schema, error);
        if (!ok) {
            std::string ignored;
            if (nested)
                exec("ROLLBACK TO recreate; RELEASE recreate", ignored);
            else
                exec("ROLLBACK", ignored);
            return false;
        }
        if (!exec(nested ? "RELEASE recreate" : "COMMIT", error))
            return false;
        known_.insert(schema.name);
        return true;
    }

    bool begin(std::string& error) override
    {
        releaseReads();
        if (!run("BEGIN IMMEDIATE", error))
            return false;
        schemaAtBegin_ = schemaVersion();
        return true;
    }

    bool flush(std::string& error) override
    {
        // Under the rollback journal the pages would go into the file itself,
        // under a lock that keeps the other stations from reading it until
        // the commit: they wait for the commit instead.
        if (journalRetour_)
            return true;
        // The pages an open walk holds would stay in memory.
        releaseReads();
        errno = 0;
        const int rc = sqlite3_db_cacheflush(db_);
        const int systeme = errno;
        if (rc == SQLITE_OK)
            return true;
        error = frenchError(db_, rc, systeme);
        return false;
    }

    bool commit(std::string& error) override
    {
        releaseReads();
        if (!inTransaction())
            return true;
        if (run("COMMIT", error)) {
            schemaAtBegin_ = -1;
            dropCopiesLeft();
            return true;
        }
        rollback();
        return false;
    }

    void rollback() override
    {
        releaseReads();
        // Tables created inside the transaction are gone again, and a table
        // dropped or renamed inside it is back as it was: what is known of the
        // tables holds only when the schema did not change inside it.
        bool schemaChanged = true;
        if (inTransaction()) {
            schemaChanged = schemaAtBegin_ < 0 || schemaVersion() != schemaAtBegin_;
            std::string ignored;
            run("ROLLBACK", ignored);
        }
        schemaAtBegin_ = -1;
        if (schemaChanged) {
            known_.clear();
            absent_.clear();
        }
        // A copy made inside the transaction is gone with it.
        for (auto it = privates_.begin(); it != privates_.end();) {
            if (exists(*it, true)) {
                ++it;
                continue;
            }
            dropStatements(*it);
            known_.erase(*it);
            dropLater_.erase(*it);
            it = privates_.erase(it);
            std::string ignored;
            if (privates_.empty())
                exec("PRAGMA temp_store = DEFAULT", ignored);
        }
        dropCopiesLeft();
    }

    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    Outcome seek(const TableSpec& schema, int key, std::string_view value, Row& row) override
    {
        sqlite3_stmt* st = startWalk(schema, key, sql(schema).seek.at(static_cast<size_t>(key)));
        if (!st)
            return failedRead();
        sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return walkStep(schema, key, st, row);
    }

    Outcome first(const TableSpec& schema, int key, Row& row) override
    {
        sqlite3_stmt* st = startWalk(schema, key, sql(schema).first.at(static_cast<size_t>(key)));
        return st ? walkStep(schema, key, st, row) : failedRead();
    }

    Outcome last(const TableSpec& schema, int key, Row& row) override
    {
        sqlite3_stmt* st = statement(sql(schema).last.at(static_cast<size_t>(key)));
        return st ? fetch(schema, st, row) : failedRead();
    }

    Outcome next(const TableSpec& schema, int key, std::string_view value, int64_t number, Row& row) override
    {
        // Still on the row this walk returned last: step on.
        const auto it = walks_.find(walkName(schema, key));
        if (it != walks_.end() && it->second.statement && it->second.number == number && it->second.key == value)
            return walkStep(schema, key, it->second.statement, row);
        sqlite3_stmt* st = startWalk(schema, key, sql(schema).nextSame.at(static_cast<size_t>(key)));
        if (!st)
            return failedRead();
        sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, number);
        return walkStep(schema, key, st, row, &value);
    }

    Outcome byNumber(const TableSpec& schema, int64_t number, Row& row) override
    {
        sqlite3_stmt* st = statement(sql(schema).byNumber);
        if (!st)
            return failedRead();
        sqlite3_bind_int64(st, 1, number);
        return fetch(schema, st, row);
    }

    Outcome seekNumber(const TableSpec& schema, int key, std::string_view value, int64_t& number) override
    {
        sqlite3_stmt* st = statement(sql(schema).seekNumber.at(static_cast<size_t>(key)));
        if (!st)
            return failedRead();
        sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            number = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            lastError_ = frenchError(db_, rc);
            return failedRead();
        }
        readError_.clear();
        return rc == SQLITE_ROW ? Outcome::Found : Outcome::NotFound;
    }

    Outcome walkColumns(const TableSpec& schema, int key, std::string_view value, const std::vector<int>& columns,
                        const std::function<bool(const Row&)>& each) override
    {
        const TableSql& s = sql(schema);
        if (key < 0 || static_cast<size_t>(key) >= s.keys.size())
            return Outcome::NotFound;
        sqlite3_stmt* st = statement(selectColumns(s, columns, s.fromKey[static_cast<size_t>(key)]));
        if (!st)
            return failedRead();
        sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        // A row of an earlier walk, its values made Null again (a walk may
        // start another one from its callback).
        Row row;
        if (!walkRows_.empty()) {
            row = std::move(walkRows_.back());
            walkRows_.pop_back();
            nullValues(row);
        }
        Outcome outcome = Outcome::NotFound;
        while ((outcome = fetchColumns(schema, st, columns, row)) == Outcome::Found)
            if (!each(row))
                break;
        sqlite3_reset(st);
        if (walkRows_.size() < kWalkRows)
            walkRows_.push_back(std::move(row));
        return outcome == Outcome::Failed ? Outcome::Failed : Outcome::Found;
    }

    Outcome byNumberColumns(const TableSpec& schema, int64_t number, const std::vector<int>& columns, Row& row) override
    {
        const TableSql& s = sql(schema);
        sqlite3_stmt* st = statement(selectColumns(s, columns, s.byNumberTail));
        if (!st)
            return failedRead();
        sqlite3_bind_int64(st, 1, number);
        nullValues(row);
        const Outcome outcome = fetchColumns(schema, st, columns, row);
        sqlite3_reset(st);
        return outcome;
    }

    bool insert(const TableSpec& schema, const Row& row, int64_t& number, std::string& error) override
    {
        releaseReads();
        sqlite3_stmt* st = statement(sql(schema).insert);
        if (!st)
            return fail(error);
        bindRow(st, schema, row);
        if (step(st, error) != SQLITE_DONE)
            return false;
        number = sqlite3_last_insert_rowid(db_);
        return true;
    }

    bool update(const TableSpec& schema, const Row& row, std::string& error) override
    {
        releaseReads();
        sqlite3_stmt* st = statement(sql(schema).update);
        if (!st)
            return fail(error);
        const int n = bindRow(st, schema, row);
        sqlite3_bind_int64(st, n + 1, row.number);
        return stepOneRow(st, error);
    }

    bool updateColumns(const TableSpec& schema, const Row& row, const std::vector<bool>& changed,
                       std::string& error) override
    {
        releaseReads();
        const TableSql& s = sql(schema);
        if (changed.size() != s.sets.size() || row.values.size() + row.keys.size() != s.sets.size())
            return update(schema, row, error);
        // The changed columns' positions, found in one pass over the marks.
        std::vector<size_t>& marked = partialColumns_;
        marked.clear();
        size_t position = 0;
        for (const bool c : changed) {
            if (c)
                marked.push_back(position);
            ++position;
        }
        std::string& text = partialText_;
        text.clear();
        for (const size_t i : marked) {
            text += text.empty() ? s.updateHead : ", ";
            text += s.sets[i];
        }
        if (text.empty()) {
            sqlite3_stmt* st = statement(s.exists);
            if (!st)
                return fail(error);
            sqlite3_bind_int64(st, 1, row.number);
            const int rc = step(st, error);
            if (rc == SQLITE_ROW)
                return true;
            if (rc == SQLITE_DONE)
                error = "l'enregistrement n'existe plus";
            return false;
        }
        text += " WHERE NUMENR = ?";
        if (!partial_.count(text)) {
            // Each set of columns is a statement of its own: a bounded number.
            if (partial_.size() >= kPartialUpdates) {
                for (const std::string& p : partial_)
                    if (const auto it = statements_.find(p); it != statements_.end()) {
                        sqlite3_finalize(it->second);
                        statements_.erase(it);
                    }
                partial_.clear();
            }
            partial_.insert(text);
        }
        sqlite3_stmt* st = statement(text);
        if (!st)
            return fail(error);
        int n = 0;
        for (const size_t i : marked) {
            if (i < row.values.size())
                bindValue(st, ++n, row.values[i]);
            else {
                const std::string& k = row.keys[i - row.values.size()];
                sqlite3_bind_text(st, ++n, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
            }
        }
        sqlite3_bind_int64(st, n + 1, row.number);
        return stepOneRow(st, error);
    }

    bool remove(const TableSpec& schema, int64_t number, std::string& error) override
    {
        releaseReads();
        sqlite3_stmt* st = statement(sql(schema).remove);
        if (!st)
            return fail(error);
        sqlite3_bind_int64(st, 1, number);
        return stepOneRow(st, error);
    }

    bool copyPrivately(const TableSpec& schema, std::string& error) override
    {
        if (privates_.count(schema.name)) {
            dropLater_.erase(schema.name);
            return true;
        }
        std::string absent;
        const bool inFile = prepareTable(schema, false, absent);
        if (!inFile && absent != kTableAbsente) {
            error = absent;
            return false;
        }
        // Copied column by column: a table of another shape has no copy.
        if (inFile && namesInFile(schema.name).size() != columnNames(schema).size()) {
            error = "la table " + schema.name + " du fichier n'a pas les colonnes attendues";
            return false;
        }
        releaseReads();
        // The statements name the table alone, which names the copy once it
        // is made: they are prepared again.
        dropStatements(schema.name);
        const TableSpec asInFile = specInFile(schema);
        const std::string table = quoted(schema.name);
        std::string ddl = "CREATE TEMP TABLE " + table + " (NUMENR INTEGER PRIMARY KEY AUTOINCREMENT";
        std::string columns = "NUMENR";
        for (const Column& c : asInFile.columns) {
            ddl += ", " + quoted(c.name) + " " + c.type;
            columns += ", " + quoted(c.name);
        }
        for (const std::string& k : asInFile.keyColumns) {
            ddl += ", " + quoted(k) + " TEXT";
            columns += ", " + quoted(k);
        }
        ddl += ")";
        // The copies stay in memory: no file of theirs, in the data folder or
        // elsewhere. (Set before the first: the setting drops every copy.)
        if (privates_.empty() && !exec("PRAGMA temp_store = MEMORY", error))
            return false;
        const bool nested = inTransaction();
        if (!exec(nested ? "SAVEPOINT copie" : "BEGIN", error))
            return false;
        bool ok = exec(ddl, error);
        for (const std::string& k : asInFile.keyColumns)
            ok = ok && exec("CREATE INDEX temp." + quoted(schema.name + "_" + k) + " ON " + table + " (" + quoted(k) + ", NUMENR)", error);
        if (ok && inFile)
            ok = exec("INSERT INTO temp." + table + " (" + columns + ") SELECT " + columns + " FROM main." + table, error);
        std::string ignored;
        if (ok && exec(nested ? "RELEASE copie" : "COMMIT", error)) {
            privates_.insert(schema.name);
            known_.insert(schema.name);
            absent_.erase(schema.name);
            return true;
        }
        if (nested)
            exec("ROLLBACK TO copie; RELEASE copie", ignored);
        else
            exec("ROLLBACK", ignored);
        dropStatements(schema.name);
        return false;
    }

    void dropPrivateCopy(const std::string& table) override
    {
        if (!privates_.count(table))
            return;
        releaseReads();
        dropStatements(table);
        // Dropped inside the transaction, it would come back with its
        // rollback.
        dropLater_.insert(table);
        if (!inTransaction())
            dropCopiesLeft();
    }

    bool privatelyCopied(const std::string& table) const override { return privates_.count(table) > 0; }

    const std::string& readError() const override { return readError_; }

    // Asked of a connection of its own, which never holds a snapshot: the
    // walks of this one may (and PRAGMA data_version ignores this
    // connection's own commits).
    uint64_t dataVersion() override
    {
        if (!watcher_) {
            if (sqlite3_open_v2(file_.c_str(), &watcher_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
                || sqlite3_prepare_v3(watcher_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &watchVersion_, nullptr) != SQLITE_OK) {
                sqlite3_finalize(watchVersion_);
                sqlite3_close_v2(watcher_);
                watchVersion_ = nullptr;
                watcher_ = nullptr;
                return 0;
            }
            sqlite3_busy_timeout(watcher_, 10000);
        }
        const uint64_t version = sqlite3_step(watchVersion_) == SQLITE_ROW ? static_cast<uint64_t>(sqlite3_column_int64(watchVersion_, 0)) : 0;
        sqlite3_reset(watchVersion_);
        return version;
    }

    // SQLite's data version on this connection, which its own commits leave.
    uint64_t othersVersion() override
    {
        if (inTransaction())
            return 0;
        // An open walk reads its snapshot: the version of that snapshot.
        releaseReads();
        sqlite3_stmt* st = statement("PRAGMA data_version");
        const uint64_t version = st && sqlite3_step(st) == SQLITE_ROW ? static_cast<uint64_t>(sqlite3_column_int64(st, 0)) : 0;
        if (st)
            sqlite3_reset(st);
        return version;
    }

    uint64_t readSteps() const override { return readSteps_; }

    bool checkpoint() override
    {
        if (inTransaction())
            return false;
        releaseReads();
        return fold(SQLITE_CHECKPOINT_TRUNCATE);
    }

    const std::string& logKept() const override { return logKept_; }

    void releaseReads() override
    {
        for (auto& [name, walk] : walks_)
            if (walk.statement)
                sqlite3_reset(walk.statement);
        walks_.clear();
    }

    bool configure(bool rollbackJournal, std::string& error)
    {
        // An open walk holds a read lock; under the rollback journal that would
        // keep other stations from writing, so walks read one row at a time.
        keepWalks_ = !rollbackJournal;
        journalRetour_ = rollbackJournal;
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_extended_result_codes(db_, 1);
        // The schema must be readable; the journal settings may be refused on a
        // read-only file, whose reads still work. Every row added reads and
        // writes the record counters of sqlite_sequence: a damaged page of
        // theirs is said when the file opens, not at the first row written.
        if (!exec("SELECT count(*) FROM sqlite_schema", error))
            return false;
        if (exists("sqlite_sequence") && !exec("SELECT max(seq), count(*) FROM sqlite_sequence", error))
            return false;
        std::string ignored;
        exec(rollbackJournal ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL", ignored);
        // Each commit is synced: a crash loses at most the write in flight.
        exec("PRAGMA synchronous = FULL", ignored);
        if (!rollbackJournal) {
            if (sqlite3_stmt* st = statement("PRAGMA page_size"); st && sqlite3_step(st) == SQLITE_ROW)
                pageSize_ = sqlite3_column_int64(st, 0);
            // In place of SQLite's own fold after a commit, which writes
            // into the file whether it may grow or not.
            sqlite3_wal_hook(db_, &SqliteStore::committed, this);
            // A log a former run could not fold, now that there may be room.
            std::error_code ec;
            if (std::filesystem::file_size(walFile(), ec) > 0 && !ec)
                fold(SQLITE_CHECKPOINT_TRUNCATE);
        }
        return true;
    }

private:
    // The log's length (in pages) from which a commit folds it into the
    // file: SQLite's own default.
    static constexpr int kFoldFrames = 1000;
    // Room kept beyond the file's growth for the file system's own blocks.
    static constexpr int64_t kFoldMargin = 256 << 10;

    std::filesystem::path walFile() const { return file_.string() + "-wal"; }

    // After each commit under the write-ahead log (`frames`: its length):
    // a long log is folded, and one that could not be is tried again.
    static int committed(void* self, sqlite3*, const char*, int frames)
    {
        auto* store = static_cast<SqliteStore*>(self);
        if (frames >= kFoldFrames || !store->logKept_.empty())
            store->fold(SQLITE_CHECKPOINT_PASSIVE);
        return SQLITE_OK;
    }

    // Folding writes the log's pages into the file in page order, the file
    // growing to the size of the last commit. A write refused halfway (the
    // disk full) leaves a file that is whole only with its log: so the fold
    // is not begun without room for that growth, and the log is kept whole
    // (SQLite never shortens a log it has not folded). `logKept_` says why
    // the file needs its log, until a fold ends.
    bool fold(int mode)
    {
        if (journalRetour_)
            return true;
        std::string why;
        if (!roomToFold(why)) {
            logKept_ = why;
            return false;
        }
        int logged = -1, folded = -1;
        errno = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &logged, &folded);
        const int systeme = errno;
        if (rc == SQLITE_OK && folded >= logged) {
            logKept_.clear();
            return true;
        }
        // Readers keeping part of the log leave the file as of an earlier
        // commit, whole; a write that failed may have left it half done.
        const int base = rc & 0xFF;
        if (rc != SQLITE_OK && base != SQLITE_BUSY && base != SQLITE_LOCKED && base != SQLITE_READONLY)
            logKept_ = frenchError(db_, rc, systeme);
        return false;
    }

    // False, with why, when the file cannot grow to the size of the last
    // commit: too little room on its file system, or past the size the
    // process may write.
    bool roomToFold(std::string& why)
    {
        if (pageSize_ <= 0)
            return true;
        sqlite3_stmt* st = statement("PRAGMA page_count");
        if (!st)
            return true;
        const int64_t pages = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        struct stat info { };
        if (pages <= 0 || ::stat(file_.c_str(), &info) != 0)
            return true;
        const int64_t size = pages * pageSize_;
        const int64_t growth = size - static_cast<int64_t>(info.st_size);
        if (growth <= 0)
            return true;
        struct rlimit limit { };
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && static_cast<uint64_t>(size) > static_cast<uint64_t>(limit.rlim_cur)) {
            why = kFichierTropGrand;
            return false;
        }
        struct statvfs fs { };
        if (::statvfs(file_.parent_path().c_str(), &fs) != 0)
            return true;
        const uint64_t room = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
        if (room >= static_cast<uint64_t>(growth + kFoldMargin))
            return true;
        why = kDisquePlein;
        return false;
    }

    // A walk: a statement left open on the row it returned last, so the next
    // row of the same key is one step away. Any write ends every walk.
    struct Walk {
        sqlite3_stmt* statement = nullptr;
        std::string key;
        int64_t number = 0;
        bool sameKey = false; // through the rest of `key` only: the later keys follow
    };

    static std::string walkName(const TableSpec& schema, int key) { return schema.name + '\x1F' + std::to_string(key); }

    sqlite3_stmt* startWalk(const TableSpec& schema, int key, const std::string& text)
    {
        const auto it = walks_.find(walkName(schema, key));
        if (it != walks_.end()) {
            if (it->second.statement)
                sqlite3_reset(it->second.statement);
            walks_.erase(it);
        }
        return statement(text);
    }

    // One row of a walk. A walk through the rest of one key value
    // (`restOf`) goes on with the values after it once that value is done.
    Outcome walkStep(const TableSpec& schema, int key, sqlite3_stmt* st, Row& row, const std::string_view* restOf = nullptr)
    {
        const std::string name = walkName(schema, key);
        // The key value the walk goes on from, once its rows are done: the
        // one asked for, or the one this walk went through so far.
        const Walk* going = nullptr;
        if (const auto it = walks_.find(name); !restOf && it != walks_.end() && it->second.statement == st && it->second.sameKey)
            going = &it->second;
        bool sameKey = restOf != nullptr || going != nullptr;
        Outcome outcome = fetch(schema, st, row, keepWalks_);
        if (outcome == Outcome::NotFound && sameKey) {
            const std::string keyValue(restOf ? *restOf : std::string_view(going->key));
            walks_.erase(name);
            st = statement(sql(schema).nextAfter.at(static_cast<size_t>(key)));
            if (!st)
                return failedRead();
            sqlite3_bind_text(st, 1, keyValue.data(), static_cast<int>(keyValue.size()), SQLITE_TRANSIENT);
            sameKey = false;
            outcome = fetch(schema, st, row, keepWalks_);
        }
        if (outcome == Outcome::Found && keepWalks_) {
            Walk& w = walks_[name];
            w.statement = st;
            w.key = row.keys.at(static_cast<size_t>(key));
            w.number = row.number;
            w.sameKey = sameKey;
        } else {
            walks_.erase(name);
        }
        return outcome;
    }

    const TableSql& sql(const TableSpec& schema)
    {
        auto it = sql_.find(schema.name);
        if (it == sql_.end())
            it = sql_.emplace(schema.name, buildSql(specInFile(schema))).first;
        return it->second;
    }

    // The schema under the column names the file gives the table.
    TableSpec specInFile(const TableSpec& schema) const
    {
        const auto names = namesInFile_.find(schema.name);
        if (names == namesInFile_.end())
            return schema;
        TableSpec asInFile = schema;
        size_t i = 1;
        for (Column& c : asInFile.columns)
            c.name = names->second[i++];
        for (std::string& k : asInFile.keyColumns)
            k = names->second[i++];
        return asInFile;
    }

    // The private copies dropped while a transaction was open, now that it
    // has ended; one that cannot be dropped yet is tried again at the next end.
    void dropCopiesLeft()
    {
        for (auto it = dropLater_.begin(); it != dropLater_.end();) {
            std::string ignored;
            dropStatements(*it);
            if (!exec("DROP TABLE IF EXISTS temp." + quoted(*it), ignored)) {
                ++it;
                continue;
            }
            privates_.erase(*it);
            known_.erase(*it);
            absent_.erase(*it);
            it = dropLater_.erase(it);
            // The last copy gone, the other temporary work (sorts) goes back
            // to SQLite's own choice.
            if (privates_.empty())
                exec("PRAGMA temp_store = DEFAULT", ignored);
        }
    }

    // The column names of a table in the file, in order ("" when unknown).
    std::vector<std::string> namesInFile(const std::string& table)
    {
        std::vector<std::string> names;
        sqlite3_stmt* st = statement("SELECT name FROM pragma_table_info(?) ORDER BY cid");
        if (!st)
            return names;
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
        return names;
    }

    // A table written under other column names (earlier versions named the
    // fields "<TABLE>_<n>") takes the schema's names, column by column in
    // order, in one transaction; its rows do not change. A read-only file is
    // read under the names it has. A table with another number of columns is
    // left as it is.
    bool nameColumns(const TableSpec& schema, std::string& error)
    {
        const std::vector<std::string> wanted = columnNames(schema);
        std::vector<std::string> names = namesInFile(schema.name);
        if (names == wanted || names.size() != wanted.size())
            return true;
        if (sqlite3_db_readonly(db_, "main") == 1) {
            namesInFile_[schema.name] = names;
            return true;
        }
        const bool nested = inTransaction();
        if (!exec(nested ? "SAVEPOINT renomme" : "BEGIN IMMEDIATE", error))
            return false;
        // Another station may have renamed them meanwhile.
        names = namesInFile(schema.name);
        bool ok = names.size() == wanted.size();
        std::vector<size_t> renamed;
        for (size_t i = 0; ok && i < names.size(); ++i)
            if (names[i] != wanted[i])
                renamed.push_back(i);
        // A name still held by another column (or by the same one in
        // another case) is freed first under a temporary name.
        bool clash = false;
        for (size_t i : renamed)
            for (const std::string& name : names)
                clash = clash || sameIgnoringCase(wanted[i], name);
        const auto rename = [&](size_t i, const std::string& name) {
            ok = ok && exec("ALTER TABLE " + quoted(schema.name) + " RENAME COLUMN " + quoted(std::as_const(names[i])) + " TO " + quoted(name), error);
            names[i] = name;
        };
        if (clash)
            for (size_t i : renamed)
                rename(i, "renomme " + std::to_string(i));
        for (size_t i : renamed)
            rename(i, wanted[i]);
        std::string ignored;
        if (ok && exec(nested ? "RELEASE renomme" : "COMMIT", error))
            return true;
        if (nested)
            exec("ROLLBACK TO renomme; RELEASE renomme", ignored);
        else
            exec("ROLLBACK", ignored);
        return false;
    }

    sqlite3_stmt* statement(const std::string& text)
    {
        auto it = statements_.find(text);
        if (it != statements_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            lastError_ = frenchError(db_, rc);
            sqlite3_finalize(st);
            return nullptr;
        }
        statements_.emplace(text, st);
        return st;
    }

    void dropStatements(const std::string& table)
    {
        const auto it = sql_.find(table);
        if (it == sql_.end())
            return;
        for (auto s = statements_.begin(); s != statements_.end();) {
            if (s->first.find(quoted(table)) != std::string::npos) {
                partial_.erase(s->first);
                sqlite3_finalize(s->second);
                s = statements_.erase(s);
            } else {
                ++s;
            }
        }
        sql_.erase(it);
    }

    // In the file, or among the private copies.
    bool exists(const std::string& table, bool privately = false)
    {
        sqlite3_stmt* st = statement(privately ? "SELECT 1 FROM temp.sqlite_schema WHERE type = 'table' AND name = ?"
                                               : "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        if (!st)
            return false;
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_reset(st);
        return found;
    }

    // The schema's version number (-1 when unreadable).
    int64_t schemaVersion()
    {
        sqlite3_stmt* st = statement("PRAGMA schema_version");
        if (!st)
            return -1;
        const int64_t version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_reset(st);
        return version;
    }

    bool createTable(const TableSpec& schema, std::string& error)
    {
        std::string ddl = "CREATE TABLE IF NOT EXISTS " + quoted(schema.name) + " (NUMENR INTEGER PRIMARY KEY AUTOINCREMENT";
        for (const Column& c : schema.columns)
            ddl += ", " + quoted(c.name) + " " + c.type;
        for (const std::string& k : schema.keyColumns)
            ddl += ", " + quoted(k) + " TEXT";
        ddl += ")";
        if (!exec(ddl, error))
            return false;
        for (const std::string& k : schema.keyColumns) {
            const std::string index = quoted(schema.name + "_" + k);
            if (!exec("CREATE INDEX IF NOT EXISTS " + index + " ON " + quoted(schema.name) + " (" + quoted(k) + ", NUMENR)", error))
                return false;
        }
        return true;
    }

    static void bindValue(sqlite3_stmt* st, int i, const Value& v)
    {
        switch (v.type) {
        case Value::Type::Null: sqlite3_bind_null(st, i); break;
        case Value::Type::Integer: sqlite3_bind_int64(st, i, v.integer); break;
        case Value::Type::Real: sqlite3_bind_double(st, i, v.real); break;
        case Value::Type::Text:
            sqlite3_bind_text(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        case Value::Type::Blob:
            sqlite3_bind_blob(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        }
    }

    int bindRow(sqlite3_stmt* st, const TableSpec& /*schema*/, const Row& row)
    {
        int i = 0;
        for (const Value& v : row.values)
            bindValue(st, ++i, v);
        for (const std::string& k : row.keys)
            sqlite3_bind_text(st, ++i, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        return i;
    }

    Outcome fetch(const TableSpec& schema, sqlite3_stmt* st, Row& row, bool keepOpen = false)
    {
        const int rc = sqlite3_step(st);
        readSteps_ += static_cast<uint64_t>(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1));
        if (rc == SQLITE_DONE) {
            sqlite3_reset(st);
            readError_.clear();
            return Outcome::NotFound;
        }
        if (rc != SQLITE_ROW) {
            lastError_ = frenchError(db_, rc);
            sqlite3_reset(st);
            return failedRead();
        }
        const size_t columns = schema.columns.size();
        row.number = sqlite3_column_int64(st, 0);
        // A row read before is filled again in place: its texts keep their
        // storage, and every value ends as a fresh one would. Each column is
        // read through its value (the connection is used by one thread), as
        // stored: no conversion.
        row.values.resize(columns);
        for (size_t c = 0; c < columns; ++c) {
            sqlite3_value* column = sqlite3_column_value(st, static_cast<int>(c) + 1);
            Value& v = row.values[c];
            const int type = sqlite3_value_type(column);
            if (type != SQLITE_INTEGER)
                v.integer = 0;
            if (type != SQLITE_FLOAT)
                v.real = 0;
            switch (type) {
            case SQLITE_INTEGER:
                v.type = Value::Type::Integer;
                v.integer = sqlite3_value_int64(column);
                v.bytes.clear();
                break;
            case SQLITE_FLOAT:
                v.type = Value::Type::Real;
                v.real = sqlite3_value_double(column);
                v.bytes.clear();
                break;
            case SQLITE_TEXT: {
                v.type = Value::Type::Text;
                const unsigned char* p = sqlite3_value_text(column);
                v.bytes.assign(p ? reinterpret_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(column)));
                break;
            }
            case SQLITE_BLOB: {
                v.type = Value::Type::Blob;
                const void* p = sqlite3_value_blob(column);
                v.bytes.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(column)));
                break;
            }
            default:
                v.type = Value::Type::Null;
                v.bytes.clear();
                break;
            }
        }
        row.keys.resize(schema.keyColumns.size());
        for (size_t k = 0; k < schema.keyColumns.size(); ++k) {
            const int i = static_cast<int>(columns + k) + 1;
            const unsigned char* p = sqlite3_column_text(st, i);
            row.keys[k].assign(p ? reinterpret_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
        }
        if (!keepOpen)
            sqlite3_reset(st);
        readError_.clear();
        return Outcome::Found;
    }

    static const std::string& selectColumns(const TableSql& s, const std::vector<int>& columns, const std::string& then)
    {
        auto it = s.selects.find(std::pair<const std::vector<int>&, const std::string&>(columns, then));
        if (it == s.selects.end()) {
            std::string text = "SELECT NUMENR";
            for (const int c : columns)
                text += ", " + (c >= 0 && static_cast<size_t>(c) < s.columns.size() ? s.columns[static_cast<size_t>(c)] : "NULL");
            it = s.selects.emplace(std::make_pair(columns, then), text + " FROM " + s.table + then).first;
        }
        return it->second;
    }

    // Every value of the row Null, as fetchColumns expects of the columns it
    // does not set.
    static void nullValues(Row& row)
    {
        for (Value& v : row.values)
            if (v.type != Value::Type::Null)
                v = Value{};
    }

    // The next row of a statement of selectColumns: `columns` set, the other
    // values Null, no keys. The statement is left as it stands.
    Outcome fetchColumns(const TableSpec& schema, sqlite3_stmt* st, const std::vector<int>& columns, Row& row)
    {
        const int rc = sqlite3_step(st);
        readSteps_ += static_cast<uint64_t>(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1));
        if (rc == SQLITE_DONE) {
            readError_.clear();
            return Outcome::NotFound;
        }
        if (rc != SQLITE_ROW) {
            lastError_ = frenchError(db_, rc);
            return failedRead();
        }
        row.number = sqlite3_column_int64(st, 0);
        // The other values stay Null: a row filled again by the same
        // statement keeps them so.
        if (row.values.size() != schema.columns.size())
            row.values.assign(schema.columns.size(), Value{});
        row.keys.clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            if (c < 0 || static_cast<size_t>(c) >= row.values.size())
                continue;
            sqlite3_value* column = sqlite3_column_value(st, static_cast<int>(i) + 1);
            Value& v = row.values[static_cast<size_t>(c)];
            v.integer = 0;
            v.real = 0;
            v.bytes.clear();
            switch (sqlite3_value_type(column)) {
            case SQLITE_INTEGER:
                v.type = Value::Type::Integer;
                v.integer = sqlite3_value_int64(column);
                break;
            case SQLITE_FLOAT:
                v.type = Value::Type::Real;
                v.real = sqlite3_value_double(column);
                break;
            case SQLITE_TEXT: {
                const unsigned char* p = sqlite3_value_text(column);
                v.type = Value::Type::Text;
                v.bytes.assign(p ? reinterpret_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(column)));
                break;
            }
            case SQLITE_BLOB: {
                const void* p = sqlite3_value_blob(column);
                v.type = Value::Type::Blob;
                v.bytes.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(column)));
                break;
            }
            default:
                v.type = Value::Type::Null;
                break;
            }
        }
        readError_.clear();
        return Outcome::Found;
    }

    Outcome failedRead()
    {
        readError_ = lastError_.empty() ? frenchError(db_, sqlite3_errcode(db_)) : lastError_;
        lastError_.clear();
        return Outcome::Failed;
    }

    bool fail(std::string& error)
    {
        error = lastError_.empty() ? frenchError(db_, sqlite3_errcode(db_)) : lastError_;
        lastError_.clear();
        return false;
    }

    // A change or delete of one record: false when the record is gone.
    bool stepOneRow(sqlite3_stmt* st, std::string& error)
    {
        if (step(st, error) != SQLITE_DONE)
            return false;
        if (sqlite3_changes(db_) == 0) {
            error = "l'enregistrement n'existe plus";
            return false;
        }
        return true;
    }

    int step(sqlite3_stmt* st, std::string& error)
    {
        errno = 0;
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            error = frenchError(db_, rc, errno);
        sqlite3_reset(st);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? rc : SQLITE_ERROR;
    }

    // A statement without rows, prepared once: the transaction's own, run
    // at every unit of work.
    bool run(const std::string& text, std::string& error)
    {
        sqlite3_stmt* st = statement(text);
        if (!st)
            return fail(error);
        return step(st, error) == SQLITE_DONE;
    }

    bool exec(const std::string& text, std::string& error)
    {
        errno = 0;
        const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return true;
        error = frenchError(db_, rc, errno);
        return false;
    }

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3* watcher_ = nullptr; // opened on the first dataVersion
    sqlite3_stmt* watchVersion_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    static constexpr size_t kPartialUpdates = 64;
    std::unordered_set<std::string> partial_; // texts of updateColumns among statements_
    std::string partialText_;
    std::vector<size_t> partialColumns_;
    // Rows of ended walks, filled again by the next ones.
    static constexpr size_t kWalkRows = 4;
    std::vector<Row> walkRows_;
    std::unordered_map<std::string, TableSql> sql_;
    std::unordered_set<std::string> known_;
    int64_t schemaAtBegin_ = -1; // schema version when the transaction began
    std::unordered_map<std::string, int64_t> absent_; // table -> schema version when found missing
    std::unordered_map<std::string, std::vector<std::string>> namesInFile_; // read-only files under other names
    std::unordered_set<std::string> privates_; // tables read and written in their private copy
    std::unordered_set<std::string> dropLater_; // private copies to drop once the transaction ends
    std::unordered_map<std::string, Walk> walks_;
    bool keepWalks_ = true;
    bool journalRetour_ = false; // the rollback journal of a folder several stations share
    uint64_t readSteps_ = 0;
    int64_t pageSize_ = 0; // under the write-ahead log
    std::string logKept_;
    std::string lastError_;
    std::string readError_;
};

} // namespace

bool isNetworkFolder(const std::filesystem::path& folder)
{
    struct statfs info { };
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL: // NFS
    case 0x517BUL: // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x01021997UL: // 9P
    case 0x65735546UL: // FUSE (sshfs and the like)
        return true;
    default:
        return false;
    }
}

std::unique_ptr<TableStore> openSqliteStore(const std::filesystem::path& file, bool shared, std::string& error)
{
    // Before the library's first use in the process: no memory statistics,
    // which would take a global mutex at every allocation (nothing reads
    // them). Refused, and harmless, once SQLite has started. SQLite keeps its
    // own memory otherwise: the C library's allocator, its page cache, and
    // lookaside where the library is built with it (this system's is not).
    [[maybe_unused]] static const int statistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Salaries, birth dates and password digests: a new database is its
    // owner's only, and SQLite gives its journal files the same permissions.
    if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0)
        ::close(fd);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? frenchError(db, rc) : "mémoire insuffisante";
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db, file);
    if (!store->configure(shared || isNetworkFolder(file.parent_path()), error))
        return nullptr;
    return store;
}

} // namespace platform::hf
