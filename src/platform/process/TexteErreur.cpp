/*
 * Turns errno values into French sentences and singles out those that mean a write ran out of
 * room; the error_code overload hands its value to the int one when the numbering is that of
 * errno.
 */
#include "platform/process/TexteErreur.h"

#include <cerrno>

std::string texteErreurSysteme(int code)
{
    switch (code) {
    case 0: return "erreur inconnue";
    case EEXIST: return "le fichier existe déjà";
    case ENAMETOOLONG: return "le nom du fichier est trop long";
    case ENOENT: return "fichier ou dossier introuvable";
    case EACCES:
    case EPERM: return "accès refusé";
    case ENOSPC: return "le disque est plein";
    case EDQUOT: return "le quota de disque est atteint";
    case EROFS: return "le support est en lecture seule";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EISDIR: return "le chemin désigne un dossier";
    case ENOTEMPTY: return "le dossier n'est pas vide";
    case EBUSY: return "le fichier est utilisé";
    case ELOOP: return "trop de liens symboliques dans le chemin";
    case EMFILE:
    case ENFILE: return "trop de fichiers ouverts";
    case EIO: return "erreur d'entrée-sortie";
    case EFBIG: return "le fichier dépasse la taille permise";
    case EXDEV: return "le déplacement entre deux disques n'est pas possible";
    case ENOMEM: return "mémoire insuffisante";
    // A code without a sentence of its own keeps its number, so the message still identifies the
    // error.
    default: return "erreur système " + std::to_string(code);
    }
}

std::string texteErreurSysteme(const std::error_code& erreur)
{
    // Both categories number their errors as errno does on POSIX systems; another category has its
    // own numbering, where 2 need not mean ENOENT.
    if (erreur.category() == std::generic_category() || erreur.category() == std::system_category())
        return texteErreurSysteme(erreur.value());
    return "erreur " + std::to_string(erreur.value());
}

bool erreurManqueDePlace(int code)
{
    return code == ENOSPC || code == EDQUOT || code == EFBIG;
}
