// The DADS-U import of a generated file of about 100 MB (one company by
// default; with several, the last one is chosen in the company window),
// through ImporteDADSU and its windows, beside a reference measured in the
// same run: reading the file and splitting its lines alone. Each runs in a
// child process of its own, so that its peak resident size (getrusage
// ru_maxrss) is its own. Not a test: prints the times, the ratio, the
// memory, the processors, the count of persons imported against the file's,
// and whether the goal (under 10 s and 500 MB) is met; exit status 1 when
// the import is not complete, 2 when it is but the goal is not met.
//
// At 13 and 100 MB, one company, it also prints the second goal: the
// import's peak resident size at most that of commit 67c1f4f6 at the same
// size (its checks since cost no memory), measured on this machine as the
// median of 5 runs: 41 MB at 13 MB, 242 MB at 100 MB. Its
// instructions are the other half of that goal, counted outside the bench:
//   valgrind --tool=callgrind --callgrind-out-file=cg.%p bench_dadsu 13
// (the largest count is the import's process, the file's generation
// before it included): commit 67c1f4f6 5 314.8 M instructions.
//
//   bench_dadsu [megabytes] [folder] [companies] [fingerprint file]
//
// With a fourth argument the import runs twice (the second finds every
// employee again) and the company and person rows after each, simulation
// keys and timestamp aside, are written there, so that two builds can be
// compared row for row.

#include "DossierBanc.h"
#include "GenerateurDADSU.h"
#include "GenerateurSociete.h"

#include "exchange/ImporteDADSU.h"
#include "platform/windows/ScriptedRuntime.h"
#include "platform/windows/WindowRuntime.h"
#include "platform/windows/WindowScript.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Resultat {
    double secondes = 0;
    long personnes = 0;
    long lignes = 0;
    long messages = 0;
};

// Runs `f` in a child process; its result and peak resident size (kB).
template <typename F>
Resultat enfant(F f, long& rssKo)
{
    int tube[2];
    if (pipe(tube) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        const Resultat r = f();
        (void)!write(tube[1], &r, sizeof r);
        _exit(0);
    }
    close(tube[1]);
    Resultat r;
    (void)!read(tube[0], &r, sizeof r);
    close(tube[0]);
    int etat = 0;
    rusage u{};
    wait4(pid, &etat, 0, &u);
    rssKo = u.ru_maxrss;
    return r;
}

