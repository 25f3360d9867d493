#include "FuzzSupport.h"

#include "platform/windows/MessageBox.h"
#include "platform/windows/WindowRuntime.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/HF.h"

#include <QApplication>

#include <sanitizer/asan_interface.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers "yes" (1) to every question, with empty texts.
class PasserelleMuette : public WindowRuntime {
public:
    RuntimeAnswer execute(const std::string&) override
    {
        RuntimeAnswer r;
        r.valeur = 1;
        return r;
    }
};

// A folder in memory when the system has one: the targets write each input
// to a file, and on a disk file system a truncated write costs milliseconds.
fs::path racineScratch()
{
    const fs::path memoire = "/dev/shm";
    if (::access(memoire.c_str(), W_OK | X_OK) == 0 && fs::is_directory(memoire))
        return memoire;
    return fs::temp_directory_path();
}

struct Scratch {
    fs::path chemin;
    Scratch()
    {
        chemin = racineScratch() / ("ifcsocial-fuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(chemin, ec);
        fs::create_directories(chemin);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(chemin, ec);
    }
};

// Answers an import's windows as a person who fills them once.
class PasserelleChamps : public WindowRuntime {
public:
    PasserelleChamps(std::map<std::string, std::string> champs, std::string reponse)
        : champs_(std::make_move_iterator(champs.begin()), std::make_move_iterator(champs.end()))
        , reponse_(std::move(reponse))
    {
    }
    RuntimeAnswer execute(const std::string& commande) override
    {
        RuntimeAnswer r;
        r.valeur = 1;
        constexpr std::string_view recupere = "ECRAN,RECUPERE,";
        if (commande.size() > recupere.size() && CommenceParAscii(commande, recupere)) {
            const auto it = champs_.find(MajusculeAscii(std::string_view(commande).substr(recupere.size())));
            if (it != champs_.end())
                r.texte = it->second;
        } else if (CommenceParAscii(commande, "ECRAN,SAISIE")) {
            // A window asked again without another opened between gets
            // escape: a person does not answer the same refusal forever.
            r.reponse = dejaRepondu_ ? "ESC" : reponse_;
            dejaRepondu_ = true;
        } else if (CommenceParAscii(commande, "OUVRE,")) {
            dejaRepondu_ = false;
        }
        return r;
    }

    void recommence(std::string_view champ, std::string_view valeur)
    {
        dejaRepondu_ = false;
        if (champ.empty())
            return;
        const auto it = champs_.find(champ);
        if (it != champs_.end())
            it->second = valeur;
        else
            champs_.emplace(champ, valeur);
    }

private:
    std::map<std::string, std::string, std::less<>> champs_;
    std::string reponse_;
    bool dejaRepondu_ = false;
};

// SQLite's memory from free lists by size class. The system's SQLite is
// built without lookaside: each text or blob column a statement returns is a
// fresh allocation, freed when the statement ends, and under the sanitizer
// each one costs its bookkeeping, its fill and, often, a fresh page (about
// half the allocations of an import target's input). SQLite itself is not instrumented; what our code reads of
// its memory still is checked: a freed block stays poisoned until SQLite
// asks for one of its size again, and a block never freed is still a leak.
//
// Measured on 2026-12-15 against the C library's memory (5 rounds of 20 s a
// target, both forms at once from the same seed, medians of the paired
// ratios, load 15 to 24 on 8 processors): the DADS-U import runs 1.22 times
// the executions a second (1,200 a second with the lists), the list import
// 1.15 times (2,088), the archive import 1.05 (2,286), the DADS import 1.04
// (4,132); peak memory 0 to 8 MB more (96 against 89 MB for the DADS-U
// import).
class MemoireSqlite {
public:
    static void installe()
    {
        static sqlite3_mem_methods methodes = {&alloue, &libere, &realloue, &taille, &arrondi, &init, &fin, nullptr};
        // Before any connection: refused (and harmless) once SQLite has started.
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methodes) != SQLITE_OK)
            std::fprintf(stderr, "fuzz: SQLite's memory left to the C library\n");
    }

