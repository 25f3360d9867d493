#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The unnamed temporary files a print keeps its pages and values in, in the
// system's temporary folder ($TMPDIR, else /tmp).

namespace platform {

// A temporary file of a print could not be made, written or read back (the
// temporary folder missing or full): the print cannot go on. The text is
// French, for the person, and names the folder.
class EchecFichierTemporaire : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The temporary folder, as messages name it ("" when there is none).
std::string dossierTemporaire();

// A new file of the temporary folder, readable and writable by its owner
// only, with no name (gone with its descriptor, or with the process): its
// descriptor, or -1 with errno set. Where unnamed files are not supported,
// a file named after `nom` is made and removed at once.
int ouvreFichierTemporaire(std::string_view nom);

// "<what> dans le dossier temporaire « <folder> » : <system error>".
std::string texteEchecTemporaire(std::string_view quoi, int code);

} // namespace platform
