#include "support/TestSupport.h"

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

#include <sys/mount.h>
#include <sys/resource.h>

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path()
        / ("ifcsocial-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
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
    const auto pose = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>(v >> (8 * i));
    };
    const auto debut = static_cast<uint32_t>(14 + 40 + palette.size());
    b += "BM";
    pose(debut + static_cast<uint32_t>(pixels.size()), 4);
    pose(0, 4);
    pose(debut, 4);
    pose(40, 4);
    pose(static_cast<uint32_t>(width), 4);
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
    const std::regex mot("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::istringstream lignes(sortie);
    int page = 0;
    for (std::string ligne; std::getline(lignes, ligne);) {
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
    sortieCommande("pdftoppm -f " + n + " -l " + n + " -r " + std::to_string(kPoints) + " -gray -singlefile " + cite(pdf)
                   + " " + cite(image) + " 2>/dev/null");
    // A binary grey map: "P5", width, height, maximum, one byte a pixel.
    std::istringstream pgm(readBytes(image.string() + ".pgm"));
    std::string format;
    int largeur = 0, hauteur = 0, maximum = 0;
    pgm >> format >> largeur >> hauteur >> maximum;
    pgm.get();
    const std::string pixels(std::istreambuf_iterator<char>(pgm), {});
    std::vector<MotPdf> coupes;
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
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    limite.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limite);
}

DossierTemporaireLimite::DossierTemporaireLimite(unsigned long long bytes)
{
    static std::atomic<int> counter{0};
    dossier_ = std::filesystem::temp_directory_path()
        / ("ifcsocial-temporaire-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dossier_);
    std::filesystem::create_directories(dossier_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    monte_ = ::geteuid() == 0 && ::mount("tmpfs", dossier_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!monte_)
        limite_ = std::make_unique<LimiteTailleFichiers>(bytes);
    if (const char* avant = std::getenv("TMPDIR")) {
        avaitTmpdir_ = true;
        tmpdir_ = avant;
    }
    ::setenv("TMPDIR", dossier_.c_str(), 1);
}

void DossierTemporaireLimite::remplit()
{
    if (!monte_) {
        limite_.reset();
        limite_ = std::make_unique<LimiteTailleFichiers>(0);
        return;
    }
    std::ofstream plein(dossier_ / "remplissage", std::ios::binary);
    const std::string bloc(4096, 'x');
    while (plein.write(bloc.data(), static_cast<std::streamsize>(bloc.size())) && plein.flush()) {
    }
}

DossierTemporaireLimite::~DossierTemporaireLimite()
{
    if (avaitTmpdir_)
        ::setenv("TMPDIR", tmpdir_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    limite_.reset();
    if (monte_)
        ::umount2(dossier_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(dossier_, ec);
}

LimiteTailleFichiers::~LimiteTailleFichiers()
{
    rlimit limite{};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    limite.rlim_cur = avant_;
    ::setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, signal_);
}