private:
    // A block: its class and the next free block of the class, then the
    // bytes given to SQLite (16-byte aligned, as malloc's).
    struct Entete {
        uint32_t classe;
        uint32_t octets; // of the blocks above the largest class
        Entete* suivant;
    };
    static_assert(sizeof(Entete) == 16);
    static constexpr int kClasses = 13; // 16 bytes to 64 KiB
    static constexpr uint32_t kHorsClasse = kClasses;

    static size_t capacite(uint32_t classe) { return size_t{16} << classe; }
    static uint32_t classeDe(size_t n)
    {
        uint32_t c = 0;
        while (c < kClasses && capacite(c) < n)
            ++c;
        return c;
    }
    static Entete* entete(void* p) { return static_cast<Entete*>(p) - 1; }
    static size_t utile(const Entete* e) { return e->classe == kHorsClasse ? e->octets : capacite(e->classe); }

    static void* alloue(int demande)
    {
        const size_t n = demande > 0 ? static_cast<size_t>(demande) : 1;
        const uint32_t classe = classeDe(n);
        Entete* e = nullptr;
        if (classe < kClasses) {
            e = libres_[classe];
            if (e)
                libres_[classe] = e->suivant;
        }
        if (!e) {
            const size_t octets = classe < kClasses ? capacite(classe) : n;
            e = static_cast<Entete*>(std::malloc(sizeof(Entete) + octets));
            if (!e)
                return nullptr;
            e->classe = classe;
            e->octets = classe < kClasses ? 0 : static_cast<uint32_t>(octets);
        }
        e->suivant = nullptr;
        ASAN_UNPOISON_MEMORY_REGION(e + 1, utile(e));
        return e + 1;
    }
    static void libere(void* p)
    {
        if (!p)
            return;
        Entete* e = entete(p);
        if (e->classe == kHorsClasse) {
            std::free(e);
            return;
        }
        ASAN_POISON_MEMORY_REGION(p, utile(e));
        e->suivant = libres_[e->classe];
        libres_[e->classe] = e;
    }
    static void* realloue(void* p, int demande)
    {
        if (!p)
            return alloue(demande);
        const size_t avant = utile(entete(p));
        if (demande > 0 && static_cast<size_t>(demande) <= avant && entete(p)->classe != kHorsClasse)
            return p;
        void* q = alloue(demande);
        if (!q)
            return nullptr;
        std::memcpy(q, p, std::min(avant, static_cast<size_t>(demande > 0 ? demande : 0)));
        libere(p);
        return q;
    }
    static int taille(void* p) { return p ? static_cast<int>(utile(entete(p))) : 0; }
    static int arrondi(int n)
    {
        const uint32_t classe = classeDe(n > 0 ? static_cast<size_t>(n) : 1);
        return classe < kClasses ? static_cast<int>(capacite(classe)) : (n + 7) & ~7;
    }
    static int init(void*) { return SQLITE_OK; }
    static void fin(void*) { }

    // A free list per thread, without a lock (a lock and an unlock at each
    // of SQLite's allocations made a few hundredths of an import's time): a
    // block freed by another thread than the one that took it joins that
    // thread's lists. The targets use SQLite from their one thread.
    static inline thread_local Entete* libres_[kClasses] = {};
};

[[maybe_unused]] const bool memoireSqliteInstallee = (MemoireSqlite::installe(), true);

} // namespace

// Freed memory stays with the allocator instead of being handed back to the
// system every few seconds per size class: each return flushed the other
// processors' address caches and the next allocations faulted the pages in
// again (about a tenth of the import target's time). What is caught stays the
// same; ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options()
{
    return "allocator_release_to_os_interval_ms=-1";
}

