#pragma once

#include "StatutBanc.h"

#include <filesystem>
#include <string>

// The folder a benchmark works in, of which it removes only what it made.

namespace generateur {

// A folder given that does not exist is made (with its missing parents) and
// removed whole at the end; an empty one is kept, emptied of what the
// benchmark put in it; one that holds anything, or a path that is not a
// folder, is refused: a person's files are never the benchmark's. Without a
// folder given (empty text), a new one under the temporary folder named
// after the benchmark and its process, refused in the same way.
class DossierBanc {
public:
    DossierBanc(const std::string& donne, const std::string& banc);
    // The folder argument 2 of the command line gives, if any.
    DossierBanc(int argc, char** argv, const std::string& banc);
    ~DossierBanc();
    DossierBanc(const DossierBanc&) = delete;
    DossierBanc& operator=(const DossierBanc&) = delete;

    // False when the folder is refused or cannot be made; `erreur` says why.
    bool pret() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    const std::filesystem::path& chemin() const { return chemin_; }
    // 0 when the folder is ready; else says why on the error output, after
    // the program's name, and gives kDossierRefuse, the exit status.
    int refus() const;

    // What the benchmark made stays there, for a person to look at.
    void garde() { garde_ = true; }

private:
    std::filesystem::path chemin_;
    std::filesystem::path cree_; // the highest folder made, removed whole; empty when given empty
    std::string erreur_;
    std::string programme_; // the name its refusal is told under
    bool garde_ = false;
};

} // namespace generateur
