#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Saving a file so that its folder holds either the old whole file or the
// new whole one, never half of one, whatever stops the save (a failure, a
// kill, a crash, a power cut).

namespace platform {

// Writes the new content into `temporaire` (a file already made, empty);
// false with a whole message in `erreur` when it failed.
using EcritureFichier = std::function<bool(const std::filesystem::path& temporaire, std::string& erreur)>;

// Saves `cible`: `ecrit` writes into a new file of the same folder, under a
// hidden name of its own (".<name>.<6 letters>.tmp", made exclusively), which
// is then flushed to the disk, renamed over `cible`, and the folder flushed.
// Any failure (of `ecrit`, a write, the flush, the rename, an exception)
// removes the temporary file and leaves `cible` as it was; the temporary
// files a killed save left beside `cible` are removed by the next save of
// the same name (a save in progress holds a lock on its own). A new file
// takes the permissions of any new file (0666 less the umask), a replaced
// one keeps its own. A symbolic link keeps its place: the file it leads to
// is replaced; a link that leads to no file (dangling, or a loop) is
// refused, the message naming where it points. What is not a plain file (a
// folder, a device, a pipe) and a file that cannot be written are refused. False with the message of
// `ecrit`, or texteEchecEnregistrement(quoi, cible, ...) for the save's own
// failures.
bool remplaceFichier(const std::filesystem::path& cible, std::string_view quoi, const EcritureFichier& ecrit,
                     std::string& erreur);

// The same for bytes already in memory.
bool remplaceFichier(const std::filesystem::path& cible, std::string_view quoi, std::string_view octets,
                     std::string& erreur);

// "Impossible d'enregistrer <quoi> « <name> » dans le dossier « <folder> » :
// <raison>." The folder is absolute.
std::string texteEchecEnregistrement(std::string_view quoi, const std::filesystem::path& cible,
                                     std::string_view raison);
std::string texteEchecEnregistrement(std::string_view quoi, const std::filesystem::path& cible, int code);

// A copy of `source` as a new file of `dossier`, under the first of the
// names `nom(1)`, `nom(2)`, ... `nom(essais)` that no entry of the folder
// holds (a file, a folder, a link, even one that leads nowhere): nothing
// there is removed or replaced. The copy is written whole under a temporary
// name of its own, flushed, then takes its name. The path made; empty when
// it failed, with the system's reason of the first failure in `raison`
// (only the temporary file this made is removed), or with `raison` empty
// when every name was taken.
std::filesystem::path copieSousNomLibre(const std::filesystem::path& source, const std::filesystem::path& dossier,
                                        const std::function<std::string(int)>& nom, int essais, std::string& raison);

// Writes every byte of `octets` to `fd` from its current offset; false with
// errno set (ENOSPC for a write that took nothing) when it could not.
bool ecritTout(int fd, std::string_view octets);

// Whether `nom` is the name of a temporary file of a save of `cible`.
bool estTemporaireDe(const std::string& nom, const std::filesystem::path& cible);

} // namespace platform
