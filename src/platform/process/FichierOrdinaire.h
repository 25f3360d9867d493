#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Reading a file chosen by a person, who may have chosen a folder, a named
// pipe or a device: opened without waiting for a writer, anything but a
// plain file is refused before a byte is read.
enum class LectureFichier {
    Lu,
    Introuvable, // cannot be opened (missing, not allowed)
    PasUnFichier, // a folder, a pipe, a device, a socket
    TropGros, // more than the bytes allowed
    Illisible, // a read failed
};

// The largest of the program's own files read (settings files, the help
// text, templates): they hold a few kilobytes; anything past this is not one.
inline constexpr uint64_t kTailleFichierProgrammeMax = uint64_t{16} << 20;

// The whole file into `octets` (emptied otherwise).
LectureFichier litFichierOrdinaire(const std::filesystem::path& chemin, uint64_t maximum, std::string& octets);
// Only the checks: opens the file and looks at what it is and its size.
// The French words for what is not a plain file, for messages.
inline constexpr const char* kPasUnFichier = "ce n'est pas un fichier (dossier, tube nommé ou périphérique)";
LectureFichier verifieFichierOrdinaire(const std::filesystem::path& chemin, uint64_t maximum);
