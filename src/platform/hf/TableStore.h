#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The storage under the record tables: one SQLite database file per data
// folder, one SQL table per physical table with a record number, one column
// per field and one indexed column per search key. Keys order by their text
// (already folded by the caller), then by record number.

namespace platform::hf {

struct Value {
    enum class Type { Null,
                      Integer,
                      Real,
                      Text,
                      Blob };
    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes; // Text (UTF-8) or Blob

    static Value ofInteger(int64_t v)
    {
        Value x;
        x.type = Type::Integer;
        x.integer = v;
        return x;
    }
    static Value ofReal(double v)
    {
        Value x;
        x.type = Type::Real;
        x.real = v;
        return x;
    }
    static Value ofText(std::string v)
    {
        Value x;
        x.type = Type::Text;
        x.bytes = std::move(v);
        return x;
    }
    static Value ofBlob(std::string v)
    {
        Value x;
        x.type = Type::Blob;
        x.bytes = std::move(v);
        return x;
    }
};

struct Column {
    std::string name;
    std::string type; // declared SQL type: TEXT, INTEGER, REAL, BLOB
};

// Names are checked by the caller against its catalogue ([A-Za-z0-9_] only).
// A table found under other column names takes the schema's, column by
// column in order (see prepareTable).
struct TableSpec {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::string> keyColumns; // TEXT, indexed with the record number
};

// A row: record number, the columns in schema order, then the key columns.
struct Row {
    int64_t number = 0;
    std::vector<Value> values;
    std::vector<std::string> keys;
};

enum class Outcome { Found,
                     NotFound,
                     Failed };

// The error of prepareTable for a table the file does not have.
inline constexpr const char* kTableAbsente = "table absente";
// The errors of a write or commit refused for want of room: on the disk, or
// for the file, which the system lets grow no more.
inline constexpr const char* kDisquePlein = "le disque est plein";
inline constexpr const char* kFichierTropGrand = "le fichier de données ne peut plus grandir";
// The error of a file whose pages cannot be read as a database.
inline constexpr const char* kFichierEndommage = "le fichier de données est endommagé ou illisible";

class TableStore {
public:
    virtual ~TableStore() = default;

    // False with `error` when the table is missing (and `create` is false)
    // or cannot be created. An existing table whose columns have other names
    // (a file of an earlier version) is renamed to the schema's in one
    // transaction, its rows unchanged; a read-only one is read as it is.
    virtual bool prepareTable(const TableSpec& schema, bool create, std::string& error) = 0;
    virtual bool recreateTable(const TableSpec& schema, std::string& error) = 0;

    // First row whose key `key` (index in keyColumns) is >= value.
    virtual Outcome seek(const TableSpec& schema, int key, std::string_view value, Row& row) = 0;
    virtual Outcome first(const TableSpec& schema, int key, Row& row) = 0;
    virtual Outcome last(const TableSpec& schema, int key, Row& row) = 0;
    // First row after (value, number) in the key's order; the row at that
    // position need not exist any more.
    virtual Outcome next(const TableSpec& schema, int key, std::string_view value, int64_t number, Row& row) = 0;
    virtual Outcome byNumber(const TableSpec& schema, int64_t number, Row& row) = 0;
    // The record number that seek would find, from the key's index alone:
    // no row is read and no walk starts or ends.
    virtual Outcome seekNumber(const TableSpec& schema, int key, std::string_view value, int64_t& number) = 0;
    // The rows seek and next would walk from `value` on, in the same order,
    // each read with the values of `columns` only (indexes in
    // schema.columns; the other values Null, no keys): `each` is called on
    // each row until it returns false. Found unless the read failed; no walk
    // is left open.
    virtual Outcome walkColumns(const TableSpec& schema, int key, std::string_view value,
                                const std::vector<int>& columns, const std::function<bool(const Row&)>& each)
        = 0;
    // Row `number` with the values of `columns` only, as walkColumns gives them.
    virtual Outcome byNumberColumns(const TableSpec& schema, int64_t number, const std::vector<int>& columns,
                                    Row& row)
        = 0;

