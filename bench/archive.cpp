// Export and import of a generated company's dossier archive (9,999 persons
// by default: the most one archive may carry), through ExporteSociete and
// ImporteSociete (the server copy's modes, which keep the company code),
// beside a reference measured in the same run: the same rows read with plain
// SQLite statements and packed with libzip, then unpacked and inserted into a
// fresh database in one SQLite transaction. Not a test: prints the times, the
// ratios, the core count and whether the imported company is the original.
//
//   bench_archive [persons] [folder] [folder for the archive's table files]
//
// With a third argument the table files of the exported archive are kept
// there, so that two builds can be compared file for file.

#include "DossierBanc.h"
#include "GenerateurSociete.h"

#include "exchange/EchangeDossier.h"
#include "exchange/ZipDossier.h"
#include "platform/windows/WindowRuntime.h"
#include "services/ContexteDossier.h"
#include "services/WinDev.h"
#include "services/tables/HF.h"

#include <sqlite3.h>
#include <zip.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The tables an archive carries.
const char* const kTables[] = {"SOCIETE", "CLISOC", "DIVSOC", "FINANCES", "PRODUITS", "RESULTAT",
                               "CREDBAIL", "EVASOC", "CHARSOC", "PREVSOC", "RETSURCO", "PROFCLI",
                               "PERIOCLI", "RETCOSAL", "AUXILMED", "SALCLI"};

void exec(sqlite3* db, const std::string& sql)
{
    char* erreur = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erreur) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), erreur ? erreur : "?");
        sqlite3_free(erreur);
    }
}

void ajoute(std::string& o, const void* p, size_t n)
{
    o.append(static_cast<const char*>(p), n);
}

// Reference export: every row of the archived tables (the folder holds the
// one company) read with SELECT, each value packed as type, length, bytes;
// one member per table, deflated at level 5 as the program's archive.
// The schema text of each table goes with it.
size_t exporteReference(const fs::path& base, const fs::path& archive)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::map<std::string, std::string> membres;
    size_t lignes = 0;
    for (const char* table : kTables) {
        sqlite3_stmt* schema = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY type DESC", -1,
                           &schema, nullptr);
        sqlite3_bind_text(schema, 1, table, -1, SQLITE_STATIC);
        std::string ddl;
        while (sqlite3_step(schema) == SQLITE_ROW)
            ddl += std::string(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0))) + ";\n";
        sqlite3_finalize(schema);
        if (ddl.empty())
            continue;
        std::string& o = membres[table];
        const uint32_t n = static_cast<uint32_t>(ddl.size());
        ajoute(o, &n, 4);
        o += ddl;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + std::string(table) + "\"").c_str(), -1, &st, nullptr);
        const int colonnes = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++lignes;
            for (int c = 0; c < colonnes; ++c) {
                const auto type = static_cast<char>(sqlite3_column_type(st, c));
                o += type;
                if (type == SQLITE_INTEGER) {
                    const int64_t v = sqlite3_column_int64(st, c);
                    ajoute(o, &v, 8);
                } else if (type == SQLITE_FLOAT) {
                    const double v = sqlite3_column_double(st, c);
                    ajoute(o, &v, 8);
                } else if (type != SQLITE_NULL) {
                    const void* p = type == SQLITE_BLOB ? sqlite3_column_blob(st, c) : sqlite3_column_text(st, c);
                    const uint32_t taille = static_cast<uint32_t>(sqlite3_column_bytes(st, c));
                    ajoute(o, &taille, 4);
                    ajoute(o, p, taille);
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);

    int erreur = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    for (const auto& [table, octets] : membres) {
        zip_source_t* s = zip_source_buffer(za, octets.data(), octets.size(), 0);
        const zip_int64_t i = zip_file_add(za, (table + ".EXT").c_str(), s, ZIP_FL_ENC_RAW);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 5);
    }
    zip_close(za);
    return lignes;
}

// Reference import: the members unpacked, the tables made from their schema
// in a fresh database (WAL, full sync, as the table engine runs), every row
// inserted in one transaction.
size_t importeReference(const fs::path& archive, const fs::path& base)
{
    int erreur = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &erreur);
    sqlite3* db = nullptr;
    sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = FULL");
    exec(db, "BEGIN IMMEDIATE");
    size_t lignes = 0;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t m = 0; m < n; ++m) {
        zip_stat_t info;
        zip_stat_index(za, static_cast<zip_uint64_t>(m), 0, &info);
        std::string octets(info.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(m), 0);
        zip_fread(f, octets.data(), octets.size());
        zip_fclose(f);
        const std::string table = fs::path(info.name).stem().string();
        uint32_t taille = 0;
        std::memcpy(&taille, octets.data(), 4);
        size_t p = 4 + taille;
        exec(db, octets.substr(4, taille));
        sqlite3_stmt* colonnes = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" LIMIT 0").c_str(), -1, &colonnes, nullptr);
        const int nc = sqlite3_column_count(colonnes);
        sqlite3_finalize(colonnes);
        std::string marques = "?";
        for (int c = 1; c < nc; ++c)
            marques += ", ?";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO \"" + table + "\" VALUES (" + marques + ")").c_str(), -1, &st, nullptr);
        while (p < octets.size()) {
            for (int c = 1; c <= nc; ++c) {
                const int type = octets[p++];
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    if (type == SQLITE_INTEGER) {
                        int64_t v = 0;
                        std::memcpy(&v, octets.data() + p, 8);
                        sqlite3_bind_int64(st, c, v);
                    } else {
                        double v = 0;
                        std::memcpy(&v, octets.data() + p, 8);
                        sqlite3_bind_double(st, c, v);
                    }
                    p += 8;
                } else if (type == SQLITE_NULL) {
                    sqlite3_bind_null(st, c);
                } else {
                    uint32_t t = 0;
                    std::memcpy(&t, octets.data() + p, 4);
                    p += 4;
                    if (type == SQLITE_BLOB)
                        sqlite3_bind_blob(st, c, octets.data() + p, static_cast<int>(t), SQLITE_STATIC);
                    else
                        sqlite3_bind_text(st, c, octets.data() + p, static_cast<int>(t), SQLITE_STATIC);
                    p += t;
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
            ++lignes;
        }
        sqlite3_finalize(st);
    }
    exec(db, "COMMIT");
    sqlite3_close_v2(db);
    zip_close(za);
    return lignes;
}