// The reference: the whole file read, its lines found.
Resultat reference(const fs::path& fichier)
{
    const Clock::time_point debut = Clock::now();
    std::ifstream in(fichier, std::ios::binary | std::ios::ate);
    std::string octets(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(octets.data(), static_cast<std::streamsize>(octets.size()));
    std::vector<std::string_view> lignes;
    size_t p = 0;
    while (p < octets.size()) {
        size_t fin = octets.find('\n', p);
        if (fin == std::string::npos)
            fin = octets.size();
        lignes.emplace_back(octets.data() + p, fin - p);
        p = fin + 1;
    }
    Resultat r;
    r.secondes = seconds(debut);
    r.lignes = static_cast<long>(lignes.size());
    return r;
}

// The import through the file window and the company window.
Resultat importe(const fs::path& dossier, const fs::path& fichier, const std::string& siren, const char* empreinte)
{
    HSubstRep("D:\\DEDEVE", (dossier / "donnees").string());
    RepertoireTravail = (dossier / "travail").string() + "/";
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    std::string script = "expect window DADSU_IFC\nset directori2=" + fichier.string() + "\nanswer TF0\n";
    if (!siren.empty())
        script += "expect window DADSU2\nselect TABLE2=~" + siren + "\nanswer TF0\n";
    auto runtime = std::make_unique<ScriptedRuntime>(parseWindowScript(script, dossier / "session.txt"),
                                                     fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
    ScriptedRuntime& r = *runtime;
    installWindowRuntime(std::move(runtime));
    const Clock::time_point debut = Clock::now();
    ImporteDADSU(false);
    Resultat res;
    res.secondes = seconds(debut);
    for (HLitPremier("CLISOC", "CODSOC"); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC"))
        ++res.personnes;
    // Every message but the closing one of an import done.
    for (const std::string& l : r.log())
        if (l.find("INFO,") != std::string::npos || l.find("ERREUR,") != std::string::npos) {
            std::printf("message: %s\n", l.c_str());
            if (l.rfind("INFO,Import de la DADS-U terminé : ", 0) != 0)
                ++res.messages;
        }
    std::fflush(stdout);
    if (empreinte) {
        // Simulation keys (a string of 14 at 1118 of the company record, at
        // 642 of the person record) and the company's timestamp are new on
        // every import.
        std::string o = generateur::EmpreinteTable("SOCIETE", {{1118, 15}, {1137, 18}})
            + generateur::EmpreinteTable("CLISOC", {{642, 15}});
        HFerme("");
        installWindowRuntime(std::make_unique<ScriptedRuntime>(parseWindowScript(script, dossier / "session2.txt"),
                                                               fs::path(IFC_SOURCE_DIR) / "resources" / "windows"));
        ImporteDADSU(false);
        o += generateur::EmpreinteTable("SOCIETE", {{1118, 15}, {1137, 18}})
            + generateur::EmpreinteTable("CLISOC", {{642, 15}});
        std::ofstream(empreinte, std::ios::binary) << o;
    }
    HFerme("");
    return res;
}

} // namespace

int main(int argc, char** argv)
{
    const double megaoctets = argc > 1 ? std::atof(argv[1]) : 100;
    generateur::DossierBanc banc(argc, argv, "bench_dadsu");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    generateur::DADSU d;
    d.societes = std::max(1, argc > 3 ? std::atoi(argv[3]) : 1);
    fs::create_directories(dossier / "donnees");
    fs::create_directories(dossier / "travail");
    double charge = 0;
    std::ifstream("/proc/loadavg") >> charge;
    cpu_set_t processeurs;
    CPU_ZERO(&processeurs);
    const int utilisables = sched_getaffinity(0, sizeof processeurs, &processeurs) == 0 ? CPU_COUNT(&processeurs) : 0;
    std::printf("cores: %u, usable by this process: %d, load average: %.2f\n", std::thread::hardware_concurrency(),
                utilisables, charge);

    // Employees per company for the size asked, from a sample.
    {
        std::ostringstream echantillon;
        generateur::DADSU e;
        e.societes = 1;
        e.salaries = 400;
        const double parSalarie = static_cast<double>(generateur::EcritDADSU(echantillon, e)) / e.salaries;
        d.salaries = std::max(1, static_cast<int>(megaoctets * 1e6 / parSalarie / d.societes));
    }
    const fs::path fichier = dossier / "dadsu.txt";
    Clock::time_point debut = Clock::now();
    uint64_t taille = 0;
    {
        std::ofstream sortie(fichier, std::ios::binary);
        taille = generateur::EcritDADSU(sortie, d);
    }
    std::printf("generated file: %.1f MB, %d companies of %d employees: %.2f s\n", static_cast<double>(taille) / 1e6,
                d.societes, d.salaries, seconds(debut));
    std::fflush(stdout);

    long rssReference = 0, rssImport = 0;
    const Resultat ref = enfant([&] { return reference(fichier); }, rssReference);
    std::printf("reference (read and split the lines): %.3f s, %ld lines, peak resident size %ld MB\n", ref.secondes,
                ref.lignes, rssReference / 1024);
    std::fflush(stdout);
    const std::string siren = d.societes > 1 ? generateur::SirenDADSU(d.societes - 1) : "";
    const Resultat imp = enfant([&] { return importe(dossier, fichier, siren, argc > 4 ? argv[4] : nullptr); }, rssImport);
    std::printf("import (goal under 10 s and 500 MB): %.3f s, peak resident size %ld MB, %.1fx the reference's time, "
                "%.1fx its memory\n",
                imp.secondes, rssImport / 1024, imp.secondes / ref.secondes,
                static_cast<double>(rssImport) / static_cast<double>(rssReference));
    const bool complet = imp.personnes == d.salaries && imp.messages == 0;
    std::printf("persons imported: %ld of the chosen company's %d; messages: %ld: %s\n", imp.personnes, d.salaries,
                imp.messages, complet ? "result checked" : "RESULT WRONG");
    bool but = imp.secondes < 10 && rssImport < 500L * 1024;
    std::printf("goal (under 10 s and 500 MB): %s\n", but ? "met" : "NOT MET");
    // Commit 67c1f4f6's peak at the sizes it was measured at (MB).
    constexpr struct {
        double megaoctets;
        long pic;
    } kAvant[] = {{13, 41}, {100, 242}};
    for (const auto& a : kAvant)
        if (a.megaoctets == megaoctets && d.societes == 1) {
            const bool memoire = rssImport / 1024 <= a.pic;
            std::printf("goal (peak resident size at most commit 67c1f4f6's %ld MB at %.0f MB): %ld MB, %s\n", a.pic,
                        a.megaoctets, rssImport / 1024, memoire ? "met" : "NOT MET");
            but = but && memoire;
        }
    return generateur::statutBanc(complet, but);
}
