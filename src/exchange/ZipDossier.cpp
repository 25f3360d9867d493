/*
 * Packs files into an archive and unpacks them again. Packing turns a name, a mask or a list file
 * into an ordered set of distinct paths for the archive writer; unpacking counts the members
 * first, then hands the name filter, the limits and the optional checks to the extractor as one
 * set of rules. The mask form of unpacking only builds such a filter and calls the general form.
 * Both directions report progress through a callback during the work, then turn the library's
 * result into a boolean and, where there is something to say, a message.
 */
#include "exchange/ZipDossier.h"

#include "platform/process/FichierRemplace.h"
#include "platform/process/NativePath.h"
#include "platform/process/TexteErreur.h"
#include "platform/zip/ZipArchive.h"
#include "services/WinDev.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace zip = platform::zip;

namespace {

constexpr int kNiveauCompression = 5;

// Splits "folder\mask" at its last separator; the folder part keeps it.
std::pair<std::string, std::string> separeMasque(const std::string& texte)
{
    // Either separator counts: "D:\X\*.DAT" gives "D:\X\" and "*.DAT", while "*.DAT" alone gives
    // an empty folder part.
    const size_t p = texte.find_last_of("\\/");
    if (p == std::string::npos)
        return {std::string(), texte};
    return {texte.substr(0, p + 1), texte.substr(p + 1)};
}

// The files named by one name or mask, in name order so that archives of the
// same files come out the same.
void ajouteFichiers(const std::string& element, std::vector<fs::path>& fichiers)
{
    const auto [dossier, masque] = separeMasque(element);
    // A name without a wildcard is taken only if it is an existing regular file; a missing file or
    // a folder adds nothing and raises no error.
    if (masque.find_first_of("*?") == std::string::npos) {
        std::error_code ec;
        const fs::path chemin = nativePath(element);
        if (fs::is_regular_file(chemin, ec))
            fichiers.push_back(chemin);
        return;
    }
    std::vector<fs::path> trouves;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the matches found so far are kept.
    for (fs::directory_iterator it(nativePath(dossier), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // A separate code, because the loop stops on ec: an entry whose type cannot be read is
        // skipped without ending the listing.
        std::error_code ec2;
        if (it->is_regular_file(ec2) && matchesMask(it->path().filename().string(), masque))
            trouves.push_back(it->path());
    }
    // Sorts this mask's matches alone, so the files of earlier list lines stay ahead of them.
    std::sort(trouves.begin(), trouves.end());
    fichiers.insert(fichiers.end(), trouves.begin(), trouves.end());
}

// Bytes as whole megabytes, rounded up.
std::string megaoctets(uint64_t octets)
{
    // Adding one less than a megabyte before the shift rounds up: 1 byte gives 1, 1048576 bytes
    // give 1, 1048577 give 2, and 0 stays 0.
    return std::to_string((octets + (1u << 20) - 1) >> 20);
}

std::string sansFinDeLigne(std::string ligne)
{
    // std::getline removes only the '\n', so a '\r' left by a CRLF ending would otherwise become
    // part of the file name, and a blank line would not count as empty.
    while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == '\n'))
        ligne.pop_back();
    return ligne;
}

} // namespace

