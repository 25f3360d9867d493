#include "services/tables/HF_p.h"

#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HFKeys.h"
#include "services/tables/TraiteEnreg.h"

#include <algorithm>
#include <cstring>

namespace hfengine {

constexpr size_t kSpareRows = 128;

// A row no longer kept, for a later read to fill again.
void giveBack(hf::Row&& row)
{
    std::vector<hf::Row>& spares = engine().spares;
    if (spares.size() < kSpareRows && !row.values.empty())
        spares.push_back(std::move(row));
}

constexpr size_t kMemoRows = 64; // seeks remembered per table
constexpr size_t kRecentRows = 32; // rows of other reads remembered per table

// The remembered reads of a table of the current folder (null: none yet).
TableReads* memoOf(const std::string& physical)
{
    Engine& e = engine();
    for (const Engine::MemoFound& f : e.memoFound)
        if (TableReads* reads = f.reads.get(e.memoEpoch); reads && f.physical == physical && f.folder == e.folder)
            return reads;
    const auto it = e.memo.find(MemoKeyLess::Key(e.folder, physical));
    if (it == e.memo.end())
        return nullptr;
    Engine::MemoFound& f = e.memoFound[e.memoNext++ % e.memoFound.size()];
    f.folder = e.folder;
    f.physical = physical;
    f.reads = {&it->second, e.memoEpoch};
    return &it->second;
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
    ++e.memoEpoch;
    if (!physical)
        e.memo.clear();
    else if (const auto it = e.memo.find(MemoKeyLess::Key(e.folder, *physical)); it != e.memo.end())
        e.memo.erase(it);
}

void forgetReads(const std::string* physical)
{
    forgetMemo(physical);
}

void forgetTableOf(const std::string& folder, const std::string& physical)
{
    Engine& e = engine();
    ++e.memoEpoch;
    if (const auto it = e.memo.find(MemoKeyLess::Key(folder, physical)); it != e.memo.end())
        e.memo.erase(it);
}

// Before a write of record `number` (0 for a new one): the table's seeks
// are forgotten (rows may move in key order) and so is that record; the other
// rows remembered are still the file's.
void forgetWrite(const std::string& physical, int64_t number)
{
    Engine& e = engine();
    TableReads* memo = memoOf(physical);
    if (!memo)
        return;
    ++e.memoEpoch;
    memo->seeks.clear();
    memo->absent = false;
    std::erase_if(memo->recent, [&](const RecentRow& r) { return r.row.number == number; });
}

const hf::Row* heldRow(const std::string& physical, int64_t number)
{
    const TableReads* memo = memoOf(physical);
    if (!memo)
        return nullptr;
    for (const auto& [sought, r] : memo->seeks)
        if (r.outcome == hf::Outcome::Found && r.row.number == number)
            return &r.row;
    for (auto r = memo->recent.rbegin(); r != memo->recent.rend(); ++r)
        if (r->row.number == number)
            return &r->row;
    return nullptr;
}

// A seek, answered from memory while a MemoLecturesHF lives: `found` is
// then the remembered row, else `row`.
hf::Outcome seekRemembered(hf::TableStore& store, TableReads* remembered, const hf::TableSpec& schema, int key,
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
            e.answered = {&it->second, e.memoEpoch};
            return r.outcome;
        }
    }
    // Recent reads are the ones read again: a bounded memory.
    if (reads.size() >= kMemoRows) {
        for (auto& [sought, r] : reads)
            giveBack(std::move(r.row));
        ++e.memoEpoch;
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
        ++e.memoEpoch;
        memo.recent.erase(std::next(recent).base());
        found = &place.row;
        e.answered = {&place, e.memoEpoch};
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
        e.answered = {&place, e.memoEpoch};
    }
    return outcome;
}

// A row a read other than a remembered seek found, while a MemoLecturesHF
// lives. `row` is left holding the row forgotten to make room, if any.
RecentRow& remember(TableReads& memo, hf::Row& row)
{
    std::vector<RecentRow>& recent = memo.recent;
    // The rows move (a new one may move the vector, the oldest makes room).
    ++engine().memoEpoch;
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

SpareRow::SpareRow()
{
    std::vector<hf::Row>& spares = engine().spares;
    if (!spares.empty()) {
        row = std::move(spares.back());
        spares.pop_back();
    }
}

SpareRow::~SpareRow()
{
    giveBack(std::move(row));
}

void ownChangesSeen(Folder& folder)
{
    if (folder.store && folder.versionSeen)
        folder.dataVersion = folder.store->dataVersion();
}

const std::vector<size_t>& leftAloneByRead(const TableLayout& t)
{
    auto& known = engine().leftAlone;
    auto it = known.find(&t);
    if (it == known.end())
        it = known.emplace(&t, OctetsLaissesParLecture(t)).first;
    return it->second;
}

// Outside a unit of work, another connection may have committed since the
// memory last looked: what it holds of this folder is forgotten then, and the
// open walks end (they would read their snapshot). Inside a unit the memory
// stands as it is (its reads see the unit's writes).
void followOtherProcesses(Folder& folder)
{
    Engine& e = engine();
    if (e.unitDepth > 0 || !folder.store)
        return;
    const uint64_t version = folder.store->dataVersion();
    const bool changed = folder.versionSeen && version != folder.dataVersion;
    folder.dataVersion = version;
    folder.versionSeen = true;
    if (!changed)
        return;
    folder.store->releaseReads();
    ++e.memoEpoch;
    for (auto it = e.memo.begin(); it != e.memo.end();)
        it = it->first.first == e.folder ? e.memo.erase(it) : std::next(it);
}

} // namespace hfengine

using namespace hfengine;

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
