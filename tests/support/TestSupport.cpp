/*
 * Gives tests the surroundings they need: scratch folders, readers that turn databases, command
 * logs and PDF pages into values to compare, runs of the program on a chosen screen size, and
 * disks that fill up on demand. The guards for environment variables and file sizes change the
 * state of the whole process in their constructors and put back what they found in their
 * destructors, so nested ones must end in the reverse order of their making. DossierLimite mounts
 * a file system when it can, else leans on LimiteTailleFichiers. The PDF checks run command line
 * tools and parse their output, motsCoupes laying the boxes of motsPdf over a drawn page.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <unistd.h>

#include <sqlite3.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

TempDir::TempDir()
{
    // The process id separates test programs running at once, the counter the folders of one
    // program.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path()
        / ("ifcsocial-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process that was killed may have left a folder of the same name, since process ids come
    // round again.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string contenuBase(const std::filesystem::path& base, const std::vector<std::string>& sauf)
{
    sqlite3* db = nullptr;
    std::string contenu;
    // Read-only, so a missing file is an error and is not created.
    if (sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return contenu;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    // Sorted by name, so that the order in which the tables were created does not make two texts
    // differ.
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            if (const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                std::find(sauf.begin(), sauf.end(), t) == sauf.end())
                tables.push_back(t);
    sqlite3_finalize(s);
    for (const std::string& table : tables) {
        contenu += "[" + table + "]\n";
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
        // A table that cannot be read in rowid order, such as one made WITHOUT ROWID, leaves only
        // its name in the text. A failed prepare sets the statement to null, so there is nothing
        // to finalize.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The type is read before the value, because column_blob may convert the value and
                // the type is undefined afterwards. It is written as one digit: the integer 42
                // gives "142", the text "42" gives "342", and a NULL just "5".
                contenu += static_cast<char>('0' + sqlite3_column_type(s, c));
                const auto* octets = static_cast<const char*>(sqlite3_column_blob(s, c));
                // The length comes from SQLite, not from a terminating zero, so zero bytes inside
                // a value are kept. A NULL or an empty blob has a null pointer and length 0.
                contenu.append(octets ? octets : "", static_cast<size_t>(sqlite3_column_bytes(s, c)));
                contenu += '\t';
            }
            contenu += '\n';
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return contenu;
}

std::vector<std::string> erreursDepuisSaisie(const std::vector<std::string>& log)
{
    // Compares the start of a line without regard to its case. Only the line is put in capitals,
    // so `debut` must be given in capitals.
    const auto commence = [](const std::string& ligne, const std::string& debut) {
        return ligne.size() >= debut.size()
            && std::equal(debut.begin(), debut.end(), ligne.begin(),
                          [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
    };
    std::vector<std::string> erreurs;
    for (const std::string& ligne : log) {
        // Each entry wait forgets the errors before it: the log "ERREUR,a", "ECRAN,SAISIE",
        // "ERREUR,b" gives only "ERREUR,b". Without any entry wait, every error of the log is
        // returned.
        if (commence(ligne, "ECRAN,SAISIE"))
            erreurs.clear();
        else if (commence(ligne, "ERREUR,"))
            erreurs.push_back(ligne);
    }
    return erreurs;
}

std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string bitmapBytes(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const std::string& palette,
                        const std::string& pixels)
{
    std::string b;
    // Appends the `n` low bytes of `v`, lowest first, as the bitmap format wants them whatever the
    // machine's byte order: pose(40, 4) gives 28 00 00 00 in hexadecimal.
    const auto pose = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>(v >> (8 * i));
    };
    // Where the pixels start: the 14-byte file header, the 40-byte bitmap header, then the
    // palette. A palette of 256 colours takes 1024 bytes, so they start at 1078.
    const auto debut = static_cast<uint32_t>(14 + 40 + palette.size());
    b += "BM";
    pose(debut + static_cast<uint32_t>(pixels.size()), 4);
    pose(0, 4);
    pose(debut, 4);
    pose(40, 4);
    pose(static_cast<uint32_t>(width), 4);
    // The cast keeps the two's complement bits of a negative height: -2 is written FE FF FF FF.
    pose(static_cast<uint32_t>(height), 4);
    pose(1, 2);
    pose(bits, 2);
    pose(compression, 4);
    pose(static_cast<uint32_t>(pixels.size()), 4);
    pose(2835, 4);
    pose(2835, 4);
    pose(static_cast<uint32_t>(palette.size() / 4), 4);
    pose(0, 4);
    return b + palette + pixels;
}

void ecritDescription(const std::filesystem::path& descriptions, const std::string& code, const std::string& json)
{
    std::filesystem::create_directories(descriptions);
    std::ofstream(descriptions / (code + ".json")) << json;
}

namespace {

// Reads the command's standard output to its end. The exit status is dropped, so a command that
// fails shows only by what it did not print.
std::string sortieCommande(const std::string& commande)
{
    std::string sortie;
    if (FILE* p = popen(commande.c_str(), "r")) {
        char tampon[4096];
        for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
            sortie.append(tampon, n);
        pclose(p);
    }
    return sortie;
}

std::string cite(const std::filesystem::path& chemin)
{
    return "'" + chemin.string() + "'";
}

} // namespace

std::vector<MotPdf> motsPdf(const std::filesystem::path& pdf)
{
    std::vector<MotPdf> mots;
    const std::string sortie = sortieCommande("pdftotext -bbox " + cite(pdf) + " - 2>/dev/null");
    // Expects a word's element whole on one line, and takes one word a line. The text is kept as
    // the markup has it, entities such as &amp; not decoded.
    const std::regex mot("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::istringstream lignes(sortie);
    int page = 0;
    for (std::string ligne; std::getline(lignes, ligne);) {
        // Words carry no page number of their own: they belong to the last page element opened
        // before them, hence the count from 1.
        if (ligne.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(ligne, m, mot))
            mots.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return mots;
}

std::vector<MotPdf> motsCoupes(const std::filesystem::path& pdf, int page, const std::filesystem::path& dossier)
{
    constexpr int kPoints = 100; // a pixel a 1/100 inch
    const std::string n = std::to_string(page);
    const std::filesystem::path image = dossier / ("page" + n);
    // With -singlefile the image is named exactly "<image>.pgm", without a page number added that
    // would depend on the length of the document.
    sortieCommande("pdftoppm -f " + n + " -l " + n + " -r " + std::to_string(kPoints) + " -gray -singlefile " + cite(pdf)
                   + " " + cite(image) + " 2>/dev/null");
    // A binary grey map: "P5", width, height, maximum, one byte a pixel.
    std::istringstream pgm(readBytes(image.string() + ".pgm"));
    std::string format;
    int largeur = 0, hauteur = 0, maximum = 0;
    pgm >> format >> largeur >> hauteur >> maximum;
    // Skips the single white space after the maximum. The next byte is already a pixel, even if
    // its value is that of a space, so `>>` must not be used from here on.
    pgm.get();
    const std::string pixels(std::istreambuf_iterator<char>(pgm), {});
    std::vector<MotPdf> coupes;
    // When the page could not be drawn, `format` is empty and no word is reported. A maximum above
    // 255 would mean two bytes a pixel, which the indexing below does not read.
    if (format != "P5" || maximum > 255 || pixels.size() < static_cast<size_t>(largeur) * static_cast<size_t>(hauteur))
        return coupes;
    for (const MotPdf& m : motsPdf(pdf)) {
        if (m.page != page || std::none_of(m.texte.begin(), m.texte.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        // Capitals and small letters alike have ink from 55 % to 75 % of
        // the box's height (from the top of its ascent to the bottom of its
        // descent).
        const auto pixel = [](double points) { return static_cast<int>(points * kPoints / 72); };
        int encre = 0;
        // For a box from 72 to 84 points high on the page, the band runs from 78.6 to 81 points,
        // that is pixel rows 109 to 112. One dark pixel there is enough for the word to count as
        // drawn.
        for (int y = pixel(m.y0 + 0.55 * (m.y1 - m.y0)); y <= pixel(m.y0 + 0.75 * (m.y1 - m.y0)); ++y)
            for (int x = pixel(m.x0); x <= pixel(m.x1); ++x)
                if (x >= 0 && y >= 0 && x < largeur && y < hauteur
                    && static_cast<unsigned char>(pixels[static_cast<size_t>(y) * static_cast<size_t>(largeur) + static_cast<size_t>(x)]) < 128)
                    ++encre;
        if (encre == 0)
            coupes.push_back(m);
    }
    return coupes;
}

namespace {

const char* const kEcranDemande = "IFC_TEST_ECRAN";

} // namespace

bool passeAEcran(const std::string& filtre, int largeur, int hauteur, std::string& sortie)
{
    // Declared before the process, so destroyed after it: the screen's configuration file stays
    // there as long as the run may read it.
    TempDir dossier;
    const std::filesystem::path config = dossier.path() / "ecran.json";
    std::ofstream(config) << "{ \"screens\": [ { \"name\": \"ecran\", \"x\": 0, \"y\": 0, \"width\": " << largeur
                          << ", \"height\": " << hauteur << ", \"logicalDpi\": 96 } ] }\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + config.string()));
    // Tells the run which size it should find; ecranDuTest compares it with the screen Qt really
    // gives.
    env.insert(kEcranDemande, QString("%1x%2").arg(largeur).arg(hauteur));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + filtre)});
    // Five minutes at most, in milliseconds. A run still going then counts as failed, and the
    // destructor of QProcess kills it.
    const bool fini = p.waitForFinished(300000);
    sortie = p.readAll().toStdString();
    // The exit code is not enough: gtest also returns 0 when the filter names no test or when all
    // were skipped, and then prints "[  PASSED  ] 0 tests".
    return fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && sortie.find("[  PASSED  ]") != std::string::npos && sortie.find("[  PASSED  ] 0 tests") == std::string::npos;
}

QRect ecranDuTest()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran) {
        ADD_FAILURE() << "aucun écran";
        return {};
    }
    const QRect zone = ecran->availableGeometry();
    // The variable is set only in a run started by passeAEcran; in an ordinary run any size is
    // accepted.
    if (const char* demande = std::getenv(kEcranDemande)) {
        EXPECT_EQ(QString("%1x%2").arg(zone.width()).arg(zone.height()).toStdString(), demande);
    }
    return zone;
}

bool toolAvailable(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

VariableTemporaire::VariableTemporaire(const char* nom, const std::string& valeur)
    : nom_(nom)
{
    // Copied, because the pointer from getenv may no longer hold the old value after setenv. An
    // empty `avant_` means the variable was not set, which differs from set to an empty text: the
    // destructor then removes it. Only the pointer to the name is kept, so the name must outlive
    // the object.
    if (const char* avant = std::getenv(nom))
        avant_ = avant;
    ::setenv(nom, valeur.c_str(), 1);
}

VariableTemporaire::~VariableTemporaire()
{
    if (avant_)
        ::setenv(nom_, avant_->c_str(), 1);
    else
        ::unsetenv(nom_);
}

void ecritScript(const std::filesystem::path& chemin, const std::string& texte)
{
    {
        // The inner block closes the file, so the whole text is written before the script becomes
        // executable.
        std::ofstream out(chemin, std::ios::binary | std::ios::trunc);
        out << texte;
    }
    std::filesystem::permissions(chemin, std::filesystem::perms::owner_all);
}

bool underCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

LimiteTailleFichiers::LimiteTailleFichiers(unsigned long long bytes)
{
    rlimit limite{};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    avant_ = limite.rlim_cur;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default; once it is ignored,
    // the write returns EFBIG instead.
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft one
    // again without privileges.
    limite.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limite);
}

DossierLimite::DossierLimite(unsigned long long bytes, std::filesystem::path dossier)
    : dossier_(std::move(dossier))
    , propre_(dossier_.empty())
    , octets_(bytes)
{
    static std::atomic<int> counter{0};
    if (propre_) {
        dossier_ = std::filesystem::temp_directory_path()
            / ("ifcsocial-temporaire-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dossier_);
    }
    std::filesystem::create_directories(dossier_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    // Any failure to mount, even as root (in a container, for instance), falls back to the limit
    // on each file.
    monte_ = ::geteuid() == 0 && ::mount("tmpfs", dossier_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!monte_)
        limite_ = std::make_unique<LimiteTailleFichiers>(bytes);
}

void DossierLimite::remplit(unsigned long long reste)
{
    if (!monte_) {
        // The old limit must end before the new one is made. Otherwise the new one would save the
        // old bound as the state to put back, and the old one's destructor, running after, would
        // lift the limit just set.
        limite_.reset();
        limite_ = std::make_unique<LimiteTailleFichiers>(reste);
        return;
    }
    struct statvfs etat { };
    if (::statvfs(dossier_.c_str(), &etat) != 0)
        return;
    const unsigned long long libre = static_cast<unsigned long long>(etat.f_bavail) * etat.f_frsize;
    // With 1000000 bytes free and `reste` at 100000, 900000 are taken: 219 blocks of 4096 and a
    // last one of 2976. Nothing is taken when less than `reste` is free.
    unsigned long long aPrendre = libre > reste ? libre - reste : 0;
    std::ofstream plein(dossier_ / "remplissage", std::ios::binary | std::ios::app);
    const std::string bloc(4096, 'x');
    // All of it: until the file system refuses.
    if (reste == 0)
        aPrendre = ~0ULL;
    while (aPrendre > 0) {
        const size_t n = static_cast<size_t>(std::min<unsigned long long>(aPrendre, bloc.size()));
        // Flushed at each block, so that a refusal by the file system shows here and ends the
        // loop, which with `reste` at 0 has no other practical end.
        if (!plein.write(bloc.data(), static_cast<std::streamsize>(n)) || !plein.flush())
            break;
        aPrendre -= n;
    }
}

void DossierLimite::libere()
{
    if (!monte_) {
        limite_.reset();
        limite_ = std::make_unique<LimiteTailleFichiers>(octets_);
        return;
    }
    std::error_code ec;
    std::filesystem::remove(dossier_ / "remplissage", ec);
}

DossierLimite::~DossierLimite()
{
    limite_.reset();
    // Unmounted before the removal below, since a mount point cannot be removed. MNT_DETACH lets
    // this succeed even while a file in it is still open.
    if (monte_)
        ::umount2(dossier_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (propre_)
        std::filesystem::remove_all(dossier_, ec);
    else
        for (const auto& f : std::filesystem::directory_iterator(dossier_, ec))
            std::filesystem::remove_all(f.path(), ec);
}

DossierTemporaireLimite::DossierTemporaireLimite(unsigned long long bytes)
    : dossier_(bytes)
{
    // `dossier_` is already built here, so it lies under the former temporary folder. The
    // destructor likewise puts TMPDIR back before `dossier_` is removed.
    if (const char* avant = std::getenv("TMPDIR")) {
        avaitTmpdir_ = true;
        tmpdir_ = avant;
    }
    ::setenv("TMPDIR", dossier_.path().c_str(), 1);
}

DossierTemporaireLimite::~DossierTemporaireLimite()
{
    if (avaitTmpdir_)
        ::setenv("TMPDIR", tmpdir_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

LimiteTailleFichiers::~LimiteTailleFichiers()
{
    rlimit limite{};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    // The limit is put back before the signal's handler, so that no write meets the low limit with
    // SIGXFSZ active again.
    limite.rlim_cur = avant_;
    ::setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, signal_);
}