    // Outside a transaction each write is its own. insert sets `number`.
    virtual bool insert(const TableSpec& schema, const Row& row, int64_t& number, std::string& error) = 0;
    virtual bool update(const TableSpec& schema, const Row& row, std::string& error) = 0;
    // update of the columns `changed` marks (the columns in schema order,
    // then the key columns); the others keep what the file holds. Nothing
    // marked: only checks that the record is there. A mark list of another
    // length writes the whole row.
    virtual bool updateColumns(const TableSpec& schema, const Row& row, const std::vector<bool>& changed,
                               std::string& error)
        = 0;
    virtual bool remove(const TableSpec& schema, int64_t number, std::string& error) = 0;

    // A transaction around many writes, taking the write lock at once: the
    // reads of this store see its writes, other connections see none of them
    // until commit, and one sync stands for all of them. A failed commit
    // rolls back. Calls do not nest here.
    virtual bool begin(std::string& error) = 0;
    // Inside a transaction: writes the changes it holds in memory into the
    // file without committing them, so that a want of room shows now (not
    // under the rollback journal of a shared folder: the other stations
    // could not read until the commit). False with `error` when they cannot
    // be written: the caller rolls back.
    virtual bool flush(std::string& error) = 0;
    virtual bool commit(std::string& error) = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // A copy of the table private to this connection and held in memory:
    // from then on every read and write of the table goes to the copy, which
    // starts as the file's rows (none when the file has no such table). The
    // file, and the other connections, never see what is written to it; a
    // transaction rolled back gives the copy back as it was before. False
    // with `error` when the copy cannot be made (the table then stays the
    // file's). A table already copied is kept as it is.
    virtual bool copyPrivately(const TableSpec& schema, std::string& error) = 0;
    // The copy dropped: the reads see the file's table again. Inside a
    // transaction the copy goes when the transaction ends.
    virtual void dropPrivateCopy(const std::string& table) = 0;
    virtual bool privatelyCopied(const std::string& table) const = 0;

    // The last read failure ("" when reads succeed): a corrupt or unreadable file.
    virtual const std::string& readError() const = 0;

    // Ends the walks left open by seek, first and next (they hold a read
    // snapshot until then).
    virtual void releaseReads() = 0;

    // A number that changes whenever a connection (this store, another
    // process, another station) has committed a change to the file since it
    // was last asked. Asked apart from the walks: an open walk still reads
    // its snapshot until releaseReads. 0 when the file cannot tell.
    virtual uint64_t dataVersion() = 0;

    // A number that changes whenever another connection (another process or
    // station, or another connection of this process) has committed a change
    // to the file since it was last asked; this store's own commits leave it
    // as it is. Asking ends the open walks. 0 inside a transaction (another
    // connection cannot commit then) or when the file cannot tell.
    virtual uint64_t othersVersion() = 0;

    // The engine's steps spent by the row reads so far: a measure of their
    // work that does not depend on the machine.
    virtual uint64_t readSteps() const = 0;

    // Folds the write-ahead log into the database file and empties it, so
    // that a copy of the database file alone holds every commit. Ends the
    // open walks; false inside a transaction, when another connection's
    // reads keep part of the log, or when the log is kept (logKept).
    virtual bool checkpoint() = 0;

    // Why the database file needs its write-ahead log beside it ("" when it
    // does not): the last fold of the log was not begun for want of room
    // (kDisquePlein, kFichierTropGrand), or stopped by an error, which may
    // leave the file half written. The log is then kept whole, and folded at
    // the next commit or opening that finds room.
    virtual const std::string& logKept() const = 0;
};

// The statements with which next resumes a walk at (value, number): the rest
// of the rows of that key value (bound: value, number), then the rows of the
// later values (bound: value). Each is one index seek.
struct ResumeQueries {
    std::string sameKey;
    std::string laterKeys;
};
ResumeQueries resumeQueries(const TableSpec& schema, int key);

// Opens (creating when missing) the database file. WAL on a local folder; the
// rollback journal when `shared` (a folder several stations reach) or when
// the folder is on a network file system.
std::unique_ptr<TableStore> openSqliteStore(const std::filesystem::path& file, bool shared, std::string& error);

// True when the folder lies on a network file system.
bool isNetworkFolder(const std::filesystem::path& folder);

} // namespace platform::hf
