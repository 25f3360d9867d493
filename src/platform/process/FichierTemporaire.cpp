/*
 * Makes nameless scratch files in the temporary folder Qt reports, and words the failures met with
 * them.
 */
#include "platform/process/FichierTemporaire.h"

#include "platform/process/TexteErreur.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

namespace platform {

std::string dossierTemporaire()
{
    return QDir::tempPath().toStdString();
}

int ouvreFichierTemporaire(std::string_view nom)
{
    const QByteArray dossier = QDir::tempPath().toLocal8Bit();
    if (dossier.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
#ifdef O_TMPFILE
    const int fd = ::open(dossier.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    // Reached when O_TMPFILE is not defined or its open failed, whatever the reason.
    std::string chemin = dossier.toStdString() + "/ifcsocial-" + std::string(nom) + "-XXXXXX";
    // The X's are replaced inside chemin itself, so the unlink below removes the very file made;
    // the open descriptor keeps it usable.
    const int nomme = ::mkostemp(chemin.data(), O_CLOEXEC);
    if (nomme >= 0)
        ::unlink(chemin.c_str());
    return nomme;
}

std::string texteEchecTemporaire(std::string_view quoi, int code)
{
    return std::string(quoi) + " dans le dossier temporaire « " + dossierTemporaire() + " » : " + texteErreurSysteme(code);
}

} // namespace platform
