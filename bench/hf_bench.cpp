// Throughput of the table wrappers against the same work done directly in
// SQLite on the same schema, measured in the same run (the reference). Goal:
// each operation at most 1.5 times the reference's time, as the valuation
// above it. Not a test: prints the processors, rows per second, the ratios
// and each goal's verdict; exit status 2 when one is not met (1, as for the
// other benchmarks, would be a failed check).
//
//   bench_hf_bench [rows] [folder]

#include "DossierBanc.h"

#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/HFKeys.h"
#include "services/tables/TraiteEnreg.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <sched.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Person {
    std::string person, company, name;
};

// Fixed seed, so each run with the same row count works on the same rows. Two draws are taken per
// row, person code then name, and adding one would shift the later rows. Companies cycle through
// 500 codes: row 1234 gives 1234 % 500 = 234, hence "01000234". Person codes are drawn from 100
// million values and may repeat.
std::vector<Person> people(int rows)
{
    std::mt19937 random(7);
    // A hex escape takes in the hex digits that follow it. "\xA8" stops here because 'v' is not
    // one; a name with a letter from a to f after the escape would need its literal split.
    const char* names[] = {"DUPONT", "Dupuis", "MARTIN", "Bernard", "Lef\xC3\xA8vre", "Moreau", "Girard", "Andr\xC3\xA9"};
    std::vector<Person> all;
    all.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        char person[16], company[16];
        std::snprintf(person, sizeof person, "P%08u", static_cast<unsigned>(random() % 100000000));
        std::snprintf(company, sizeof company, "01%06d", i % 500);
        all.push_back({person, company, std::string(names[random() % 8]) + " " + std::to_string(i)});
    }
    return all;
}

// Sets the shared CLISOC record for one person. The clear comes first so that nothing from an
// earlier row or read stays in the fields not set here. The packed rows and the layer's adds both
// go through it, which gives the two sides the same data.
void fill(const Person& p)
{
    CLISOC.clear();
    CLISOC.setText(1, p.person);
    CLISOC.setText(2, p.company);
    CLISOC.setText(53, p.name);
    CLISOC.setText(54, "Jean");
    CLISOC.setText(58, "12 rue des Lilas");
    CLISOC.setReal(12, 35000.5);
    CLISOC.setInteger(17, 3);
    CLISOC.setText(81, "E");
}

// Direct SQLite on the schema the layer uses, with the rows packed beforehand.
class Raw {
public:
    // Creates the table, then its indexes, then the statements, which SQLite can prepare only once
    // the table exists. Value columns come first and key columns after them, in schema order; bind
    // relies on this order.
    Raw(const std::filesystem::path& file, const platform::hf::TableSpec& schema)
        : spec_(schema)
    {
        sqlite3_open(file.c_str(), &db_);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = FULL");
        std::string ddl = "CREATE TABLE T (NUMENR INTEGER PRIMARY KEY AUTOINCREMENT", cols, marks, sets;
        // cols and marks begin with ", ": the SELECTs append cols as it is after NUMENR, while the
        // INSERT drops the two characters with substr(2). For columns A and B, marks is ", ?, ?"
        // and becomes "?, ?". sets is used from its start, so its first entry gets no comma.
        for (const auto& c : schema.columns) {
            ddl += ", \"" + c.name + "\" " + c.type;
            cols += ", \"" + c.name + "\"";
            marks += ", ?";
            sets += std::string(sets.empty() ? "" : ", ") + "\"" + c.name + "\" = ?";
        }
        for (const auto& k : schema.keyColumns) {
            ddl += ", \"" + k + "\" TEXT";
            cols += ", \"" + k + "\"";
            marks += ", ?";
            sets += ", \"" + k + "\" = ?";
        }
        exec(ddl + ")");
        // With NUMENR as second column, the index gives the order of the walks and seeks, equal
        // keys by record number, without a sort.
        for (const auto& k : schema.keyColumns)
            exec("CREATE INDEX \"I_" + k + "\" ON T (\"" + k + "\", NUMENR)");
        insert_ = prepare("INSERT INTO T (" + cols.substr(2) + ") VALUES (" + marks.substr(2) + ")");
        update_ = prepare("UPDATE T SET " + sets + " WHERE NUMENR = ?");
        remove_ = prepare("DELETE FROM T WHERE NUMENR = ?");
        // walk_[k] and seek_[k] belong to keyColumns[k]; callers pass that position as the key.
        for (const auto& k : schema.keyColumns) {
            walk_.push_back(prepare("SELECT NUMENR" + cols + " FROM T ORDER BY \"" + k + "\", NUMENR"));
            seek_.push_back(prepare("SELECT NUMENR" + cols + " FROM T WHERE \"" + k + "\" >= ? ORDER BY \"" + k + "\", NUMENR LIMIT 1"));
        }
    }
    ~Raw() { sqlite3_close_v2(db_); }

