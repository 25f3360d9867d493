// The report value store filled as a large study fills it (1,000,000 values
// by default, a few documents under their 14-character prefixes, the largest
// one several segments long), sorted, then read back as reports read it
// (the columns of a table row after row) and in a shuffled order. The
// reference, measured in the same run: the plain sorted list of lines that
// the store stands for, a vector of "KEY=value" texts stably sorted and
// searched by bisection; and the same rows in a SQLite temporary table
// (key and value, an index on the key made once written, the last row of a
// key read), on a connection of its own with SQLite's default cache. Prints
// the processors, each step beside the list with their ratio (processor
// time), the table's steps, the heap the store, the list and the table hold
// once sorted, and whether the goals are met. Not a test; exit status 1 when
// a value is not read back, 2 when all are but a goal is not met.
//
//   bench_DictionnaireImpression [values]

#include "EtudeGeneree.h"
#include "StatutBanc.h"
#include "services/DictionnaireImpression.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using generateur::Chronometre;
using generateur::Duree;

size_t tas()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

// One value of the study: its document, name (a column and a row number) and text.
struct Valeur {
    std::string prefixe;
    std::string nom;
    std::string texte;
};

std::string cle(const Valeur& v)
{
    return v.prefixe + v.nom;
}

// The plain list: lines stably sorted by their key, the last of a key read.
class ListeSimple {
public:
    void ecrit(const Valeur& v) { lignes_.push_back(cle(v) + "=" + v.texte); }
    void trie()
    {
        std::stable_sort(lignes_.begin(), lignes_.end(), [](const std::string& a, const std::string& b) {
            return std::string_view(a).substr(0, a.find('=') + 1) < std::string_view(b).substr(0, b.find('=') + 1);
        });
    }
    std::string lit(const std::string& k) const
    {
        const std::string cherchee = k + "=";
        const auto it = std::upper_bound(lignes_.begin(), lignes_.end(), cherchee,
                                         [](const std::string& c, const std::string& l) {
                                             return std::string_view(c) < std::string_view(l).substr(0, l.find('=') + 1);
                                         });
        if (it == lignes_.begin())
            return {};
        const std::string& l = *(it - 1);
        return l.compare(0, cherchee.size(), cherchee) == 0 ? l.substr(cherchee.size()) : std::string();
    }

private:
    std::vector<std::string> lignes_;
};

// The same lines in a SQLite temporary table, the last row of a key read.
class TableSqlite {
public:
    TableSqlite()
    {
        // An unnamed database: its temporary table goes to a file past the cache.
        sqlite3_open("", &base_);
        sqlite3_exec(base_, "CREATE TEMP TABLE v(cle TEXT NOT NULL, valeur TEXT NOT NULL)", nullptr, nullptr,
                     nullptr);
        sqlite3_prepare_v2(base_, "INSERT INTO v VALUES (?1, ?2)", -1, &ecrit_, nullptr);
    }
    ~TableSqlite()
    {
        sqlite3_finalize(ecrit_);
        sqlite3_finalize(lit_);
        sqlite3_close(base_);
    }
    TableSqlite(const TableSqlite&) = delete;
    TableSqlite& operator=(const TableSqlite&) = delete;

