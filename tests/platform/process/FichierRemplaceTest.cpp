#include "platform/process/FichierRemplace.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::estTemporaireDe;
using platform::remplaceFichier;
namespace fs = std::filesystem;

namespace {

std::string contenu(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ecrire(const fs::path& p, const std::string& octets)
{
    std::ofstream(p, std::ios::binary) << octets;
}

// The names of the folder's entries, sorted.
std::vector<std::string> noms(const fs::path& dossier)
{
    std::vector<std::string> n;
    for (const fs::directory_entry& e : fs::directory_iterator(dossier))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

mode_t permissions(const fs::path& p)
{
    struct stat etat { };
    EXPECT_EQ(::stat(p.c_str(), &etat), 0) << p;
    return etat.st_mode & 07777;
}

mode_t umaskActuel()
{
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

} // namespace

// The new content replaces the file whole; a new file is made like any other
// (the umask), a replaced one keeps its permissions; nothing else is left in
// the folder.
TEST(FichierRemplace, ReplacesWholeAndKeepsPermissions)
{
    TempDir dir;
    const fs::path f = dir.path() / "etude.doc";
    std::string erreur;
    ASSERT_TRUE(remplaceFichier(f, "le fichier Word", "premier", erreur)) << erreur;
    EXPECT_EQ(contenu(f), "premier");
    EXPECT_EQ(permissions(f), 0666 & ~umaskActuel());

    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(remplaceFichier(f, "le fichier Word", std::string(100000, 'x'), erreur)) << erreur;
    EXPECT_EQ(contenu(f), std::string(100000, 'x'));
    EXPECT_EQ(permissions(f), 0640u);
    EXPECT_EQ(noms(dir.path()), std::vector<std::string>{"etude.doc"});

    // A link stays a link: the file it leads to is replaced.
    const fs::path lien = dir.path() / "lien.doc";
    fs::create_symlink(f, lien);
    ASSERT_TRUE(remplaceFichier(lien, "le fichier Word", "par le lien", erreur)) << erreur;
    EXPECT_TRUE(fs::is_symlink(lien));
    EXPECT_EQ(contenu(f), "par le lien");
    EXPECT_EQ(noms(dir.path()), (std::vector<std::string>{"etude.doc", "lien.doc"}));
}

// A link that leads to no file is refused with a message naming it and where
// it points: nothing is made where it points (another folder, a missing
// one), the link stays as it was and no temporary file remains.
TEST(FichierRemplace, ALinkToNoFileIsRefusedAndStaysALink)
{
    TempDir dir;
    TempDir ailleurs;
    const fs::path dossier = dir.path() / "etudes";
    fs::create_directory(dossier);
    const struct {
        const char* nom;
        fs::path vise; // as the link holds it
        std::string raison;
    } cas[] = {
        {"vers un fichier supprimé", ailleurs.path() / "etude.pdf",
         "c'est un lien symbolique vers « " + (ailleurs.path() / "etude.pdf").string()
             + " », qui n'existe pas ; enregistrez sous un autre nom ou supprimez ce lien."},
        {"vers un dossier absent", ailleurs.path() / "absent" / "etude.pdf",
         "c'est un lien symbolique vers « " + (ailleurs.path() / "absent" / "etude.pdf").string()
             + " », qui n'existe pas ; enregistrez sous un autre nom ou supprimez ce lien."},
        {"relatif", "../perdu/etude.pdf",
         "c'est un lien symbolique vers « " + (dir.path() / "perdu" / "etude.pdf").string()
             + " », qui n'existe pas ; enregistrez sous un autre nom ou supprimez ce lien."},
        {"sur lui-même", "etude.pdf",
         "c'est un lien symbolique vers « " + (dossier / "etude.pdf").string()
             + " », qui ne mène à aucun fichier (trop de liens symboliques dans le chemin)."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path lien = dossier / "etude.pdf";
        fs::remove(lien);
        fs::create_symlink(c.vise, lien);
        std::string erreur;
        EXPECT_FALSE(remplaceFichier(lien, "le fichier PDF", "nouveau", erreur));
        EXPECT_EQ(erreur, "Impossible d'enregistrer le fichier PDF « etude.pdf » dans le dossier « " + dossier.string() + " » : " + c.raison);
        EXPECT_TRUE(fs::is_symlink(lien));
        EXPECT_EQ(fs::read_symlink(lien), c.vise);
        EXPECT_EQ(noms(dossier), std::vector<std::string>{"etude.pdf"});
        EXPECT_TRUE(fs::is_empty(ailleurs.path()));
        EXPECT_FALSE(fs::exists(dir.path() / "perdu"));
    }
}

// Whatever fails, the old file stays as it was, no temporary file remains,
// and the message names the folder and the cause.
TEST(FichierRemplace, AFailedSaveLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    const fs::path f = dir.path() / "etude.pdf";
    ecrire(f, "ancien contenu entier");
    const std::string dossier = "dans le dossier « " + dir.path().string() + " » : ";

    // The writer fails after writing part of the file, or throws.
    std::string erreur;
    EXPECT_FALSE(remplaceFichier(
        f, "le fichier PDF",
        [&](const fs::path& temporaire, std::string& message) {
            EXPECT_EQ(temporaire.parent_path(), dir.path());
            EXPECT_TRUE(estTemporaireDe(temporaire.filename().string(), f)) << temporaire;
            ecrire(temporaire, "moitié");
            message = "arrêt voulu";
            return false;
        },
        erreur));
    EXPECT_EQ(erreur, "arrêt voulu");
    EXPECT_THROW(remplaceFichier(
                     f, "le fichier PDF",
                     [&](const fs::path& temporaire, std::string&) -> bool {
                         ecrire(temporaire, "moitié");
                         throw std::runtime_error("exception");
                     },
                     erreur),
                 std::runtime_error);
    EXPECT_EQ(contenu(f), "ancien contenu entier");
    EXPECT_EQ(noms(dir.path()), std::vector<std::string>{"etude.pdf"});

    // No room left: a write fails midway.
    {
        const LimiteTailleFichiers limite(4096);
        EXPECT_FALSE(remplaceFichier(f, "le fichier PDF", std::string(10000, 'n'), erreur));
    }
    EXPECT_EQ(erreur, "Impossible d'enregistrer le fichier PDF « etude.pdf » " + dossier + "le fichier dépasse la taille permise.");
    EXPECT_EQ(contenu(f), "ancien contenu entier");
    EXPECT_EQ(noms(dir.path()), std::vector<std::string>{"etude.pdf"});

    // What cannot be saved at all: a missing folder, a folder, a device.
    fs::create_directory(dir.path() / "dossier");
    const struct {
        fs::path cible;
        std::string message;
    } refus[] = {
        {dir.path() / "absent" / "x.pdf",
         "Impossible d'enregistrer le fichier PDF « x.pdf » dans le dossier « " + (dir.path() / "absent").string()
             + " » : fichier ou dossier introuvable."},
        {dir.path() / "dossier", "Impossible d'enregistrer le fichier PDF « dossier » " + dossier + "le chemin désigne un dossier."},
        {"/dev/null", "Impossible d'enregistrer le fichier PDF « null » dans le dossier « /dev » : ce n'est pas un "
                      "fichier (dossier, tube nommé ou périphérique)."},
    };
    for (const auto& r : refus) {
        SCOPED_TRACE(r.cible);
        EXPECT_FALSE(remplaceFichier(r.cible, "le fichier PDF", "x", erreur));
        EXPECT_EQ(erreur, r.message);
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "dossier"));
    EXPECT_EQ(noms(dir.path()), (std::vector<std::string>{"dossier", "etude.pdf"}));

    // A folder that may not be written (root may write anywhere).
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        EXPECT_FALSE(remplaceFichier(f, "le fichier PDF", "nouveau", erreur));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(erreur, "Impossible d'enregistrer le fichier PDF « etude.pdf » " + dossier + "accès refusé.");
        EXPECT_EQ(contenu(f), "ancien contenu entier");
    }
}

// The temporary files of saves that were killed are removed by the next save
// of the same name; a save still running (its file locked), other names and
// the user's own files are left.
TEST(FichierRemplace, TheNextSaveRemovesWhatAKilledOneLeft)
{
    TempDir dir;
    const fs::path f = dir.path() / "etude.pdf";
    const std::vector<std::string> laisses = {".autre.pdf.abcdef.tmp", ".etude.pdf.abc.tmp", ".etude.pdf.tmp",
                                              "etude.pdf.abcdef.tmp", ".etude.pdf.ab-def.tmp"};
    for (const std::string& n : laisses)
        ecrire(dir.path() / n, "à l'utilisateur");
    ecrire(dir.path() / ".etude.pdf.Zx81q0.tmp", "abandonné");
    const fs::path enCours = dir.path() / ".etude.pdf.k2LmN9.tmp";
    ecrire(enCours, "en cours");
    const int fd = ::open(enCours.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock verrou { };
    verrou.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &verrou), 0);

    std::string erreur;
    ASSERT_TRUE(remplaceFichier(f, "le fichier PDF", "nouveau", erreur)) << erreur;
    std::vector<std::string> attendus = laisses;
    attendus.push_back(".etude.pdf.k2LmN9.tmp");
    attendus.push_back("etude.pdf");
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(noms(dir.path()), attendus);
    ::close(fd);
    EXPECT_EQ(contenu(f), "nouveau");

    // A long name: the temporary name repeats only its start, and still fits.
    const fs::path longue = dir.path() / (std::string(250, 'l') + ".pdf");
    ASSERT_TRUE(remplaceFichier(longue, "le fichier PDF", "long", erreur)) << erreur;
    EXPECT_EQ(contenu(longue), "long");
    EXPECT_FALSE(estTemporaireDe("." + longue.filename().string() + ".abcdef.tmp", longue));
}