void fuzzInitialiseQt()
{
    // Kept to the end of the process: destroying it among the static
    // destructors would outlive the fonts and windows it tears down.
    static QApplication* app = nullptr;
    if (app)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char nom[] = "fuzz";
    static char* argv[] = {nom, nullptr};
    app = new QApplication(argc, argv);
}

const fs::path& fuzzScratch()
{
    static Scratch s;
    return s.chemin;
}

void fuzzVide(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

void fuzzEcrit(const fs::path& file, std::string_view bytes)
{
    // Without a stream: its buffer and locale cost more than the write.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    for (size_t ecrits = 0; ecrits < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + ecrits, bytes.size() - ecrits);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ecrits += static_cast<size_t>(n);
    }
    ::close(fd);
}

FuzzFichier::FuzzFichier(fs::path chemin)
    : chemin_(chemin.string())
{
    fd_ = ::open(chemin_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

FuzzFichier::~FuzzFichier()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FuzzFichier::ecrit(std::string_view octets)
{
    if (fd_ < 0) {
        fuzzEcrit(chemin_, octets);
        return;
    }
    size_t ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n = ::pwrite(fd_, octets.data() + ecrits, octets.size() - ecrits, static_cast<off_t>(ecrits));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ecrits += static_cast<size_t>(n);
    }
    while (::ftruncate(fd_, static_cast<off_t>(ecrits)) < 0 && errno == EINTR) {
    }
}

void fuzzPasserelleMuette()
{
    installWindowRuntime(std::make_unique<PasserelleMuette>());
    // Closed, as without windows, and not written to the error output at
    // every input.
    setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 0; });
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
}

namespace {

PasserelleChamps* passerelleChamps = nullptr;

} // namespace

void fuzzPasserelleChamps(std::map<std::string, std::string> champs, std::string reponse)
{
    auto passerelle = std::make_unique<PasserelleChamps>(std::move(champs), std::move(reponse));
    passerelleChamps = passerelle.get();
    installWindowRuntime(std::move(passerelle));
    setMessageBoxResponder([](const std::string&, const std::string&, uint16_t) { return 0; });
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
}

void fuzzPasserelleEntree(std::string_view champ, std::string_view valeur)
{
    // Another gateway installed since (or none yet): a fault of the target.
    if (!passerelleChamps || &windowRuntime() != passerelleChamps)
        std::abort();
    passerelleChamps->recommence(champ, valeur);
    ModuleWinDevDemarre = false;
    ReponseWinDev.clear();
}

void fuzzDossierDonnees(const fs::path& dossier)
{
    fs::create_directories(dossier);
    HSubstRep("D:\\DEDEVE", dossier.string());
    HTransactionDebut();
    for (const TableLayout& t : catalogueTables())
        HCreationSiInexistant(t.name);
    HTransactionFin();
}

void fuzzSocieteConnue(const std::string& code, const std::string& nom, const std::string& siret,
                       const std::vector<FuzzPersonne>& personnes)
{
    HTransactionDebut();
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, code.substr(0, 2));
    SOCIETE.setText(societe::NUMSOC, code.substr(2));
    SOCIETE.setText(societe::NOMSOCIETE, nom);
    SOCIETE.setText(societe::SIRET, siret);
    SOCIETE.setText(societe::ETATFICHE, "E");
    HAjoute("SOCIETE");
    int32_t numero = 0;
    for (const FuzzPersonne& p : personnes) {
        const std::string cle = CleClientApres(code, numero++);
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, cle.substr(0, 9));
        CLISOC.setText(clisoc::CODSOC, cle.substr(9, 8));
        CLISOC.setText(clisoc::NOM, p.nom);
        CLISOC.setText(clisoc::PRENOM, p.prenom);
        CLISOC.setText(clisoc::DateNaiss, p.naissance);
        CLISOC.setText(clisoc::CATEGORIE, p.categorie);
        CLISOC.setText(clisoc::MARQUE, "E");
        HAjoute("CLISOC");
    }
    HTransactionFin();
}
