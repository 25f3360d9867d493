#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Shared by the fuzz targets: a Qt application without windows, a scratch
// folder per process, and the gateway answered without windows.

// Creates the offscreen application once (fonts, images, painting).
void fuzzInitialiseQt();

// The process's scratch folder (in memory when /dev/shm is there), created
// once and removed at exit.
const std::filesystem::path& fuzzScratch();

// Empties `folder` (created when missing).
void fuzzVide(const std::filesystem::path& folder);

// Writes the bytes as the whole file.
void fuzzEcrit(const std::filesystem::path& file, std::string_view bytes);

// A file that each input replaces, kept open: its bytes are written over in
// place and the file cut to their length (two system calls instead of an
// open, a truncation, a write and a close, and no look-up of the path).
class FuzzFichier {
public:
    explicit FuzzFichier(std::filesystem::path chemin);
    ~FuzzFichier();
    FuzzFichier(const FuzzFichier&) = delete;
    FuzzFichier& operator=(const FuzzFichier&) = delete;
    void ecrit(std::string_view octets);
    const std::string& chemin() const { return chemin_; }

private:
    std::string chemin_;
    int fd_ = -1;
};

// Installs a gateway that answers every question with "yes" and records
// nothing, and closes every message box unseen: readers that show a message
// or ask run without windows.
void fuzzPasserelleMuette();

// Installs a gateway for an import's windows: the first entry of each
// window opened ends with the answer code `reponse`, any later one with
// "ESC"; every question is answered "yes", each field named
// in `champs` (upper case) reads as its value and the others as empty;
// message boxes close unseen.
void fuzzPasserelleChamps(std::map<std::string, std::string> champs, std::string reponse = "TF0");

// Starts an input on the gateway fuzzPasserelleChamps installed (once, at
// initialisation): its windows unanswered, the module to be started again,
// no answer code; the field `champ`, when named, reads as `valeur` from now
// on. Nothing is allocated for a field already named.
void fuzzPasserelleEntree(std::string_view champ = {}, std::string_view valeur = {});

// The tables of the data folder `dossier` created, and the engine pointed at
// it, outside any unit of work.
void fuzzDossierDonnees(const std::filesystem::path& dossier);

// A company already in the data folder, for the imports that merge into it:
// its SIRET, its persons (name, first name, birth date YYYYMMDD, category),
// written in one unit outside the runs.
struct FuzzPersonne {
    const char* nom;
    const char* prenom;
    const char* naissance;
    const char* categorie;
};
void fuzzSocieteConnue(const std::string& code, const std::string& nom, const std::string& siret,
                       const std::vector<FuzzPersonne>& personnes);

inline std::string_view fuzzOctets(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}
