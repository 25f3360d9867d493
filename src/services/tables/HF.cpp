#include "services/tables/HF.h"

#include "platform/hf/RecordLocks.h"
#include "platform/hf/TableStore.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/WinDev.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HFKeys.h"
#include "services/tables/TraiteEnreg.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

int32_t ContexteHF = 0;
// LectureSeule is defined with the dossier context (ContexteDossier.cpp).

namespace {

namespace hf = platform::hf;

// One data folder: its database and its record locks. Both stay open for the
// whole run, so a lock taken there outlives a change of folder.
struct Folder {
    std::unique_ptr<hf::TableStore> store;
    std::unique_ptr<hf::RecordLocks> locks;
    std::string openError;
    bool errorShown = false;
    std::set<std::pair<std::string, int64_t>> held; // physical table, record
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

struct LeftAlone {
    bool rowAlone = false; // every byte written depends on the row alone
    std::vector<size_t> bytes; // bytes neither the unpacking nor the hook write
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
    std::vector<std::string> unitFolders;
    bool unitCancelled = false; // an inner HTransactionAnnule: the end rolls back
    bool unitFailed = false; // a write failed: already rolled back, later writes refused
    // Keyed reads remembered while a MemoLecturesHF lives: by folder and
    // physical table, then by key index and the folded value sought.
    int memoDepth = 0;
    std::map<std::pair<std::string, std::string>, TableReads, MemoKeyLess> memo;
    // Times the memory forgot every table, and each table (HFVersionTable).
    uint64_t versionToutes = 0;
    std::map<std::pair<std::string, std::string>, uint64_t, MemoKeyLess> versions;
    // The entries of `memo` found last, by folder and physical table: the
    // same few tables are read again and again.
    struct MemoFound {
        std::string folder;
        std::string physical;
        TableReads* reads = nullptr;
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
    // The current folder's entry, found last for that path.
    Folder* folderFound = nullptr;
    std::string folderFoundPath;
    RememberedSeek* answered = nullptr; // the remembered seek of the read in progress
    RecentRow* kept = nullptr; // the row the read in progress found and kept
    const TableLayout* layout = nullptr; // the table of the read in progress
    bool unchanged = false; // its buffer already held the row read
    // Per table, whether a read of a row and its hook write bytes that
    // depend on the row alone, and the bytes they leave as they were.
    std::unordered_map<const TableLayout*, LeftAlone> leftAlone;
    std::vector<hf::Row> spares; // rows no longer kept: reads fill their storage again
};

Engine& engine()
{
    static Engine e;
    return e;
}

constexpr size_t kSpareRows = 128;

// A row no longer kept, for a later read to fill again.
void giveBack(hf::Row&& row)
{
    std::vector<hf::Row>& spares = engine().spares;
    if (spares.size() < kSpareRows && !row.values.empty())
        spares.push_back(std::move(row));
}

// A data folder written the Windows way ("..\DONNEES\") as a native path.
std::string nativeFolder(const std::string& path)
{
    std::string folder = nativePath(path).string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The text as the storage receives it: at most 254 characters.
std::string runtimeText(const std::string& text)
{
    return NbCaracteres(text) >= 255 ? CoupeCaracteres(text, 254) : text;
}

// A value sought as the keys hold it: stored text, folded. An ASCII text
// shorter than the storage's cut is its own stored text, and folding raises
// its small letters alone.
std::string soughtKey(const std::string& value)
{
    if (value.size() >= 255 || !std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return foldKey(Utf8VersCp1252(runtimeText(value)));
    std::string folded(value);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

void showError(const std::string& message)
{
    ExecuteWinDev("ERREUR," + message);
}

Folder* currentFolder()
{
    Engine& e = engine();
    if (e.folder.empty())
        return nullptr;
    if (!e.folderFound || e.folderFoundPath != e.folder) {
        e.folderFound = &e.folders[e.folder];
        e.folderFoundPath = e.folder;
    }
    Folder& f = *e.folderFound;
    if (!f.store && f.openError.empty()) {
        const std::filesystem::path dir(e.folder);
        std::string error;
        f.store = hf::openSqliteStore(dir / HFFichierBase, e.sharedFolders.count(e.folder) > 0, error);
        if (!f.store)
            f.openError = "Le fichier de données " + (dir / HFFichierBase).string()
                + " ne peut pas être ouvert : " + error + ".";
        if (!f.locks)
            f.locks = std::make_unique<hf::RecordLocks>(dir / HFFichierVerrous);
    }
    if (!f.store) {
        if (!f.errorShown) {
            f.errorShown = true;
            showError(f.openError);
        }
        return nullptr;
    }
    return &f;
}

constexpr size_t kMemoRows = 64; // seeks remembered per table
constexpr size_t kRecentRows = 32; // rows of other reads remembered per table

// The remembered reads of a table of the current folder (null: none yet).
TableReads* memoOf(const std::string& physical)
{
    Engine& e = engine();
    for (const Engine::MemoFound& f : e.memoFound)
        if (f.reads && f.physical == physical && f.folder == e.folder)
            return f.reads;
    const auto it = e.memo.find(MemoKeyLess::Key(e.folder, physical));
    if (it == e.memo.end())
        return nullptr;
    Engine::MemoFound& f = e.memoFound[e.memoNext++ % e.memoFound.size()];
    f.folder = e.folder;
    f.physical = physical;
    f.reads = &it->second;
    return f.reads;
}

TableReads& memoTable(const std::string& physical)
{
    if (TableReads* memo = memoOf(physical))
        return *memo;
    Engine& e = engine();
    return e.memo.try_emplace({e.folder, physical}).first->second;
}

// Forgets the remembered reads of one table of the current folder (all of
// them when `physical` is null).
void forgetMemo(const std::string* physical)
{
    Engine& e = engine();
    e.answered = nullptr;
    for (Engine::MemoFound& f : e.memoFound)
        f.reads = nullptr;
    if (!physical)
        e.memo.clear();
    else if (const auto it = e.memo.find(MemoKeyLess::Key(e.folder, *physical)); it != e.memo.end())
        e.memo.erase(it);
}

// forgetMemo, and the tables forgotten change version.
void forgetReads(const std::string* physical)
{
    Engine& e = engine();
    if (physical)
        ++e.versions[{e.folder, *physical}];
    else
        ++e.versionToutes;
    forgetMemo(physical);
}

// Before a write of record `number` (0 for a new one): the table's seeks
// are forgotten (rows may move in key order) and so is that record; the other
// rows remembered are still the file's.
void forgetWrite(const std::string& physical, int64_t number)
{
    Engine& e = engine();
    e.answered = nullptr;
    ++e.versions[{e.folder, physical}];
    TableReads* memo = memoOf(physical);
    if (!memo)
        return;
    memo->seeks.clear();
    memo->absent = false;
    std::erase_if(memo->recent, [&](const RecentRow& r) { return r.row.number == number; });
}

// A seek, answered from memory while a MemoLecturesHF lives: `found` is
// then the remembered row, else `row`.
hf::Outcome seek(hf::TableStore& store, TableReads* remembered, const hf::TableSpec& schema, int key,
                 const std::string& value, hf::Row& row, const hf::Row*& found)
{
    Engine& e = engine();
    found = &row;
    if (!remembered)
        return store.seek(schema, key, value, row);
    TableReads& memo = *remembered;
    auto& reads = memo.seeks;
    // The nearest value sought at or before this one, with the same key.
    if (auto it = reads.upper_bound({key, value}); it != reads.begin()) {
        --it;
        RememberedSeek& r = it->second;
        if (it->first.first == key && (r.outcome == hf::Outcome::NotFound || value <= r.upTo)) {
            found = &r.row;
            e.answered = &it->second;
            return r.outcome;
        }
    }
    // Recent reads are the ones read again: a bounded memory.
    if (reads.size() >= kMemoRows) {
        for (auto& [sought, r] : reads)
            giveBack(std::move(r.row));
        reads.clear();
    }
    // A row a walk has just read, with that very key value: when the key's
    // index finds that row first, it is the answer.
    const auto recent = std::find_if(memo.recent.rbegin(), memo.recent.rend(), [&](const RecentRow& r) {
        return static_cast<size_t>(key) < r.row.keys.size() && r.row.keys[static_cast<size_t>(key)] == value;
    });
    if (int64_t number = 0; recent != memo.recent.rend()
        && store.seekNumber(schema, key, value, number) == hf::Outcome::Found && number == recent->row.number) {
        RememberedSeek& place = reads[{key, value}];
        place.outcome = hf::Outcome::Found;
        place.upTo = value;
        place.row = std::move(recent->row);
        place.image = std::move(recent->image);
        memo.recent.erase(std::next(recent).base());
        found = &place.row;
        e.answered = &place;
        return hf::Outcome::Found;
    }
    const hf::Outcome outcome = store.seek(schema, key, value, row);
    if (outcome != hf::Outcome::Failed) {
        RememberedSeek r;
        r.outcome = outcome;
        if (outcome == hf::Outcome::Found) {
            const std::string& cle = row.keys.at(static_cast<size_t>(key));
            // Keys compare as SQLite compares texts: bytes, then length.
            r.upTo = cle > value ? cle : value;
            r.row = std::move(row);
        }
        auto& place = reads[{key, value}];
        place = std::move(r);
        found = &place.row;
        e.answered = &place;
    }
    return outcome;
}

// A row a read other than a remembered seek found, while a MemoLecturesHF
// lives. `row` is left holding the row forgotten to make room, if any.
RecentRow& remember(TableReads& memo, hf::Row& row)
{
    std::vector<RecentRow>& recent = memo.recent;
    if (recent.size() < kRecentRows) {
        recent.push_back({std::move(row), {}});
        row = hf::Row();
        return recent.back();
    }
    std::rotate(recent.begin(), recent.begin() + 1, recent.end());
    std::swap(recent.back().row, row);
    recent.back().image.clear();
    return recent.back();
}

// The row a read fills: the storage of a row given up, so that its texts
// are copied into place instead of allocated again. Given back at the end of
// the read unless kept.
struct SpareRow {
    hf::Row row;
    SpareRow()
    {
        std::vector<hf::Row>& spares = engine().spares;
        if (!spares.empty()) {
            row = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~SpareRow() { giveBack(std::move(row)); }
    SpareRow(const SpareRow&) = delete;
    SpareRow& operator=(const SpareRow&) = delete;
};

std::string physicalName(const TableLayout& t)
{
    const auto it = engine().physicalNames.find(t.name);
    return it == engine().physicalNames.end() ? t.name : it->second;
}

const hf::TableSpec& tableSpec(const TableLayout& t, const std::string& physical)
{
    auto& specs = engine().specs;
    auto it = specs.find(physical);
    if (it == specs.end())
        it = specs.emplace(physical, buildTableSpec(t, physical)).first;
    return it->second;
}

Cursor& cursorOf(const TableLayout& t)
{
    return engine().cursors[t.name];
}

void setPosition(Cursor& c, const hf::Row& row)
{
    c.positioned = true;
    c.atEnd = false;
    c.current = true;
    c.number = row.number;
    c.keys = row.keys;
}

void setOut(Cursor& c)
{
    c.positioned = true;
    c.atEnd = true;
    c.current = false;
}

// Reports a failed read once per folder; the read finds nothing.
void readFailed(Folder& f)
{
    if (!f.errorShown) {
        f.errorShown = true;
        showError("Lecture impossible dans le dossier " + engine().folder + " : " + f.store->readError() + ".");
    }
}

struct Target {
    const TableLayout* layout = nullptr;
    Folder* folder = nullptr;
    const hf::TableSpec* schema = nullptr;
    std::string physical;
    TableReads* memo = nullptr; // while a MemoLecturesHF lives
};

// The table behind a logical name, ready for reading (false: nothing to read).
bool readTarget(const std::string& table, Target& target, bool lock)
{
    target.layout = findTableLayout(table);
    if (!target.layout)
        return false;
    target.folder = currentFolder();
    if (!target.folder)
        return false;
    Engine& e = engine();
    const Engine::LayoutFound* found = nullptr;
    for (const Engine::LayoutFound& f : e.layoutFound)
        if (f.layout == target.layout) {
            found = &f;
            break;
        }
    if (!found) {
        Engine::LayoutFound& f = e.layoutFound[e.layoutNext++ % e.layoutFound.size()];
        f.layout = target.layout;
        f.physical = physicalName(*target.layout);
        f.schema = &tableSpec(*target.layout, f.physical);
        found = &f;
    }
    target.physical = found->physical;
    target.schema = found->schema;
    // A locked read sees the file as it is now.
    if (e.memoDepth > 0 && !lock) {
        target.memo = &memoTable(target.physical);
        // A table found missing stays missing for the memory's reads.
        if (target.memo->absent)
            return false;
    }
    std::string error;
    if (target.folder->store->prepareTable(*target.schema, false, error))
        return true;
    if (target.memo && error == hf::kTableAbsente)
        target.memo->absent = true;
    return false;
}

int keyIndex(const TableLayout& t, const std::string& key)
{
    const SearchKey* k = t.searchKey(key);
    if (!k)
        return -1;
    return static_cast<int>(k - t.searchKeys.data());
}

enum class ReadKind { Seek,
                      First,
                      Last,
                      Next,
                      Number };

// One read; fills the buffer and the cursor when a record is found.
// `lock`: take the record's lock first; held elsewhere sets HDejaBloque and
// leaves the buffer as it was.
void read(const std::string& table, ReadKind kind, const std::string& key, const std::string& value,
          int64_t number, bool lock)
{
    Engine& e = engine();
    e.enDehors = true;
    e.dejaBloque = false;
    e.numEnr = 0;
    e.answered = nullptr;
    e.kept = nullptr;
    e.layout = nullptr;
    e.unchanged = false;
    Target t;
    const bool reachable = readTarget(table, t, lock);
    Cursor* cursor = t.layout ? &cursorOf(*t.layout) : nullptr;
    const int k = t.layout ? keyIndex(*t.layout, key) : -1;
    if (!reachable || (kind != ReadKind::Number && k < 0)) {
        if (cursor)
            setOut(*cursor);
        return;
    }
    SpareRow spare;
    hf::Row& lu = spare.row;
    const hf::Row* found = &lu;
    hf::Outcome outcome = hf::Outcome::NotFound;
    const std::vector<uint8_t>* image = nullptr; // the buffer as a read of the row found left it
    hf::TableStore& store = *t.folder->store;
    if (lock)
        store.releaseReads(); // a locked read sees the latest rows, not an open walk's snapshot
    switch (kind) {
    case ReadKind::Seek:
        if (lock)
            outcome = store.seek(*t.schema, k, soughtKey(value), lu);
        else
            outcome = seek(store, t.memo, *t.schema, k, soughtKey(value), lu, found);
        break;
    case ReadKind::First: outcome = store.first(*t.schema, k, lu); break;
    case ReadKind::Last: outcome = store.last(*t.schema, k, lu); break;
    case ReadKind::Number:
        if (t.memo) {
            // A row just read otherwise.
            const auto& recent = t.memo->recent;
            const auto r = std::find_if(recent.rbegin(), recent.rend(), [&](const RecentRow& x) { return x.row.number == number; });
            if (r != recent.rend()) {
                found = &r->row;
                image = &r->image;
                outcome = hf::Outcome::Found;
                break;
            }
            // A row a remembered seek found.
            const auto& seeks = t.memo->seeks;
            const auto s = std::find_if(seeks.begin(), seeks.end(), [&](const auto& x) {
                return x.second.outcome == hf::Outcome::Found && x.second.row.number == number;
            });
            if (s != seeks.end()) {
                found = &s->second.row;
                image = &s->second.image;
                outcome = hf::Outcome::Found;
                break;
            }
        }
        outcome = store.byNumber(*t.schema, number, lu);
        break;
    case ReadKind::Next:
        if (cursor->positioned && cursor->atEnd)
            break; // past the end, HLitSuivant stays out
        if (!cursor->positioned || cursor->keys.size() <= static_cast<size_t>(k))
            outcome = store.first(*t.schema, k, lu);
        else
            outcome = store.next(*t.schema, k, cursor->keys[static_cast<size_t>(k)], cursor->number, lu);
        break;
    }
    if (outcome == hf::Outcome::Failed)
        readFailed(*t.folder);
    if (outcome != hf::Outcome::Found) {
        setOut(*cursor);
        return;
    }
    const hf::Row& row = *found;
    if (lock && !t.folder->locks->tryLock(t.physical, row.number)) {
        e.answered = nullptr;
        e.enDehors = false;
        e.dejaBloque = true;
        cursor->current = false; // a change must not fall on the record read before
        return;
    }
    if (lock)
        t.folder->held.emplace(t.physical, row.number);
    RecordBuffer& buffer = *recordBuffer(t.layout->name);
    if (e.answered)
        image = &e.answered->image;
    if (image && image->size() == buffer.size()) {
        // The buffer as a read of this row left it: unpacking and the hook
        // would give these bytes again when they depend on the row alone.
        if (std::equal(image->begin(), image->end(), buffer.data())) {
            e.unchanged = true;
        } else if (const auto known = e.leftAlone.find(t.layout); known != e.leftAlone.end() && known->second.rowAlone) {
            // The bytes a read leaves alone stay as the buffer holds them.
            uint8_t* bytes = buffer.data();
            thread_local std::vector<uint8_t> kept;
            kept.clear();
            for (const size_t i : known->second.bytes)
                kept.push_back(bytes[i]);
            std::copy(image->begin(), image->end(), bytes);
            for (size_t k = 0; k < kept.size(); ++k)
                bytes[known->second.bytes[k]] = kept[k];
            e.unchanged = true;
        }
    }
    if (!e.unchanged)
        unpackRow(*t.layout, row, buffer);
    setPosition(*cursor, row);
    e.enDehors = false;
    e.numEnr = row.number;
    e.layout = t.layout;
    if (t.memo && !lock && found == &lu)
        e.kept = &remember(*t.memo, lu);
}

// Whether the buffer of `t`, after a row is read into it and the hook has
// run, holds bytes that depend on that row alone, apart from bytes that
// neither writes (the reserved byte): found once per table by reading `row`
// again into the buffer filled three ways; the buffer ends as it was.
bool rowAlone(const TableLayout& t, const std::string& table, const hf::Row& row, RecordBuffer& buffer)
{
    Engine& e = engine();
    if (const auto known = e.leftAlone.find(&t); known != e.leftAlone.end())
        return known->second.rowAlone;
    const std::vector<uint8_t> read = buffer.save();
    const size_t n = read.size();
    std::vector<std::vector<uint8_t>> results;
    const auto fill = [](size_t way, size_t i) {
        return static_cast<uint8_t>(way == 0 ? 0x00 : way == 1 ? 0xFF
                                                               : (i * 131 + 7) % 251);
    };
    for (size_t way = 0; way < 3; ++way) {
        for (size_t i = 0; i < n; ++i)
            buffer.data()[i] = fill(way, i);
        unpackRow(t, row, buffer);
        TraiteEnreg(table, "HLitRecherche", false);
        results.push_back(buffer.save());
    }
    buffer.restore(read);
    LeftAlone found;
    found.rowAlone = true;
    for (size_t i = 0; i < n && found.rowAlone; ++i) {
        if (results[0][i] == results[1][i] && results[0][i] == results[2][i])
            continue;
        // A byte that differs must be one left as it was, in all three.
        for (size_t way = 0; way < 3; ++way)
            found.rowAlone = found.rowAlone && results[way][i] == fill(way, i);
        found.bytes.push_back(i);
    }
    if (!found.rowAlone)
        found.bytes.clear();
    return e.leftAlone.emplace(&t, std::move(found)).first->second.rowAlone;
}

void readWithHook(const std::string& table, const char* operation, ReadKind kind, const std::string& key,
                  const std::string& value, int64_t number, bool lock)
{
    read(table, kind, key, value, number, lock);
    Engine& e = engine();
    // A buffer that already held the row read stays as the hook left it.
    if (!e.unchanged) {
        TraiteEnreg(table, operation, e.enDehors);
        if (!e.enDehors)
            if (RecordBuffer* b = recordBuffer(table)) {
                if (e.answered)
                    e.answered->image = b->save();
                const hf::Row* row = e.answered ? &e.answered->row : e.kept ? &e.kept->row
                                                                            : nullptr;
                // A row kept for later reads keeps the bytes it gave.
                if (row && e.layout && rowAlone(*e.layout, table, *row, *b) && e.kept)
                    e.kept->image.assign(b->data(), b->data() + b->size());
            }
    }
    e.answered = nullptr;
    e.kept = nullptr;
    e.layout = nullptr;
    e.unchanged = false;
}

bool writableWhileReadOnly(const std::string& table)
{
    const std::string name = normaliseTableName(table);
    return name == "INTERFA" || name == "CLIPART" || name == "DOSSIER" || name == "DOSENT";
}

// Rolls back every folder of the unit. The records read or added in it may
// be gone: a change or delete needs a new read.
void rollbackUnit()
{
    Engine& e = engine();
    if (e.unitDepth == 0)
        e.unitFailed = e.unitCancelled = false;
    for (const std::string& path : e.unitFolders) {
        const auto it = e.folders.find(path);
        if (it != e.folders.end() && it->second.store)
            it->second.store->rollback();
    }
    e.unitFolders.clear();
    forgetReads(nullptr);
    for (auto& [name, cursor] : e.cursors)
        cursor.current = false;
}

void writeFailed(const std::string& table, const std::string& what, const std::string& detail)
{
    Engine& e = engine();
    e.writeStatus = HFWriteStatus::Failed;
    e.lastError = what + " dans la table " + normaliseTableName(table) + (detail.empty() ? "" : " : " + detail) + ".";
    if (e.unitDepth > 0 && !e.unitFailed) {
        rollbackUnit();
        e.unitFailed = true;
        e.lastError += " Toutes les modifications de l'opération en cours sont annulées.";
    }
    showError(e.lastError);
}

// Inside a unit, the folder's database joins it before its first change.
bool joinUnit(Folder& folder, std::string& error)
{
    Engine& e = engine();
    if (e.unitDepth == 0 || folder.store->inTransaction())
        return true;
    if (!folder.store->begin(error))
        return false;
    e.unitFolders.push_back(e.folder);
    return true;
}

enum class WriteKind { Add,
                       Change,
                       Delete };

void write(const std::string& table, WriteKind kind)
{
    Engine& e = engine();
    e.lastError.clear();
    e.writeStatus = HFWriteStatus::Done;
    e.dejaBloque = false;
    if (LectureSeule && !writableWhileReadOnly(table)) {
        e.writeStatus = HFWriteStatus::SkippedReadOnly;
        return;
    }
    const char* what = kind == WriteKind::Add ? "Impossible d'ajouter l'enregistrement"
        : kind == WriteKind::Change           ? "Impossible de modifier l'enregistrement"
                                              : "Impossible de supprimer l'enregistrement";
    const TableLayout* layout = findTableLayout(table);
    if (!layout) {
        writeFailed(table, what, "table inconnue");
        return;
    }
    Cursor& cursor = cursorOf(*layout);
    if (kind != WriteKind::Add && !cursor.current) {
        e.writeStatus = HFWriteStatus::NoCurrentRecord;
        return;
    }
    if (e.folder.empty()) {
        writeFailed(table, what, "aucun dossier de données n'est choisi");
        return;
    }
    Folder* folder = currentFolder();
    if (!folder) {
        writeFailed(table, what, e.folders[e.folder].openError);
        return;
    }
    if (e.unitDepth > 0 && e.unitFailed) {
        // Refused quietly: the failure that cancelled the unit was shown.
        e.writeStatus = HFWriteStatus::Failed;
        e.lastError = std::string(what) + " dans la table " + normaliseTableName(table)
            + " : l'opération en cours a été annulée.";
        return;
    }
    const std::string physical = physicalName(*layout);
    const hf::TableSpec& schema = tableSpec(*layout, physical);
    std::string error;
    forgetWrite(physical, kind == WriteKind::Add ? 0 : cursor.number);
    if (!joinUnit(*folder, error) || !folder->store->prepareTable(schema, true, error)) {
        writeFailed(table, what, error);
        return;
    }
    hf::Row row;
    bool ok = false;
    if (kind == WriteKind::Delete) {
        ok = folder->store->remove(schema, cursor.number, error);
        if (ok)
            cursor.current = false; // the walk goes on from its key position
    } else {
        packRow(*layout, *recordBuffer(layout->name), row);
        if (kind == WriteKind::Add) {
            ok = folder->store->insert(schema, row, row.number, error);
        } else {
            row.number = cursor.number;
            ok = folder->store->update(schema, row, error);
        }
        if (ok)
            setPosition(cursor, row);
    }
    if (!ok) {
        writeFailed(table, what, error);
        return;
    }
    e.enDehors = false;
    e.numEnr = row.number ? row.number : cursor.number;
    // The row written is the row the file now holds.
    if (e.memoDepth > 0 && kind != WriteKind::Delete) {
        remember(memoTable(physical), row);
        giveBack(std::move(row));
    }
}

void releaseLocks(Folder& f, const std::string* physical)
{
    for (auto it = f.held.begin(); it != f.held.end();) {
        // The station lock lasts as long as the process.
        const bool station = it->first == "REPFIC" && it->second == 1;
        if (!station && (!physical || it->first == *physical)) {
            f.locks->unlock(it->first, it->second);
            it = f.held.erase(it);
        } else {
            ++it;
        }
    }
}

// HCreation (`anew`: emptied, numbers from 1) and HCreationSiInexistant.
void createTable(const std::string& table, bool anew)
{
    const TableLayout* layout = findTableLayout(table);
    Folder* f = layout ? currentFolder() : nullptr;
    if (!f)
        return;
    const std::string physical = physicalName(*layout);
    const hf::TableSpec& schema = tableSpec(*layout, physical);
    std::string error;
    forgetReads(&physical);
    const bool ok = joinUnit(*f, error)
        && (anew ? f->store->recreateTable(schema, error) : f->store->prepareTable(schema, true, error));
    if (!ok)
        showError("Impossible de créer la table " + physical + " : " + error + ".");
    if (anew)
        engine().cursors.erase(layout->name);
}

} // namespace

bool InitContexteHF()
{
    ContexteHF = 1;
    DecritFichiers();
    ExecuteWinDev("HFCTX");
    // The window side works on this process's tables: sharing cannot fail once
    // every table is described.
    if (catalogueTables().size() != 103) {
        ExecuteWinDev("Erreur,Erreur d'initialisation du contexte HF");
        return false;
    }
    if (HOuvreAnalyse("..\\HSF\\dedeve.wdd", "", "", "", "") == 0) {
        ExecuteWinDev("Erreur,Erreur d'ouverture de l'analyse");
        return false;
    }
    return true;
}

void DecritFichiers()
{
    // The descriptions are the catalogue; building it ties every buffer to its layout.
    for (const TableLayout& t : catalogueTables())
        recordBuffer(t.name)->layout();
}

void HLitRecherche(const std::string& table, const std::string& cle, const std::string& valeur)
{
    readWithHook(table, "HLITRECHERCHE", ReadKind::Seek, cle, valeur, 0, false);
}

void HLitRechercheBloque(const std::string& table, const std::string& cle, const std::string& valeur)
{
    readWithHook(table, "HLITRECHERCHEBLOQUE", ReadKind::Seek, cle, valeur, 0, true);
}

void HLitPremier(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITPREMIER", ReadKind::First, cle, {}, 0, false);
}

void HLitDernier(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITDERNIER", ReadKind::Last, cle, {}, 0, false);
}

void HLitSuivant(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITSUIVANT", ReadKind::Next, cle, {}, 0, false);
}

void HLit(const std::string& table, int32_t numero)
{
    readWithHook(table, "HLIT", ReadKind::Number, {}, {}, numero, false);
}

void HLitBloque(const std::string& table, int32_t numero)
{
    read(table, ReadKind::Number, {}, {}, numero, true);
}

void HAjoute(const std::string& table)
{
    TraiteEnreg(table, "HAJOUTE", HEnDehors());
    write(table, WriteKind::Add);
    TraiteEnreg(table, "HAJOUTE", HEnDehors());
}

void HModifie(const std::string& table)
{
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
    write(table, WriteKind::Change);
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
}

void HSupprime(const std::string& table)
{
    write(table, WriteKind::Delete);
    TraiteEnreg(table, "HSUPPRIME", HEnDehors());
}

void HRaz(const std::string& table)
{
    if (RecordBuffer* b = recordBuffer(table))
        b->clear();
}

void HFerme(const std::string& table)
{
    Engine& e = engine();
    const std::string name = normaliseTableName(table);
    for (auto& [path, f] : e.folders)
        if (f.store)
            f.store->releaseReads();
    if (name.empty()) {
        e.cursors.clear();
        for (auto& [path, f] : e.folders)
            if (f.locks)
                releaseLocks(f, nullptr);
        return;
    }
    const TableLayout* layout = findTableLayout(name);
    if (!layout)
        return;
    e.cursors.erase(layout->name);
    const std::string physical = physicalName(*layout);
    for (auto& [path, f] : e.folders)
        if (f.locks)
            releaseLocks(f, &physical);
}

void HCreation(const std::string& table)
{
    createTable(table, true);
}

void HCreationSiInexistant(const std::string& table)
{
    createTable(table, false);
}

void HSubstRep(const std::string& /*ancien*/, const std::string& nouveau)
{
    Engine& e = engine();
    const std::string folder = nouveau == "?" ? std::string() : nativeFolder(nouveau);
    if (folder != e.folder) {
        e.cursors.clear();
        ++e.versionToutes;
    }
    e.folder = folder;
    // A folder that could not be opened is tried again when chosen again.
    if (!folder.empty()) {
        Folder& f = e.folders[folder];
        if (!f.store) {
            f.openError.clear();
            f.errorShown = false;
        }
    }
}

void HSubstNom(const std::string& logique, const std::string& physique)
{
    const TableLayout* layout = findTableLayout(logique);
    if (!layout)
        return;
    // Only the table's own file or its user copy: the name becomes an SQL table name.
    const std::string physical = normaliseTableName(physique);
    if (physical != layout->name && physical != layout->name + "_U")
        return;
    Engine& e = engine();
    forgetMemo(nullptr);
    // Only this table reads other rows now.
    ++e.versions[{e.folder, physicalName(*layout)}];
    ++e.versions[{e.folder, physical}];
    if (physical == layout->name)
        e.physicalNames.erase(layout->name);
    else
        e.physicalNames[layout->name] = physical;
    for (Engine::LayoutFound& f : e.layoutFound)
        f.layout = nullptr;
    e.cursors.erase(layout->name);
}

int32_t HOuvreAnalyse(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&)
{
    // The catalogue stands for the analysis: every table described, buffers sized.
    for (const TableLayout& t : catalogueTables()) {
        const RecordBuffer* b = recordBuffer(t.name);
        if (!b || static_cast<int>(b->size()) != t.bufferBytes)
            return 0;
    }
    return 1;
}

void HSecurite(int16_t) { }
void HSetErrIgnore(bool) { }
void HGereDoublonNon() { }
void HGereTrsNon() { }
void HGereJnlNon() { }

bool HEnDehors()
{
    return engine().enDehors;
}

bool HDejaBloque()
{
    return engine().dejaBloque;
}

int32_t HNumEnr()
{
    return static_cast<int32_t>(engine().numEnr);
}

bool HTransactionDebut()
{
    Engine& e = engine();
    if (e.unitDepth++ == 0) {
        e.unitFolders.clear();
        e.unitCancelled = false;
        e.unitFailed = false;
    }
    return true;
}

bool HTransactionFin()
{
    Engine& e = engine();
    if (e.unitDepth == 0) {
        showError("Fin de transaction sans début de transaction : aucune modification n'est validée.");
        return false;
    }
    if (--e.unitDepth > 0)
        return !e.unitFailed;
    if (e.unitFailed || e.unitCancelled) {
        rollbackUnit();
        return false;
    }
    bool ok = true;
    for (const std::string& path : e.unitFolders) {
        Folder& f = e.folders[path];
        std::string error;
        if (f.store && !f.store->commit(error)) {
            // A folder that cannot commit has rolled back; the folders after
            // it roll back too.
            showError("Les modifications n'ont pas pu être enregistrées dans le dossier " + path + " : " + error
                      + ". Elles sont annulées.");
            ok = false;
            for (const std::string& other : e.unitFolders)
                if (Folder& o = e.folders[other]; o.store && o.store->inTransaction())
                    o.store->rollback();
            break;
        }
    }
    e.unitFolders.clear();
    e.unitFailed = e.unitCancelled = false;
    if (!ok) {
        forgetReads(nullptr);
        for (auto& [name, cursor] : e.cursors)
            cursor.current = false;
    }
    return ok;
}

bool HTransactionAnnule()
{
    Engine& e = engine();
    if (e.unitDepth == 0) {
        showError("Annulation de transaction sans début de transaction : rien n'est annulé.");
        return false;
    }
    e.unitCancelled = true;
    if (--e.unitDepth == 0)
        rollbackUnit();
    return true;
}

int hfTransactionProfondeur()
{
    return engine().unitDepth;
}

TransactionHF::TransactionHF()
{
    HTransactionDebut();
}

TransactionHF::~TransactionHF()
{
    if (ouverte_)
        HTransactionAnnule();
}

bool TransactionHF::valide()
{
    if (!ouverte_)
        return false;
    ouverte_ = false;
    return HTransactionFin();
}

void TransactionHF::annule()
{
    if (ouverte_)
        HTransactionAnnule();
    ouverte_ = false;
}

uint64_t HFVersionTable(const std::string& table)
{
    Engine& e = engine();
    const TableLayout* layout = findTableLayout(table);
    if (e.memoDepth == 0 || !layout)
        return 0;
    const auto it = e.versions.find(MemoKeyLess::Key(e.folder, physicalName(*layout)));
    return 1 + e.versionToutes + (it == e.versions.end() ? 0 : it->second);
}

MemoLecturesHF::MemoLecturesHF()
{
    ++engine().memoDepth;
}

MemoLecturesHF::~MemoLecturesHF()
{
    if (--engine().memoDepth == 0) {
        forgetReads(nullptr);
        engine().spares.clear();
    }
}

void HFTermineCTX()
{
    Engine& e = engine();
    // Closing the databases rolls back a unit left open.
    e.unitDepth = 0;
    e.unitFolders.clear();
    e.cursors.clear();
    forgetReads(nullptr);
    for (auto& [path, f] : e.folders)
        f.store.reset(); // locks stay with the process
    ContexteHF = 0;
}

HFWriteStatus hfLastWriteStatus()
{
    return engine().writeStatus;
}

const std::string& hfLastError()
{
    return engine().lastError;
}

std::string hfDataFolder()
{
    return engine().folder;
}

void hfSetSharedFolder(const std::string& folder)
{
    engine().sharedFolders.insert(nativeFolder(folder));
}