bool ZippeFichiers(const std::string& archive, const std::string& item, uint16_t)
{
    std::vector<fs::path> fichiers;
    if (!item.empty() && item.front() == '@') {
        // A list file that cannot be opened adds nothing.
        std::ifstream liste(nativePath(item.substr(1)));
        for (std::string ligne; std::getline(liste, ligne);) {
            ligne = sansFinDeLigne(ligne);
            if (!ligne.empty())
                ajouteFichiers(ligne, fichiers);
        }
    } else if (!item.empty()) {
        ajouteFichiers(item, fichiers);
    }
    // The same file named twice is packed once.
    std::vector<fs::path> uniques;
    // Keeps the first occurrence and the order: a, b, a gives a, b. Paths are compared as written,
    // without asking the disk whether two spellings name one file.
    for (const fs::path& f : fichiers)
        if (std::find(uniques.begin(), uniques.end(), f) == uniques.end())
            uniques.push_back(f);

    // The writer is called even when nothing was found, with an empty list.
    const zip::WriteResult r = zip::writeArchive(nativePath(archive), uniques, kNiveauCompression,
                                                 [](int pourcent) { ProgressionZip(pourcent); });
    if (r.error != zip::ZipError::None) {
        // The system's reason when there is one (a full disk).
        ExecuteWinDev("ERREUR,"
                      + (r.systemError ? platform::texteEchecEnregistrement("l'archive", nativePath(archive), r.systemError)
                                       : "Impossible d'écrire le fichier : " + archive));
        return false;
    }
    return true;
}

bool DezippeFichiers(const std::string& archive, const std::string& dossier, const std::string& masque)
{
    // The lambda selects the std::function overload below; passing the string itself would call
    // this one again. Capturing masque by reference is enough, since the filter is used during
    // this call.
    return DezippeFichiers(archive, dossier, [&](std::string_view nom) { return matchesMask(nom, masque); });
}

bool DezippeFichiers(const std::string& archive, const std::string& dossier,
                     const std::function<bool(std::string_view)>& admis, std::vector<std::string>* ecrits,
                     const LimitesDezip& limites, const ControleMembres* controle)
{
    // Cleared before anything can fail and filled only on Done, so after a false result or an
    // empty archive the caller finds no names from an earlier run.
    if (ecrits)
        ecrits->clear();
    const fs::path chemin = nativePath(archive);
    zip::ZipError erreur = zip::ZipError::None;
    // A negative count means the archive could not be read, zero that it is empty. Both return
    // before the target folder is created.
    const int64_t membres = zip::countMembers(chemin, erreur);
    if (membres < 0) {
        // The numeric values of ZipError serve as the codes ErreurDezip switches on, so
        // renumbering that enumeration would change or silence the messages.
        ErreurDezip(static_cast<int16_t>(erreur), archive);
        return false;
    }
    if (membres == 0)
        return true;

    const fs::path cible = nativePath(dossier);
    std::error_code ec;
    // The form with ec does not throw, and an existing folder is not an error; ec is not looked at
    // afterwards.
    fs::create_directories(cible, ec);
    zip::ExtractRules regles;
    regles.accept = admis;
    regles.maxMemberBytes = limites.parFichier;
    regles.maxTotalBytes = limites.total;
    regles.roomMargin = limites.margeDisque;
    // Without a controle the three check fields keep the defaults of ExtractRules.
    if (controle) {
        regles.headBytes = controle->tete;
        regles.checkHead = controle->debut;
        regles.checkWritten = controle->fin;
    }
    const zip::ExtractResult r
        = zip::extractMembers(chemin, cible, regles, [](int pourcent) { ProgressionDezip(pourcent); });
    switch (r.status) {
    case zip::ExtractStatus::Done:
        if (ecrits)
            *ecrits = r.written;
        return true;
    case zip::ExtractStatus::Unsafe:
        ExecuteWinDev("ERREUR,L'archive " + archive + " contient un fichier non admis (" + r.member
                      + ") : rien n'a été extrait.");
        return false;
    case zip::ExtractStatus::TooLarge:
        // Two limits share this status: the sum of the files, whose message gives the limit in
        // megabytes, and a single member, whose message gives its name.
        if (r.wholeTooLarge) {
            ExecuteWinDev("ERREUR,Les fichiers de l'archive " + archive + " dépassent " + megaoctets(limites.total)
                          + " Mo en tout : rien n'a été extrait.");
            return false;
        }
        ExecuteWinDev("ERREUR,Le fichier " + r.member + " de l'archive " + archive
                      + " dépasse la taille admise : rien n'a été extrait.");
        return false;
    case zip::ExtractStatus::NoRoom: {
        // Its files and the margin kept free, rounded up, against the room
        // rounded down: the figures say why it does not fit.
        const uint64_t fichiers = (r.announced + (1u << 20) - 1) >> 20;
        // Each part is rounded by itself so that the sum shown equals the two figures shown. With
        // 100.5 MB announced, a 16 MB margin and 110.9 MB available, the message asks for 117 (101
        // and 16) against 110.
        const uint64_t marge = (limites.margeDisque + (1u << 20) - 1) >> 20;
        ExecuteWinDev("ERREUR,L'archive " + archive + " demande " + std::to_string(fichiers + marge)
                      + " Mo sur le disque du dossier " + dossier + " (" + std::to_string(fichiers)
                      + " Mo de fichiers et " + std::to_string(marge) + " Mo gardés libres), qui n'en a que "
                      + std::to_string(r.available >> 20) + " de libres : rien n'a été extrait.");
        return false;
    }
    case zip::ExtractStatus::Refused:
        return false; // the check said why
    case zip::ExtractStatus::Encrypted:
        ExecuteWinDev("ERREUR,L'archive " + archive + " est protégée par un mot de passe (fichier " + r.member
                      + " chiffré) : elle ne peut pas être importée.");
        return false;
    case zip::ExtractStatus::Failed:
        // A file that cannot be written: the fault is the folder's disk's,
        // not the archive's.
        if (r.error == zip::ZipError::Write && !r.member.empty()) {
            ExecuteWinDev("ERREUR,Impossible d'écrire le fichier " + r.member + " dans le dossier " + dossier + " : "
                          + texteErreurSysteme(r.systemError) + " : rien n'a été extrait.");
            return false;
        }
        // With no member to name, the message blames the folder alone. Both write cases return, so
        // only the other errors go on to ErreurDezip after the switch.
        if (r.error == zip::ZipError::Write) {
            ExecuteWinDev("ERREUR,Impossible d'écrire dans le dossier " + dossier + " : "
                          + texteErreurSysteme(r.systemError) + " : rien n'a été extrait.");
            return false;
        }
        break;
    }
    ErreurDezip(static_cast<int16_t>(r.error), archive);
    return false;
}

