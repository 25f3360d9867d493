/*
 * Writes and reads tables as files of fixed-length records behind an eight-digit length header.
 * The writer is used in the order ouvre, ecrit, ferme, and remembers its first failure, so ferme
 * gives the verdict on the whole file. The reader checks the header in ouvre, then suivant hands
 * out one record per call while counting down the bytes left, and closes the file at its end or at
 * the first bad record.
 */
#include "services/dossier/FichierEXT.h"

#include "platform/process/FichierRemplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

std::string nomFichier(const std::filesystem::path& fichier)
{
    return fichier.filename().string();
}

} // namespace

bool EcrivainEXT::ouvre(const std::filesystem::path& fichier, int32_t longueur, bool blancInitial)
{
    fichier_ = fichier;
    blanc_ = blancInitial;
    longueur_ = longueur;
    erreur_.clear();
    code_ = 0;
    flux_.close();
    flux_.clear();
    // With the leading blank a record needs at least two bytes, so that one byte of data remains.
    if (longueur < (blancInitial ? 2 : 1) || longueur > kLongueurMaxEXT) {
        erreur_ = "Longueur d'enregistrement invalide pour " + nomFichier(fichier);
        return false;
    }
    // errno is cleared before each stream operation: a value left by an earlier call would
    // otherwise be reported as the cause of this failure.
    errno = 0;
    flux_.open(fichier, std::ios::binary | std::ios::trunc);
    if (!flux_) {
        echoue(errno);
        return false;
    }
    char entete[16];
    std::snprintf(entete, sizeof entete, "%08d", static_cast<int>(longueur));
    errno = 0;
    flux_.write(entete, 8);
    if (!flux_)
        echoue(errno);
    return static_cast<bool>(flux_);
}

// Keeps the first failure only, since later ones usually follow from it; ouvre clears the text for
// the next file.
void EcrivainEXT::echoue(int code)
{
    if (!erreur_.empty())
        return;
    code_ = code;
    erreur_ = platform::texteEchecEnregistrement("le fichier", fichier_, code);
}

bool EcrivainEXT::ecrit(std::span<const uint8_t> donnees)
{
    if (!flux_.is_open())
        return false;
    // The buffer starts as zeros, which gives the filling. With a length of 10 and a blank, 4
    // bytes of data become the blank, the 4 bytes and 5 zeros, while 12 bytes are cut to 9.
    std::vector<char> enreg(static_cast<size_t>(longueur_), 0);
    size_t debut = 0;
    if (blanc_) {
        enreg[0] = ' ';
        debut = 1;
    }
    const size_t n = std::min(donnees.size(), enreg.size() - debut);
    std::copy_n(donnees.begin(), n, enreg.begin() + static_cast<long>(debut));
    errno = 0;
    flux_.write(enreg.data(), static_cast<std::streamsize>(enreg.size()));
    if (!flux_)
        echoue(errno);
    return static_cast<bool>(flux_);
}

bool EcrivainEXT::ferme()
{
    if (!flux_.is_open())
        return false;
    errno = 0;
    flux_.flush();
    const bool ok = static_cast<bool>(flux_);
    // Saved before close, which may change errno.
    const int code = errno;
    flux_.close();
    if (!ok || flux_.fail())
        echoue(ok ? errno : code);
    // The text also holds a failure met earlier by ecrit, so a good flush does not hide a lost
    // record.
    return erreur_.empty();
}

bool LecteurEXT::ouvre(const std::filesystem::path& fichier, int32_t longueurAttendue, bool blancInitial)
{
    fichier_ = fichier;
    blanc_ = blancInitial;
    longueur_ = 0;
    tronque_ = false;
    erreur_.clear();
    flux_.close();
    flux_.clear();
    flux_.open(fichier, std::ios::binary);
    if (!flux_) {
        erreur_ = "Le fichier " + nomFichier(fichier) + " est introuvable ou illisible";
        return false;
    }
    char entete[8];
    flux_.read(entete, 8);
    bool chiffres = flux_.gcount() == 8;
    int32_t longueur = 0;
    // Builds the number digit by digit, "00000350" giving 350. Eight digits reach 99,999,999 at
    // most, which fits in 32 bits, so the range check can wait until after the loop.
    for (int i = 0; chiffres && i < 8; ++i) {
        if (entete[i] < '0' || entete[i] > '9')
            chiffres = false;
        else
            longueur = longueur * 10 + (entete[i] - '0');
    }
    const bool acceptee = chiffres && longueur >= (blancInitial ? 2 : 1) && longueur <= kLongueurMaxEXT
        && (longueurAttendue <= 0 || longueur == longueurAttendue);
    if (!acceptee) {
        erreur_ = "En-tête invalide dans le fichier " + nomFichier(fichier);
        flux_.close();
        return false;
    }
    longueur_ = longueur;
    std::error_code ec;
    const uintmax_t taille = std::filesystem::file_size(fichier, ec);
    // Data bytes after the header. If the size cannot be had this is 0, and suivant returns false
    // at its first call.
    reste_ = ec || taille < 8 ? 0 : taille - 8;
    return true;
}

bool LecteurEXT::suivant(std::vector<uint8_t>& donnees)
{
    if (!flux_.is_open() || longueur_ <= 0)
        return false;
    // A record the file cannot hold is not read: the header's length alone
    // allocates nothing.
    if (reste_ < static_cast<uint64_t>(longueur_)) {
        // Leftover bytes mean a cut record: with a length of 350 and 800 bytes of data, two
        // records are read and the last 100 bytes set tronque_. With nothing left, the file simply
        // ends.
        if (reste_ > 0) {
            tronque_ = true;
            erreur_ = "Dernier enregistrement incomplet dans le fichier " + nomFichier(fichier_) + " : ignoré";
        }
        flux_.close();
        return false;
    }
    std::vector<char> enreg(static_cast<size_t>(longueur_));
    flux_.read(enreg.data(), longueur_);
    const std::streamsize lus = flux_.gcount();
    reste_ -= static_cast<uint64_t>(std::max<std::streamsize>(lus, 0));
    // The size was taken when the file was opened, so a read can still come up short, for instance
    // if the file has shrunk since.
    if (lus != longueur_) {
        if (lus > 0) {
            tronque_ = true;
            erreur_ = "Dernier enregistrement incomplet dans le fichier " + nomFichier(fichier_) + " : ignoré";
        }
        flux_.close();
        return false;
    }
    size_t debut = 0;
    if (blanc_) {
        if (enreg[0] != ' ') {
            erreur_ = "Enregistrement mal formé dans le fichier " + nomFichier(fichier_);
            flux_.close();
            return false;
        }
        debut = 1;
    }
    donnees.assign(enreg.begin() + static_cast<long>(debut), enreg.end());
    return true;
}
