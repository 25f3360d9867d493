#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Packing the table files of a dossier into a ZIP archive and taking them
// out again, with the progress shown in the current window.

// Writes `archive` afresh from one item: a file name or mask with its folder
// ("<folder>\*.EXT"), or "@" and the name of a list file holding one name or
// mask a line. Members take their bare file names and are deflated at level
// 5. The volume options of the older multi-volume writer are accepted and
// ignored: an archive is always one file. The archive is replaced only by a
// complete one; on failure "ERREUR,Impossible d'écrire le fichier : " and the
// archive name are shown, the older archive is kept, and the result is false.
bool ZippeFichiers(const std::string& archive, const std::string& item, uint16_t optionsVolume);

// Limits of extraction, on the sizes announced (their sum before anything
// is written) and the bytes written. A dossier of a hundred thousand persons
// takes about 70 MB in its largest file; the whole may be twice the largest
// file allowed, and never more than the target's disk holds beyond the margin.
struct LimitesDezip {
    uint64_t parFichier = uint64_t{256} << 20;
    uint64_t total = uint64_t{512} << 20;
    // Room left free on the target's disk once everything announced is written.
    uint64_t margeDisque = uint64_t{16} << 20;
};

// Extracts the members of `archive` whose names match `masque` ("*.*" for
// all) straight into `dossier`, which is created when missing. Members whose
// name holds a folder part, "..", ":" or is a link refuse the whole archive
// before anything is written, as does a member or a whole going past the
// limits (what was written is removed). Errors of the archive itself go
// through ErreurDezip; the others get their own "ERREUR," message. An empty
// archive extracts nothing and says nothing. True when every matching member
// was written. The default limits are those above (tests and fuzzing lower
// them).
bool DezippeFichiers(const std::string& archive, const std::string& dossier, const std::string& masque);
// The caller's checks of each member's content, member by member: `debut`
// sees the first `tete` bytes before any is written, `fin` the member's file
// once written whole, both before the next member is written. Either says
// itself why it refuses (the extraction then stops and removes what it
// wrote, silently).
struct ControleMembres {
    size_t tete = 0;
    std::function<bool(std::string_view nom, std::string_view tete)> debut;
    std::function<bool(std::string_view nom, const std::filesystem::path& fichier)> fin;
};

// The same, extracting the members whose name `admis` accepts, within
// `limites`, each checked by `controle` when given; the names written come
// back in `ecrits`.
bool DezippeFichiers(const std::string& archive, const std::string& dossier,
                     const std::function<bool(std::string_view)>& admis, std::vector<std::string>* ecrits = nullptr,
                     const LimitesDezip& limites = {}, const ControleMembres* controle = nullptr);

// Progress of the writer and of the reader (percent, 0 to 100).
void ProgressionZip(int32_t pourcent);
void ProgressionDezip(int32_t pourcent);
// The reader's error codes 2, 3, 4 and 11 shown with the archive's name;
// other codes are ignored.
void ErreurDezip(int16_t code, const std::string& archive);