    void ecrit(const Valeur& v)
    {
        if (!transaction_)
            transaction_ = sqlite3_exec(base_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        const std::string k = cle(v);
        sqlite3_bind_text(ecrit_, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ecrit_, 2, v.texte.data(), static_cast<int>(v.texte.size()), SQLITE_STATIC);
        ok_ = sqlite3_step(ecrit_) == SQLITE_DONE && ok_;
        sqlite3_reset(ecrit_);
    }
    void trie()
    {
        if (transaction_)
            sqlite3_exec(base_, "COMMIT", nullptr, nullptr, nullptr);
        transaction_ = false;
        ok_ = sqlite3_exec(base_, "CREATE INDEX v_cle ON v(cle)", nullptr, nullptr, nullptr) == SQLITE_OK && ok_;
        sqlite3_prepare_v2(base_, "SELECT valeur FROM v WHERE cle = ?1 ORDER BY rowid DESC LIMIT 1", -1, &lit_,
                           nullptr);
    }
    std::string lit(const std::string& k)
    {
        std::string valeur;
        sqlite3_bind_text(lit_, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        if (sqlite3_step(lit_) == SQLITE_ROW)
            valeur.assign(reinterpret_cast<const char*>(sqlite3_column_text(lit_, 0)),
                          static_cast<size_t>(sqlite3_column_bytes(lit_, 0)));
        sqlite3_reset(lit_);
        return valeur;
    }
    bool reussi() const { return ok_ && lit_; }

private:
    sqlite3* base_ = nullptr;
    sqlite3_stmt* ecrit_ = nullptr;
    sqlite3_stmt* lit_ = nullptr;
    bool transaction_ = false;
    bool ok_ = true;
};

void ligne(const char* etape, Duree t, Duree ref)
{
    std::printf("%-28s %8.3f %8.3f   %8.3f %8.3f   %6.2fx\n", etape, t.mur, t.cpu, ref.mur, ref.cpu,
                ref.cpu > 0 ? t.cpu / ref.cpu : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    // Twelve columns a row, rows numbered without padding as the studies do;
    // documents of 10 %, 60 %, 20 % and 10 % of the values, in key order.
    std::vector<Valeur> valeurs;
    valeurs.reserve(static_cast<size_t>(nombre));
    for (int i = 0; i < nombre; ++i) {
        const int document = i < nombre / 10 ? 3 : i < nombre * 7 / 10 ? 4
            : i < nombre * 9 / 10                                      ? 5
                                                                       : 6;
        valeurs.push_back({"2025010112000" + std::to_string(document),
                           "COL" + std::to_string(i % 12 + 1) + std::to_string(100000 + i / 12),
                           std::to_string(i * 37 % 100000) + " " + std::to_string(i % 7)});
    }
    std::vector<size_t> hasard(valeurs.size());
    for (size_t i = 0; i < hasard.size(); ++i)
        hasard[i] = i;
    std::mt19937 alea(3);
    std::shuffle(hasard.begin(), hasard.end(), alea);

    int echecs = 0;
    Chronometre chrono;

    // The store.
    const size_t tasAvant = tas();
    InitVariables();
    chrono.depuis();
    for (const Valeur& v : valeurs)
        EcritVariable(v.prefixe, v.nom, v.texte);
    const Duree ecritures = chrono.duree();
    chrono.depuis();
    TrieVariables();
    const Duree tri = chrono.duree();
    const size_t tasMagasin = tas() - std::min(tas(), tasAvant);
    chrono.depuis();
    for (const Valeur& v : valeurs)
        echecs += LitVariableCode(v.prefixe, v.nom) != v.texte;
    const Duree lectures = chrono.duree();
    chrono.depuis();
    for (const size_t i : hasard)
        echecs += LitVariableCode(valeurs[i].prefixe, valeurs[i].nom) != valeurs[i].texte;
    const Duree melangees = chrono.duree();
    LibereVariables();

    // The plain list.
    const size_t tasAvantListe = tas();
    ListeSimple liste;
    chrono.depuis();
    for (const Valeur& v : valeurs)
        liste.ecrit(v);
    const Duree refEcritures = chrono.duree();
    chrono.depuis();
    liste.trie();
    const Duree refTri = chrono.duree();
    const size_t tasListe = tas() - std::min(tas(), tasAvantListe);
    chrono.depuis();
    for (const Valeur& v : valeurs)
        echecs += liste.lit(cle(v)) != v.texte;
    const Duree refLectures = chrono.duree();
    chrono.depuis();
    for (const size_t i : hasard)
        echecs += liste.lit(cle(valeurs[i])) != valeurs[i].texte;
    const Duree refMelangees = chrono.duree();

    // The SQLite table.
    const size_t tasAvantTable = tas();
    Duree sqlEcritures, sqlTri, sqlLectures, sqlMelangees;
    size_t tasTable = 0;
    {
        TableSqlite table;
        chrono.depuis();
        for (const Valeur& v : valeurs)
            table.ecrit(v);
        sqlEcritures = chrono.duree();
        chrono.depuis();
        table.trie();
        sqlTri = chrono.duree();
        tasTable = tas() - std::min(tas(), tasAvantTable);
        chrono.depuis();
        for (const Valeur& v : valeurs)
            echecs += table.lit(cle(v)) != v.texte;
        sqlLectures = chrono.duree();
        chrono.depuis();
        for (const size_t i : hasard)
            echecs += table.lit(cle(valeurs[i])) != valeurs[i].texte;
        sqlMelangees = chrono.duree();
        echecs += !table.reussi();
    }

    std::printf("values: %d, read back %s\n", nombre, echecs ? "WITH FAILURES" : "all");
    std::printf("%-28s %8s %8s   %8s %8s   %7s\n", "step (s): store", "wall", "cpu", "list", "cpu", "ratio");
    ligne("writes", ecritures, refEcritures);
    ligne("sort", tri, refTri);
    ligne("reads, rows of columns", lectures, refLectures);
    ligne("reads, shuffled", melangees, refMelangees);
    const Duree total{ecritures.mur + tri.mur + lectures.mur, ecritures.cpu + tri.cpu + lectures.cpu};
    const Duree refTotal{refEcritures.mur + refTri.mur + refLectures.mur,
                         refEcritures.cpu + refTri.cpu + refLectures.cpu};
    ligne("a print (writes to reads)", total, refTotal);
    const Duree sqlTotal{sqlEcritures.mur + sqlTri.mur + sqlLectures.mur,
                         sqlEcritures.cpu + sqlTri.cpu + sqlLectures.cpu};
    std::printf("%-28s %8s %8s   %8s %8s   %7s\n", "step (s): store", "wall", "cpu", "table", "cpu", "ratio");
    ligne("writes", ecritures, sqlEcritures);
    ligne("sort", tri, sqlTri);
    ligne("reads, rows of columns", lectures, sqlLectures);
    ligne("reads, shuffled", melangees, sqlMelangees);
    ligne("a print (writes to reads)", total, sqlTotal);
    const double ratio = refTotal.cpu > 0 ? total.cpu / refTotal.cpu : 0;
    std::printf("heap once sorted: store %.1f MB, list %.1f MB, SQLite table %.1f MB\n", tasMagasin / 1048576.0,
                tasListe / 1048576.0, tasTable / 1048576.0);

    // Goals: a print's writes, sort and reads within the plain list's time,
    // and a tenth of its memory from 1,000,000 values on.
    bool atteints = ratio <= 1.0;
    std::printf("goal: a print at most 1.0x the plain list's processor time: %.2fx: %s\n", ratio,
                atteints ? "met" : "NOT met");
    if (tasListe == 0)
        std::printf("goal: memory: not judged (the allocator does not tell the heap in use)\n");
    else if (nombre < 1000000)
        std::printf("goal: the store's heap once sorted under a tenth of the list's: %.3fx: not judged under "
                    "1,000,000 values\n",
                    static_cast<double>(tasMagasin) / static_cast<double>(tasListe));
    else {
        atteints = atteints && tasMagasin * 10 < tasListe;
        std::printf("goal: the store's heap once sorted under a tenth of the list's: %.3fx: %s\n",
                    static_cast<double>(tasMagasin) / static_cast<double>(tasListe),
                    tasMagasin * 10 < tasListe ? "met" : "NOT met");
    }
    return generateur::statutBanc(!echecs, atteints);
}
