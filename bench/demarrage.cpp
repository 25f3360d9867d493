// The program's first start on a fresh installation root, as a person starts
// it: the program file run with the start-up script (main menu, then quit),
// beside two references measured in the same run: a later start on the same
// root (its data folder made already) and the reading of the reference files
// alone. The first start makes the data folder: every table, the station
// lock's record and the reference rows. Goal: 0.3 s. Not a test: prints the
// times, the processors, the check of the reference rows and the goal; exit
// status 1 when a start fails or the check fails, 2 when only the goal is
// not met.
//
//   bench_demarrage [starts] [folder]

#include "DossierBanc.h"

#include "services/DonneesReference.h"

#include <sqlite3.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int processeursUtilisables()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The program run on `racine` with the start-up script; its time, or -1 when
// it failed.
double demarre(const fs::path& programme, const fs::path& racine, const fs::path& journal)
{
    const std::string script = (fs::path(IFC_SOURCE_DIR) / "examples" / "demarrage.txt").string();
    std::fflush(stdout); // the child must not write this process's buffer again
    const Clock::time_point debut = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(journal.c_str(), "w", stdout))
            _exit(126);
        execl(programme.c_str(), programme.c_str(), "--root", racine.c_str(), "--script", script.c_str(),
              "--date", "20250101", static_cast<char*>(nullptr));
        _exit(127);
    }
    int etat = 0;
    waitpid(pid, &etat, 0);
    const double s = seconds(debut);
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0 ? s : -1;
}

// Rows of each table of the database (0 for a missing table).
std::map<std::string, long> lignes(const fs::path& base, const std::vector<std::string>& tables)
{
    std::map<std::string, long> n;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const std::string& t : tables) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + t + "\"").c_str(), -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                n[t] = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return n;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int demarrages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path programme = fs::absolute(fs::path(argv[0])).parent_path() / "ifcsocial";
    generateur::DossierBanc banc(argc, argv, "bench_demarrage");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    std::printf("processors: %u on the machine, %d usable by this process\n", std::thread::hardware_concurrency(),
                processeursUtilisables());

    // Reference: the reference files read alone.
    std::vector<double> lectures;
    std::map<std::string, long> attendues;
    for (int i = 0; i < demarrages; ++i) {
        std::vector<LigneReference> lues;
        std::string erreur;
        const Clock::time_point debut = Clock::now();
        if (!LitDonneesReference(DossierDonneesReference(), lues, erreur)) {
            std::printf("reference files unreadable: %s\n", erreur.c_str());
            return 1;
        }
        lectures.push_back(seconds(debut));
        attendues.clear();
        for (const LigneReference& l : lues)
            ++attendues[l.table];
    }

    std::vector<double> premiers, suivants;
    bool complet = true;
    for (int i = 0; i < demarrages; ++i) {
        const fs::path racine = dossier / ("racine" + std::to_string(i));
        const double premier = demarre(programme, racine, dossier / "journal.txt");
        const double suivant = demarre(programme, racine, dossier / "journal.txt");
        if (premier < 0 || suivant < 0) {
            std::printf("the program did not start on %s (see %s)\n", racine.c_str(), (dossier / "journal.txt").c_str());
            banc.garde();
            return 1;
        }
        premiers.push_back(premier);
        suivants.push_back(suivant);
        std::vector<std::string> tables;
        for (const auto& [t, n] : attendues)
            tables.push_back(t);
        complet = complet && lignes(racine / "DONNEES" / "tables.db", tables) == attendues;
    }
    long total = 0;
    for (const auto& [t, n] : attendues)
        total += n;
    const double premier = mediane(premiers), suivant = mediane(suivants), lecture = mediane(lectures);
    std::printf("reference, the reference files read:  %.3f s (median of %d)\n", lecture, demarrages);
    std::printf("reference, a later start:             %.3f s\n", suivant);
    std::printf("first start:                          %.3f s, %.3f s more than a later start (goal 0.30 s: %s)\n",
                premier, premier - suivant, premier < 0.3 ? "goal met" : "goal NOT met");
    std::printf("  reference rows: %ld in %zu tables, as read from the files: %s\n", total, attendues.size(),
                complet ? "check passed" : "CHECK FAILED");
    return generateur::statutBanc(complet, premier < 0.3);
}