// Runs as the archive writer's callback while packing goes on: at 40 the gauge receives 40 and the
// label ends in "40 %".
void ProgressionZip(int32_t pourcent)
{
    const std::string p = std::to_string(pourcent);
    ExecuteWinDev("AFFICHE,JAUGE_JAUGE3=" + p);
    ExecuteWinDev("AFFICHE,LIB_libelle=Sauvegarde en cours : " + p + " %");
    ExecuteWinDev("MULTITACHE");
}

// Uses other controls than packing does: at 40 the label reads "Fichier en cours 40% :".
void ProgressionDezip(int32_t pourcent)
{
    const std::string p = std::to_string(pourcent);
    ExecuteWinDev("AFFICHE,LIB_Fichier_en_cours1=Fichier en cours " + p + "% :");
    ExecuteWinDev("AFFICHE,JAUGE_JAUGE1=" + p);
    ExecuteWinDev("MULTITACHE,-1");
}

void ErreurDezip(int16_t code, const std::string& archive)
{
    const char* texte = nullptr;
    switch (code) {
    case 2: texte = "ERREUR,Impossible d'ouvrir le fichier : "; break;
    case 3: texte = "ERREUR,Impossible de lire le fichier : "; break;
    case 4: texte = "ERREUR,Impossible d'écrire le fichier : "; break;
    case 11: texte = "ERREUR,Impossible d'extraire les fichiers de "; break;
    default: return;
    }
    // The default case has already returned, so texte is never null here. Each text is a prefix:
    // code 3 with a.zip ends in "lire le fichier : a.zip".
    ExecuteWinDev(texte + archive);
}
