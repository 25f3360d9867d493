#include "platform/process/FichierRemplace.h"

#include "platform/process/FichierOrdinaire.h"
#include "platform/process/TexteErreur.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The part of the final name a temporary name repeats: enough to tell whose
// it is, short enough that the whole stays within the system's 255 bytes.
constexpr size_t kNomRepete = 200;
constexpr size_t kLettres = 6;
constexpr const char* kFin = ".tmp";

std::string prefixeTemporaire(const fs::path& cible)
{
    return "." + cible.filename().string().substr(0, kNomRepete) + ".";
}

fs::path dossierDe(const fs::path& cible)
{
    return cible.has_parent_path() ? cible.parent_path() : fs::path(".");
}

class Descripteur {
public:
    explicit Descripteur(int fd = -1)
        : fd_(fd)
    {
    }
    ~Descripteur() { ferme(); }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int fd() const { return fd_; }
    void ferme()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool verrouille(int fd)
{
    struct flock verrou { };
    verrou.l_type = F_WRLCK;
    verrou.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &verrou) == 0;
}

bool synchronise(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The temporary files that saves of `cible` killed before their end left
// behind: a save still running holds the lock of its own.
void retireAbandonnes(const fs::path& dossier, const fs::path& cible)
{
    std::error_code ec;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const fs::path chemin = it->path();
        if (!estTemporaireDe(chemin.filename().string(), cible))
            continue;
        const Descripteur d(::open(chemin.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat etat { };
        if (d.fd() >= 0 && ::fstat(d.fd(), &etat) == 0 && S_ISREG(etat.st_mode) && verrouille(d.fd()))
            ::unlink(chemin.c_str());
    }
}

// A new file of `dossier` named after `cible`, made exclusively and locked;
// its descriptor, or -1 with errno set.
int creeTemporaire(const fs::path& dossier, const fs::path& cible, fs::path& temporaire)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device hasard;
    std::uniform_int_distribution<size_t> lettre(0, sizeof kAlphabet - 2);
    for (int essai = 0; essai < 100; ++essai) {
        std::string nom = prefixeTemporaire(cible);
        for (size_t i = 0; i < kLettres; ++i)
            nom += kAlphabet[lettre(hasard)];
        nom += kFin;
        temporaire = dossier / nom;
        // 0666: the umask makes it a file like any other new one.
        const int fd = ::open(temporaire.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (verrouille(fd))
                return fd;
            const int code = errno;
            ::close(fd);
            ::unlink(temporaire.c_str());
            errno = code;
            return -1;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary file unless it became the final one.
class Retrait {
public:
    explicit Retrait(const fs::path& chemin)
        : chemin_(chemin)
    {
    }
    ~Retrait()
    {
        if (!garde_)
            ::unlink(chemin_.c_str());
    }
    Retrait(const Retrait&) = delete;
    Retrait& operator=(const Retrait&) = delete;
    void garde() { garde_ = true; }

private:
    fs::path chemin_;
    bool garde_ = false;
};

// Why the link `lien` cannot be saved through: what it names does not
// exist, or cannot be reached.
std::string texteLienSansFichier(const fs::path& lien, const std::error_code& erreur)
{
    std::error_code ec;
    fs::path vise = fs::read_symlink(lien, ec);
    if (ec)
        return "c'est un lien symbolique qui ne mène à aucun fichier (" + texteErreurSysteme(erreur) + ")";
    if (vise.is_relative())
        vise = fs::absolute(dossierDe(lien), ec) / vise;
    const std::string texte = "c'est un lien symbolique vers « " + vise.lexically_normal().string() + " »";
    if (erreur == std::errc::no_such_file_or_directory || erreur == std::errc::not_a_directory)
        return texte + ", qui n'existe pas ; enregistrez sous un autre nom ou supprimez ce lien";
    return texte + ", qui ne mène à aucun fichier (" + texteErreurSysteme(erreur) + ")";
}

// Gives `temporaire` the name `cible` unless an entry holds it (errno
// EEXIST then); false with errno set.
bool renommeSansRemplacer(const fs::path& temporaire, const fs::path& cible)
{
    if (::renameat2(AT_FDCWD, temporaire.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A file system that cannot refuse to replace on a rename: a second
    // link, which never replaces, then the temporary name goes.
    if (::link(temporaire.c_str(), cible.c_str()) == 0) {
        ::unlink(temporaire.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;
    // Neither (no links either): the name checked free just before.
    struct stat etat { };
    if (::lstat(cible.c_str(), &etat) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temporaire.c_str(), cible.c_str()) == 0;
}

} // namespace

std::string texteEchecEnregistrement(std::string_view quoi, const fs::path& cible, std::string_view raison)
{
    std::error_code ec;
    fs::path dossier = fs::absolute(dossierDe(cible), ec);
    if (ec)
        dossier = dossierDe(cible);
    dossier = dossier.lexically_normal();
    if (!dossier.has_filename() && dossier.has_relative_path())
        dossier = dossier.parent_path(); // "/a/b/" of "/a/b/."
    std::string texte = "Impossible d'enregistrer " + std::string(quoi) + " « " + cible.filename().string()
        + " » dans le dossier « " + dossier.string() + " » : " + std::string(raison);
    if (texte.back() != '.')
        texte += '.';
    return texte;
}

std::string texteEchecEnregistrement(std::string_view quoi, const fs::path& cible, int code)
{
    return texteEchecEnregistrement(quoi, cible, texteErreurSysteme(code));
}

bool ecritTout(int fd, std::string_view octets)
{
    for (size_t fait = 0; fait < octets.size();) {
        const ssize_t n = ::write(fd, octets.data() + fait, octets.size() - fait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        fait += static_cast<size_t>(n);
    }
    return true;
}

bool estTemporaireDe(const std::string& nom, const fs::path& cible)
{
    const std::string prefixe = prefixeTemporaire(cible);
    const size_t fin = std::char_traits<char>::length(kFin);
    if (nom.size() != prefixe.size() + kLettres + fin || nom.compare(0, prefixe.size(), prefixe) != 0
        || nom.compare(nom.size() - fin, fin, kFin) != 0)
        return false;
    for (size_t i = prefixe.size(); i < prefixe.size() + kLettres; ++i) {
        const char c = nom[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool remplaceFichier(const fs::path& cible, std::string_view quoi, const EcritureFichier& ecrit, std::string& erreur)
{
    const auto echec = [&](std::string_view raison) {
        erreur = texteEchecEnregistrement(quoi, cible, raison);
        return false;
    };
    if (cible.empty() || !cible.has_filename())
        return echec(texteErreurSysteme(EISDIR));
    // A link stays a link: the file it leads to is the one replaced. A link
    // that leads to no file is refused: writing through it would make a
    // file wherever it points, outside the folder chosen.
    fs::path finale = cible;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(cible, ec))) {
        finale = fs::canonical(cible, ec);
        if (ec)
            return echec(texteLienSansFichier(cible, ec));
    }
    struct stat ancien { };
    const bool remplace = ::stat(finale.c_str(), &ancien) == 0;
    if (remplace && !S_ISREG(ancien.st_mode))
        return echec(S_ISDIR(ancien.st_mode) ? texteErreurSysteme(EISDIR) : kPasUnFichier);
    // A file the user may not write is not replaced behind his back.
    if (remplace && ::access(finale.c_str(), W_OK) != 0)
        return echec(texteErreurSysteme(errno));

    const fs::path dossier = dossierDe(finale);
    retireAbandonnes(dossier, finale);
    fs::path temporaire;
    Descripteur fd(creeTemporaire(dossier, finale, temporaire));
    if (fd.fd() < 0)
        return echec(texteErreurSysteme(errno));
    Retrait retrait(temporaire);
    if (remplace && ::fchmod(fd.fd(), ancien.st_mode & 07777) != 0)
        return echec(texteErreurSysteme(errno));

    erreur.clear();
    if (!ecrit(temporaire, erreur))
        return erreur.empty() ? echec("écriture interrompue") : false;

    // The writer worked on the same file (not one put in its place), which
    // goes to the disk before its name does.
    struct stat ecrit1 {
    }, ecrit2{};
    if (::fstat(fd.fd(), &ecrit1) != 0 || ::stat(temporaire.c_str(), &ecrit2) != 0 || ecrit1.st_ino != ecrit2.st_ino
        || ecrit1.st_dev != ecrit2.st_dev)
        return echec(texteErreurSysteme(ENOENT));
    if (!synchronise(fd.fd()))
        return echec(texteErreurSysteme(errno));
    if (::rename(temporaire.c_str(), finale.c_str()) != 0)
        return echec(texteErreurSysteme(errno));
    retrait.garde();
    fd.ferme(); // the lock goes with it, once the name is the final one
    // The new name to the disk too; a folder that cannot be flushed (some
    // file systems) still holds the whole file.
    const Descripteur d(::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd() >= 0)
        synchronise(d.fd());
    return true;
}

bool remplaceFichier(const fs::path& cible, std::string_view quoi, std::string_view octets, std::string& erreur)
{
    return remplaceFichier(
        cible, quoi,
        [&](const fs::path& temporaire, std::string& message) {
            const Descripteur fd(::open(temporaire.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
            if (fd.fd() < 0) {
                message = texteEchecEnregistrement(quoi, cible, errno);
                return false;
            }
            if (!ecritTout(fd.fd(), octets)) {
                message = texteEchecEnregistrement(quoi, cible, errno);
                return false;
            }
            return true;
        },
        erreur);
}

fs::path copieSousNomLibre(const fs::path& source, const fs::path& dossier, const std::function<std::string(int)>& nom,
                           int essais, std::string& raison)
{
    raison.clear();
    const auto echec = [&](int code) {
        raison = texteErreurSysteme(code);
        return fs::path();
    };
    const Descripteur lu(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (lu.fd() < 0)
        return echec(errno);
    const fs::path premier = dossier / nom(1);
    retireAbandonnes(dossier, premier);
    fs::path temporaire;
    Descripteur ecrit(creeTemporaire(dossier, premier, temporaire));
    if (ecrit.fd() < 0)
        return echec(errno);
    Retrait retrait(temporaire);
    std::string tampon(1 << 16, '\0');
    for (;;) {
        const ssize_t n = ::read(lu.fd(), tampon.data(), tampon.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return echec(errno);
        if (n == 0)
            break;
        if (!ecritTout(ecrit.fd(), std::string_view(tampon.data(), static_cast<size_t>(n))))
            return echec(errno);
    }
    if (!synchronise(ecrit.fd()))
        return echec(errno);
    for (int n = 1; n <= essais; ++n) {
        const fs::path cible = dossier / nom(n);
        struct stat etat { };
        if (::lstat(cible.c_str(), &etat) == 0)
            continue;
        if (errno != ENOENT)
            return echec(errno);
        if (!renommeSansRemplacer(temporaire, cible)) {
            if (errno == EEXIST)
                continue;
            return echec(errno);
        }
        retrait.garde();
        ecrit.ferme();
        const Descripteur d(::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (d.fd() >= 0)
            synchronise(d.fd());
        return cible;
    }
    return {};
}

} // namespace platform