long rssMo()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

// FNV-1a of a file, to name it in the output.
uint64_t empreinteFichier(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    uint64_t h = 1469598103934665603ULL;
    for (char c; in.get(c);)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    const int nombre = argc > 1 ? std::atoi(argv[1]) : 9999;
    generateur::DossierBanc banc(argc, argv, "bench_archive");
    if (const int refus = banc.refus())
        return refus;
    const fs::path dossier = banc.chemin();
    for (const char* d : {"donnees", "travail", "import", "reference"})
        fs::create_directories(dossier / d);
    HSubstRep("D:\\DEDEVE", (dossier / "donnees").string());
    RepertoireTravail = (dossier / "travail").string() + "/";
    CodeLogiciel = "IFC";
    NumeroUtilisateur = "01";
    auto runtime = std::make_unique<RecordingRuntime>();
    RecordingRuntime& messages = *runtime;
    installWindowRuntime(std::move(runtime));
    double charge = 0;
    std::ifstream("/proc/loadavg") >> charge;
    std::printf("cores: %u, load average: %.2f\n", std::thread::hardware_concurrency(), charge);

    Clock::time_point debut = Clock::now();
    generateur::GenereSociete(nombre, 11, true);
    std::printf("generated company of %d persons: %.3f s\n", nombre, seconds(debut));
    const std::string original = generateur::EmpreinteArchive();
    HFerme("");

    // The program's export (the server copy: "<code>.CXT" in the work folder).
    HLitRecherche("SOCIETE", "CODSOC", generateur::kSociete);
    std::string rien;
    debut = Clock::now();
    ExporteSociete(2, "", rien);
    const double exportProgramme = seconds(debut);
    const fs::path archive = dossier / "travail" / (std::string(generateur::kSociete) + ".CXT");
    HFerme("");

    // The reference on the same rows.
    debut = Clock::now();
    const size_t lignesRef = exporteReference(dossier / "donnees" / HFFichierBase, dossier / "reference.zip");
    const double exportReference = seconds(debut);
    std::printf("export:  program %.3f s (%ju bytes), reference %.3f s (%zu rows, %ju bytes), ratio %.1f\n",
                exportProgramme, static_cast<uintmax_t>(fs::exists(archive) ? fs::file_size(archive) : 0),
                exportReference, lignesRef, static_cast<uintmax_t>(fs::file_size(dossier / "reference.zip")),
                exportProgramme / exportReference);

    if (argc > 3) {
        const fs::path garde = argv[3];
        fs::create_directories(garde);
        if (DezippeFichiers(archive.string(), garde.string(), "*.*"))
            for (const auto& e : fs::directory_iterator(garde))
                std::printf("  %s: %ju bytes, FNV-1a %016jx\n", e.path().filename().c_str(),
                            static_cast<uintmax_t>(fs::file_size(e.path())), static_cast<uintmax_t>(empreinteFichier(e.path())));
    }

    // The program's import into a fresh data folder, then the reference's.
    HSubstRep("D:\\DEDEVE", (dossier / "import").string());
    debut = Clock::now();
    const bool importe = ImporteSociete(2, archive.string());
    const double importProgramme = seconds(debut);
    debut = Clock::now();
    const size_t lignesImportees = importeReference(dossier / "reference.zip", dossier / "reference" / HFFichierBase);
    const double importReference = seconds(debut);
    std::printf("import:  program %.3f s (%s), reference %.3f s (%zu rows), ratio %.1f\n", importProgramme,
                importe ? "imported" : "NOT imported", importReference, lignesImportees, importProgramme / importReference);
    std::printf("round trip: program %.3f s, reference %.3f s, ratio %.1f; peak resident size %ld MB\n",
                exportProgramme + importProgramme, exportReference + importReference,
                (exportProgramme + importProgramme) / (exportReference + importReference), rssMo());

    int personnes = 0;
    for (HLitRecherche("CLISOC", "CODSOC", generateur::kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOC"))
        ++personnes;
    const bool identique = importe && generateur::EmpreinteArchive() == original;
    std::printf("imported persons: %d of %d; imported tables %s the original's (timestamp aside)\n", personnes, nombre,
                identique ? "identical to" : "DIFFERENT from");
    for (const std::string& m : messages.log)
        if (m.rfind("ERREUR,", 0) == 0 || m.rfind("INFO,", 0) == 0)
            std::printf("message: %s\n", m.c_str());
    HFerme("");
    installWindowRuntime(nullptr);
    return identique ? 0 : 1;
}