    // The update of two columns only, for the rows of later calls of update2.
    void prepareUpdate2(const std::string& a, const std::string& b)
    {
        update2_ = prepare("UPDATE T SET \"" + a + "\" = ?, \"" + b + "\" = ? WHERE NUMENR = ?");
    }
    // Needs prepareUpdate2 first, which sets the statement and decides which columns a and b go
    // to.
    void update2(double a, int64_t b, int64_t number)
    {
        sqlite3_bind_double(update2_, 1, a);
        sqlite3_bind_int64(update2_, 2, b);
        sqlite3_bind_int64(update2_, 3, number);
        stepDone(update2_);
    }

    // IMMEDIATE takes the write lock at once instead of at the first write. Until commit, the
    // statements in between share one transaction; outside of one, each write commits by itself.
    void begin() { exec("BEGIN IMMEDIATE"); }
    void commit() { exec("COMMIT"); }

    int64_t insert(const platform::hf::Row& row)
    {
        bind(insert_, row);
        stepDone(insert_);
        return sqlite3_last_insert_rowid(db_);
    }
    void update(const platform::hf::Row& row, int64_t number)
    {
        // bind returns the number of the last parameter it filled, so NUMENR takes the next one:
        // with 3 values and 2 keys the row fills 1 to 5 and the number goes to 6.
        const int n = bind(update_, row);
        sqlite3_bind_int64(update_, n + 1, number);
        stepDone(update_);
    }
    // A number of 0, which seek gives when it finds nothing, deletes nothing, as AUTOINCREMENT
    // numbers start at 1.
    void remove(int64_t number)
    {
        sqlite3_bind_int64(remove_, 1, number);
        stepDone(remove_);
    }
    // Reads the table in the order of one key and returns the row count, which the caller needs to
    // compare equal amounts of work. The reset lets the statement run again from the start.
    size_t walk(size_t key)
    {
        size_t n = 0;
        sqlite3_stmt* st = walk_[key];
        while (sqlite3_step(st) == SQLITE_ROW) {
            readColumns(st);
            ++n;
        }
        sqlite3_reset(st);
        return n;
    }
    // Returns the number of the first row whose key is at or after value, or 0 when there is none.
    // The key found can be greater than the one asked for, since nothing here tests equality.
    int64_t seek(size_t key, const std::string& value)
    {
        sqlite3_stmt* st = seek_[key];
        // SQLITE_STATIC makes no copy, so value must stay alive until the step is over. The next
        // call binds again before it steps.
        sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        int64_t number = 0;
        if (sqlite3_step(st) == SQLITE_ROW) {
            number = sqlite3_column_int64(st, 0);
            readColumns(st);
        }
        sqlite3_reset(st);
        return number;
    }

private:
    void exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        return st;
    }
    // Fills the parameters from 1 up, values then keys, and returns the last number used. Texts
    // and blobs are bound without a copy: the row must stay unchanged until the statement has been
    // stepped.
    int bind(sqlite3_stmt* st, const platform::hf::Row& row)
    {
        int i = 0;
        for (const auto& v : row.values) {
            ++i;
            using T = platform::hf::Value::Type;
            if (v.type == T::Integer)
                sqlite3_bind_int64(st, i, v.integer);
            else if (v.type == T::Real)
                sqlite3_bind_double(st, i, v.real);
            else if (v.type == T::Text)
                sqlite3_bind_text(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            else if (v.type == T::Blob)
                sqlite3_bind_blob(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(st, i);
        }
        for (const auto& k : row.keys)
            sqlite3_bind_text(st, ++i, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        return i;
    }
    // One step runs an INSERT, UPDATE or DELETE to its end. Without the reset, SQLite would refuse
    // the bindings of the next call.
    void stepDone(sqlite3_stmt* st)
    {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // Fetches each column after NUMENR, so that the raw reads pay for getting the values out and
    // not just for moving from row to row.
    void readColumns(sqlite3_stmt* st)
    {
        const int n = sqlite3_column_count(st);
        for (int i = 1; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_TEXT:
                sink_ += static_cast<size_t>(sqlite3_column_bytes(st, i));
                // An empty text still has its ending zero, so the first byte can be read.
                sink_ += sqlite3_column_text(st, i)[0];
                break;
            case SQLITE_BLOB: sink_ += static_cast<size_t>(sqlite3_column_bytes(st, i)); break;
            case SQLITE_INTEGER: sink_ += static_cast<size_t>(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: sink_ += static_cast<size_t>(sqlite3_column_double(st, i)); break;
            default: break;
            }
        }
    }

    platform::hf::TableSpec spec_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *insert_ = nullptr, *update_ = nullptr, *remove_ = nullptr, *update2_ = nullptr;
    std::vector<sqlite3_stmt*> walk_, seek_;
    // Gives the values read somewhere to go. The sum has no meaning, and being unsigned it may
    // wrap.
    size_t sink_ = 0;
};

constexpr double kGoal = 1.5;
// Shared by the reports: one goal missed turns it false for the rest of the run, and main takes
// its exit status from it.
bool allMet = true;

// layer and raw are seconds for the same number of rows, so a higher ratio means a slower layer.
// For 100000 rows in 3 s against 2 s it prints 33333 and 50000 rows/s and a ratio of 1.50, which
// still meets the goal.
void report(const char* what, double rows, double layer, double raw)
{
    const bool met = layer <= kGoal * raw;
    allMet = allMet && met;
    std::printf("%-28s %10.0f rows/s  raw %10.0f rows/s  ratio %.2f (goal %.1fx: %s)\n", what, rows / layer, rows / raw,
                layer / raw, kGoal, met ? "goal met" : "goal NOT met");
}

// Counts the processors in this process's affinity mask, which can be fewer than the machine has;
// 0 when the mask cannot be read.
int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // The changes use the first tenth of the probes and the deletes the second. For 100000 rows
    // these are probes 0 to 9999 and 10000 to 19999; twice rows / 10 cannot exceed rows.
    const int changes = rows / 10;
    generateur::DossierBanc banc(argc, argv, "ifcsocial-bench");
    if (const int refus = banc.refus())
        return refus;
    const std::filesystem::path root = banc.chemin();
    std::filesystem::create_directories(root / "layer");
    std::printf("processors: %u on the machine, %d usable by this process\n", std::thread::hardware_concurrency(),
                usableProcessors());
    const std::vector<Person> all = people(rows);
    const TableLayout& layout = *findTableLayout("CLISOC");
    const platform::hf::TableSpec schema = buildTableSpec(layout, "T");

    // Packed rows for the raw side, built outside the timings.
    std::vector<platform::hf::Row> packed(all.size());
    // TraiteEnreg comes before packRow, so the packed row holds the record as that call leaves it.
    for (size_t i = 0; i < all.size(); ++i) {
        fill(all[i]);
        TraiteEnreg("CLISOC", "HAJOUTE", false);
        packRow(layout, CLISOC, packed[i]);
    }
    std::mt19937 random(11);
    // Row positions drawn with repetition, so a row can come up more than once. Both sides follow
    // the same list in the same order.
    std::vector<size_t> probes(static_cast<size_t>(rows));
    for (size_t& p : probes)
        p = random() % all.size();

    HSubstRep("D:\\DEDEVE", (root / "layer").string());
    HCreation("CLISOC");
    Raw raw(root / "raw.db", schema);

    // Neither side opens a transaction here. The layer's time includes filling the record, while
    // the raw side starts from rows already packed.
    auto t = Clock::now();
    for (const Person& p : all) {
        fill(p);
        HAjoute("CLISOC");
    }
    const double layerAdd = seconds(t);
    t = Clock::now();
    for (const auto& row : packed)
        raw.insert(row);
    // The time is taken as the argument is evaluated, before report prints, so the printing is not
    // counted.
    report("add", rows, layerAdd, seconds(t));

    // The same adds inside one unit of work, in a folder of their own.
    {
        const int unitRows = std::min(rows, 10000);
        std::filesystem::create_directories(root / "unit");
        HSubstRep("D:\\DEDEVE", (root / "unit").string());
        HCreation("CLISOC");
        Raw rawUnit(root / "raw-unit.db", schema);
        t = Clock::now();
        HTransactionDebut();
        for (int i = 0; i < unitRows; ++i) {
            fill(all[static_cast<size_t>(i)]);
            HAjoute("CLISOC");
        }
        // Ending the unit belongs to the measured time, as the commit does on the raw side.
        HTransactionFin();
        const double layerUnit = seconds(t);
        t = Clock::now();
        rawUnit.begin();
        for (int i = 0; i < unitRows; ++i)
            rawUnit.insert(packed[static_cast<size_t>(i)]);
        rawUnit.commit();
        const std::string label = "add " + std::to_string(unitRows) + " in one unit";
        report(label.c_str(), unitRows, layerUnit, seconds(t));
        // Compares times per row because the two runs differ in size: 50 s for 100000 adds is 0.5
        // ms each, 0.5 s for 10000 is 0.05 ms, which prints 10.0x.
        std::printf("%-28s %10.1fx faster than single-row adds\n", "", (layerAdd / rows) / (layerUnit / unitRows));
        // Closes the files of the unit folder before pointing back to the first one; the
        // measurements below need the table holding all the rows.
        HFerme("");
        HSubstRep("D:\\DEDEVE", (root / "layer").string());
    }

    // k serves both sides, which requires the schema's key columns to be in the order of
    // layout.searchKeys.
    for (size_t k = 0; k < layout.searchKeys.size(); ++k) {
        const std::string& key = layout.searchKeys[k].name;
        t = Clock::now();
        size_t n = 0;
        for (HLitPremier("CLISOC", key); !HEnDehors(); HLitSuivant("CLISOC", key))
            ++n;
        const double layerWalk = seconds(t);
        t = Clock::now();
        const size_t m = raw.walk(k);
        const std::string label = "walk by " + key;
        // Scales the raw time to the layer's row count: if the layer walks 90000 rows and raw
        // 100000 in 1 s, raw counts as 0.9 s. An empty raw walk divides by 1.
        report(label.c_str(), static_cast<double>(n), layerWalk, seconds(t) * static_cast<double>(n) / static_cast<double>(m ? m : 1));
    }

    t = Clock::now();
    for (size_t p : probes)
        HLitRecherche("CLISOC", "CODCLISOC", all[p].person + all[p].company);
    const double layerSeek = seconds(t);
    t = Clock::now();
    // Position 1 has to be that of CODCLISOC, both among the raw statements and in the packed
    // keys.
    for (size_t p : probes)
        raw.seek(1, packed[p].keys[1]);
    report("search CODCLISOC", rows, layerSeek, seconds(t));

    t = Clock::now();
    for (int i = 0; i < changes; ++i) {
        const Person& p = all[probes[static_cast<size_t>(i)]];
        HLitRecherche("CLISOC", "CODCLISOC", p.person + p.company);
        CLISOC.setText(58, "changed");
        HModifie("CLISOC");
    }
    const double layerChange = seconds(t);
    t = Clock::now();
    // The raw side writes the packed values back unchanged, the whole row at a time; its cost is
    // what is compared, not the content.
    for (int i = 0; i < changes; ++i) {
        const auto& row = packed[probes[static_cast<size_t>(i)]];
        raw.update(row, raw.seek(1, row.keys[1]));
    }
    report("search and change", changes, layerChange, seconds(t));

    // Two columns changed per row in one unit, as a valuation writes the
    // persons back: the whole row without the read memory, the changed
    // columns with it (it holds the row read); raw SQLite the same two ways.
    {
        // Finds a field's column by counting the fields with lower numbers, key areas left out as
        // they have no value column. With fields 1, 2, a key area 3 and 4, field 4 gives c = 2,
        // the third column. This needs schema.columns to follow the field numbers.
        const auto colonne = [&](int field) {
            size_t c = 0;
            for (const FieldLayout& f : layout.fields)
                if (f.kind != FieldKind::KeyArea && f.number < field)
                    ++c;
            return schema.columns.at(c).name;
        };
        raw.prepareUpdate2(colonne(12), colonne(17));
        const auto layerTwo = [&](bool memoire) {
            // Declared outside the if so that the memory lasts until the function returns, past
            // the end of the unit.
            std::optional<MemoLecturesHF> memo;
            if (memoire)
                memo.emplace();
            const auto debut = Clock::now();
            HTransactionDebut();
            for (int i = 0; i < changes; ++i) {
                const Person& p = all[probes[static_cast<size_t>(i)]];
                HLitRecherche("CLISOC", "CODCLISOC", p.person + p.company);
                // The extra 0.5 makes the second pass write a value other than the first one left:
                // for i = 3, 40003.0 and then 40003.5. Equal values would leave this column with
                // no change to write.
                CLISOC.setReal(12, 40000.0 + i + (memoire ? 0.5 : 0));
                CLISOC.setInteger(17, static_cast<int16_t>(60 + i % 8));
                HModifie("CLISOC");
            }
            HTransactionFin();
            return seconds(debut);
        };
        const auto rawTwo = [&](bool colonnes) {
            const auto debut = Clock::now();
            raw.begin();
            for (int i = 0; i < changes; ++i) {
                const auto& row = packed[probes[static_cast<size_t>(i)]];
                const int64_t number = raw.seek(1, row.keys[1]);
                if (colonnes)
                    raw.update2(40000.0 + i, 60 + i % 8, number);
                else
                    raw.update(row, number);
            }
            raw.commit();
            return seconds(debut);
        };
        // C++ does not fix which of the two arguments runs first. That does no harm, as each times
        // itself and works on its own file, but the pass without the memory must stay ahead of the
        // one with it.
        report("2 columns, unit, whole row", changes, layerTwo(false), rawTwo(false));
        report("2 columns, unit, memory", changes, layerTwo(true), rawTwo(true));
    }

    // Comes last because it removes rows that the measurements above search for.
    t = Clock::now();
    for (int i = 0; i < changes; ++i) {
        const Person& p = all[probes[static_cast<size_t>(changes + i)]];
        HLitRecherche("CLISOC", "CODCLISOC", p.person + p.company);
        HSupprime("CLISOC");
    }
    const double layerDelete = seconds(t);
    t = Clock::now();
    for (int i = 0; i < changes; ++i)
        raw.remove(raw.seek(1, packed[probes[static_cast<size_t>(changes + i)]].keys[1]));
    report("search and delete", changes, layerDelete, seconds(t));

    HFerme("");
    std::printf("every operation at most %.1fx raw SQLite: %s\n", kGoal, allMet ? "goal met" : "goal NOT met");
    // The first argument is constant because this benchmark checks no results; only the goals
    // decide the status.
    return generateur::statutBanc(true, allMet);
}
