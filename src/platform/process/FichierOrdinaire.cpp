/*
 * Opens a path once, then judges and reads it through that same descriptor, so another file put
 * under the name between the check and the read changes nothing. Both public functions go through
 * verifie; the reading one continues only when the answer is Lu, then loops until the end of the
 * file or one byte past the maximum.
 */
#include "platform/process/FichierOrdinaire.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descripteur {
public:
    explicit Descripteur(const std::filesystem::path& chemin)
        // Without waiting: a pipe with no writer would block the open.
        : fd_(chemin.empty() ? -1 : ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~Descripteur()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Sets taille only once the entry is known to be a plain file; a size equal to maximum is still
// accepted.
LectureFichier verifie(const Descripteur& d, uint64_t maximum, uint64_t& taille)
{
    if (d.fd() < 0)
        return LectureFichier::Introuvable;
    struct stat etat { };
    if (::fstat(d.fd(), &etat) != 0)
        return LectureFichier::Illisible;
    if (!S_ISREG(etat.st_mode))
        return LectureFichier::PasUnFichier;
    taille = static_cast<uint64_t>(etat.st_size);
    return taille > maximum ? LectureFichier::TropGros : LectureFichier::Lu;
}

} // namespace

LectureFichier verifieFichierOrdinaire(const std::filesystem::path& chemin, uint64_t maximum)
{
    const Descripteur d(chemin);
    uint64_t taille = 0;
    return verifie(d, maximum, taille);
}

LectureFichier litFichierOrdinaire(const std::filesystem::path& chemin, uint64_t maximum, std::string& octets)
{
    octets.clear();
    const Descripteur d(chemin);
    uint64_t taille = 0;
    const LectureFichier r = verifie(d, maximum, taille);
    if (r != LectureFichier::Lu)
        return r;
    // The size announced is a hint: the file may grow or shrink meanwhile,
    // and never more than the maximum is taken.
    octets.resize(static_cast<size_t>(taille));
    // Bytes really read so far; octets.size() is only the room made for them.
    size_t lus = 0;
    for (;;) {
        if (lus == octets.size()) {
            if (octets.size() > maximum)
                break;
            // Most often the size announced was the whole file: a small read
            // says so before the buffer grows by 64 KiB.
            char sonde[4096];
            // Asks for at most one byte past the maximum, enough to prove the file too big: with
            // maximum 10 and 10 bytes read, one more is asked for; if it comes, lus is 11 and the
            // next turn stops.
            const ssize_t n = ::read(d.fd(), sonde, std::min<uint64_t>(sizeof sonde, maximum + 1 - lus));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                octets.clear();
                return LectureFichier::Illisible;
            }
            if (n == 0)
                break;
            octets.append(sonde, static_cast<size_t>(n));
            lus += static_cast<size_t>(n);
            octets.resize(std::min<uint64_t>(maximum + 1, lus + 65536));
            continue;
        }
        const ssize_t n = ::read(d.fd(), octets.data() + lus, octets.size() - lus);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            octets.clear();
            return LectureFichier::Illisible;
        }
        if (n == 0)
            break;
        lus += static_cast<size_t>(n);
    }
    // Cuts the room left unfilled, as when the file ended before its announced size.
    octets.resize(lus);
    if (lus > maximum) {
        octets.clear();
        return LectureFichier::TropGros;
    }
    return LectureFichier::Lu;
}
