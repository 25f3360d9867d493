#pragma once

// Not API: the table engine's state, shared by its four parts (included by
// HF.cpp, HF_memoire.cpp, HF_unite.cpp and HF_copies.cpp only).
//
// - HF.cpp, the facade: the H... wrappers, the data folders, the cursors and
//   the reads (a read fills the table's buffer and runs the record hook).
// - HF_memoire.cpp, the read memory: while a MemoLecturesHF lives, keyed
//   reads and the rows other reads found are answered again from memory.
//   Outside a unit of work the memory asks the database first whether
//   another process committed since (PRAGMA data_version, on a connection
//   of its own): rows changed elsewhere are seen at the next read.
// - HF_unite.cpp, the unit of work: writes, HTransactionDebut .. Fin, the
//   rollback of every folder a unit touched. A write forgets what the memory
//   holds of its table; a change of a record the memory holds writes only
//   the columns that differ from it.
// - HF_copies.cpp, the private copies: while a CopiesPriveesHF lives, a
//   read-only company's writes to its tables go to copies in memory.

#include "services/tables/HF.h"

#include "platform/hf/RecordLocks.h"
#include "platform/hf/TableStore.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RecordBuffer;
struct TableLayout;

namespace hfengine {

namespace hf = platform::hf;

// One data folder: its database and its record locks. Both stay open for the
// whole run, so a lock taken there outlives a change of folder.
struct Folder {
    std::unique_ptr<hf::TableStore> store;
    std::unique_ptr<hf::RecordLocks> locks;
    std::string openError;
    bool errorShown = false;
    std::set<std::pair<std::string, int64_t>> held; // physical table, record
    // The database's data version when the read memory last looked
    // (followOtherProcesses); `versionSeen` false before the first look.
    uint64_t dataVersion = 0;
    bool versionSeen = false;
    // The unit of work (its serial) a HMarqueUnite waits to see join this
    // folder, and the data version when that unit joined it (0: unknown).
    uint64_t markedUnit = 0;
    uint64_t joinedUnit = 0;
    uint64_t versionAtJoin = 0;
    // This process's writes here, for HMarqueRubriques: by physical table,
    // the write serial (Engine::writeSerial) of its last add, delete, whole
    // record change or creation, and of the last write of each column; the
    // serial of the last rollback of a unit that touched the folder.
    struct TableWrites {
        uint64_t rows = 0;
        std::vector<uint64_t> columns;
    };
    std::unordered_map<std::string, TableWrites> writes;
    uint64_t rolledBack = 0;
    uint64_t opened = 0; // the write serial when the store was last opened
    // A full disk was said, and no write has been kept since: the writes
    // that fail for the same want of room say nothing more.
    bool pleinDit = false;
    // The database file's need of its write-ahead log was said, and no fold
    // has ended it since.
    bool journalDit = false;
};

// Walk position and current record of one logical table.
struct Cursor {
    bool positioned = false; // a read or add happened since the table was opened
    bool atEnd = false; // the last read found nothing
    bool current = false; // a record HModifie and HSupprime may act on
    int64_t number = 0;
    std::vector<std::string> keys; // folded key values of that record
};

// A seek answered while a MemoLecturesHF lives. The row found is the first
// at or after the value sought, so every value from that one up to the row's
// key finds it too; a seek that found nothing finds nothing from its value on.
struct RememberedSeek {
    hf::Outcome outcome = hf::Outcome::NotFound;
    hf::Row row;
    std::string upTo; // the row's key value
    // The buffer as the last read answered with this row left it: a buffer
    // still holding exactly that is what unpacking the row would give again.
    std::vector<uint8_t> image;
};

// A row that a read other than a remembered seek found, and the buffer as
// that read left it (empty when the read did not keep it).
struct RecentRow {
    hf::Row row;
    std::vector<uint8_t> image;
};

// What a MemoLecturesHF remembers of one table: the seeks, and the last rows
// that other reads (walks, reads by number) found.
struct TableReads {
    std::map<std::pair<int, std::string>, RememberedSeek> seeks;
    std::vector<RecentRow> recent;
    bool absent = false; // the folder has no such table
};

// Folder and physical table, looked up without copying either.
struct MemoKeyLess {
    using is_transparent = void;
    using Key = std::pair<std::string_view, std::string_view>;
    bool operator()(Key a, Key b) const { return a < b; }
};

// A pointer to a remembered seek or row, or to a table's entry of the
// memory, taken by a read and used by the same read. It is valid while the
// memory erased or moved nothing: every erasure, clear or move of a
// remembered element moves `Engine::memoEpoch` on, and a handle taken before
// gives null. (The folders and schemas are never erased: plain pointers.)
template <class T>
class MemoHandle {
public:
    MemoHandle() = default;
    MemoHandle(T* p, uint64_t epoch)
        : p_(p)
        , epoch_(epoch)
    {
    }
    T* get(uint64_t epoch) const { return epoch == epoch_ ? p_ : nullptr; }

private:
    T* p_ = nullptr;
    uint64_t epoch_ = 0;
};

// The tables of a folder whose writes a live CopiesPriveesHF takes into
// private copies, and why the copy of a table could not be made.
struct PrivateCopies {
    const void* owner = nullptr;
    std::string folder;
    std::vector<std::string> tables; // physical
    std::map<std::string, std::string> errors; // by physical table
};

struct Engine {
    std::string folder; // native path, "" when none
    std::set<std::string> sharedFolders;
    std::map<std::string, Folder> folders;
    std::unordered_map<std::string, std::string> physicalNames; // logical -> physical
    std::unordered_map<std::string, hf::TableSpec> specs; // physical -> schema
    std::unordered_map<std::string, Cursor> cursors; // logical -> cursor
    bool enDehors = true;
    bool dejaBloque = false;
    int64_t numEnr = 0;
    HFWriteStatus writeStatus = HFWriteStatus::Done;
    std::string lastError;
    // The unit of work (HTransactionDebut .. HTransactionFin): its depth, the
    // folders whose database has joined it, and why it cannot commit.
    int unitDepth = 0;
    uint64_t unitSerial = 0; // moves on at each outermost HTransactionDebut
    std::vector<std::string> unitFolders;
    bool unitCancelled = false; // an inner HTransactionAnnule: the end rolls back
    // Writes attempted (moves on at each), and its value at the start of
    // each open unit, outermost first: an inner unit that has written
    // nothing cancels without the enclosing one.
    uint64_t unitWrites = 0;
    std::vector<uint64_t> unitWritesAtStart;
    bool unitFailed = false; // a write failed: already rolled back, later writes refused
    // Keyed reads remembered while a MemoLecturesHF lives: by folder and
    // physical table, then by key index and the folded value sought.
    int memoDepth = 0;
    std::map<std::pair<std::string, std::string>, TableReads, MemoKeyLess> memo;
    // The entries of `memo` found last, by folder and physical table: the
    // same few tables are read again and again.
    struct MemoFound {
        std::string folder;
        std::string physical;
        MemoHandle<TableReads> reads;
    };
    std::array<MemoFound, 8> memoFound;
    size_t memoNext = 0;
    // The physical tables and schemas of the layouts read last.
    struct LayoutFound {
        const TableLayout* layout = nullptr;
        std::string physical;
        const hf::TableSpec* schema = nullptr;
    };
    std::array<LayoutFound, 8> layoutFound;
    size_t layoutNext = 0;
    // The current folder's entry, found last for that path (folders are
    // never erased).
    Folder* folderFound = nullptr;
    std::string folderFoundPath;
    // Moves on whenever the memory erases, clears or moves what it holds.
    uint64_t memoEpoch = 0;
    MemoHandle<RememberedSeek> answered; // the remembered seek of the read in progress
    MemoHandle<RecentRow> kept; // the row the read in progress found and kept
    const TableLayout* layout = nullptr; // the table of the read in progress
    bool unchanged = false; // its buffer already held the row read
    // Per table, the buffer bytes that neither a read nor its hook write
    // (OctetsLaissesParLecture).
    std::unordered_map<const TableLayout*, std::vector<size_t>> leftAlone;
    std::vector<hf::Row> spares; // rows no longer kept: reads fill their storage again
    uint64_t writeSerial = 0; // moves on at each write, creation and rollback
    // Moves on at each write the read-only filter skipped that would have
    // changed the file (hfEcrituresRefuseesLectureSeule).
    uint64_t readOnlyRefusals = 0;
    // The last write failure, and the first failure of each live
    // EchecsEcritureHF (while one lives, failures are kept, not shown).
    std::optional<EchecEcritureHF> lastFailure;
    std::vector<std::optional<EchecEcritureHF>*> silenced;
    std::vector<PrivateCopies> privateCopies; // of the live CopiesPriveesHF, oldest first
};

// The engine of this process (one thread).
Engine& engine();

// ---- facade (HF.cpp)
void showError(const std::string& message);
// "dossier de données « <dossier> »": how the messages name a data folder.
std::string dossierCite(const std::string& dossier);
// Whether the store's cause of a failure is a want of room, and what a
// message of it ends with: what to do ("" for any other cause).
bool sansPlace(const std::string& detail);
std::string conseilSansPlace(const std::string& detail);
// The current folder, opened on first use; null (error shown once) when it
// cannot be opened.
Folder* currentFolder();
// After a commit or an opening of `folder` (path `dossier`): says once,
// until the log is folded, that the database file needs its write-ahead log.
void noteLogKept(Folder& folder, const std::string& dossier);
std::string nativeFolder(const std::string& path);
std::string physicalName(const TableLayout& t);
const hf::TableSpec& tableSpec(const TableLayout& t, const std::string& physical);
Cursor& cursorOf(const TableLayout& t);
void setPosition(Cursor& c, const hf::Row& row);

// ---- read memory (HF_memoire.cpp)
// A row no longer kept, for a later read to fill again.
void giveBack(hf::Row&& row);
// The remembered reads of a table of the current folder: null when none yet;
// memoTable makes the entry.
TableReads* memoOf(const std::string& physical);
TableReads& memoTable(const std::string& physical);
// Forgets the remembered reads of one table of the current folder (all of
// them when `physical` is null).
void forgetMemo(const std::string* physical);
// The same for a creation, a rollback or the end of the memory.
void forgetReads(const std::string* physical);
// Forgets the remembered reads of a table of `folder`.
void forgetTableOf(const std::string& folder, const std::string& physical);
// Before a write of record `number` (0 for a new one).
void forgetWrite(const std::string& physical, int64_t number);
// The row the memory holds of record `number`: the file's row as last read
// or written (a change writes only the columns that differ from it); null
// when it holds none (the whole row is written). Valid until the memory
// changes.
const hf::Row* heldRow(const std::string& physical, int64_t number);
// A seek, answered from memory when `remembered` is set: `found` is then the
// remembered row, else `row`.
hf::Outcome seekRemembered(hf::TableStore& store, TableReads* remembered, const hf::TableSpec& schema, int key,
                           const std::string& value, hf::Row& row, const hf::Row*& found);
// A row a read other than a remembered seek found. `row` is left holding the
// row forgotten to make room, if any.
RecentRow& remember(TableReads& memo, hf::Row& row);
// Outside a unit of work: forgets the folder's remembered reads when another
// connection has committed to its database since the last look.
void followOtherProcesses(Folder& folder);
// After this process's own commit to the folder: the version it moved to is
// not another connection's.
void ownChangesSeen(Folder& folder);
// The row a read fills: the storage of a row given up, so that its texts
// are copied into place instead of allocated again. Given back at the end of
// the read unless kept.
struct SpareRow {
    hf::Row row;
    SpareRow();
    ~SpareRow();
    SpareRow(const SpareRow&) = delete;
    SpareRow& operator=(const SpareRow&) = delete;
};
// The bytes of the buffer of `t` that a read leaves as they were.
const std::vector<size_t>& leftAloneByRead(const TableLayout& t);

// ---- private copies (HF_copies.cpp)
// The private copies that take the writes to `physical` in the current
// folder, null when none.
const PrivateCopies* privateCopiesOf(const std::string& physical);

// ---- unit of work (HF_unite.cpp)
// Notes a write of the physical table in the folder: of the columns
// `changed` marks (the values in schema order, then the keys, as
// updateColumns takes them), of whole records when null.
void noteWrite(Folder& folder, const std::string& physical, const std::vector<bool>* changed, size_t columns);
// Inside a unit, the folder's database joins it before its first change.
// False, with `error`, also when the folder had joined it and its storage
// has since rolled it back on its own (an I/O error): its writes so far are
// gone, and a new transaction would land the rest alone.
bool joinUnit(Folder& folder, std::string& error);
// A read of the physical table that failed for `cause` inside a unit: the
// unit is rolled back and fails (its later writes refused, its end false),
// said once. The storage may have rolled its writes back already (a want of
// room met while making room in memory for the read), and what it would
// write next may rest on the row not read.
void unitReadFailed(const std::string& physical, const std::string& cause);
enum class WriteKind { Add,
                       Change,
                       Delete };
void write(const std::string& table, WriteKind kind);
// The fields `fields` of the table's buffer written into record `number`
// (see HModifieRubriques).
void writeFields(const std::string& table, int64_t number, const std::vector<int>& fields);

} // namespace hfengine
