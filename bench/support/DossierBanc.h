#pragma once

#include <filesystem>
#include <string>

// The folder a benchmark works in, of which it removes only what it made.

namespace generateur {

// Exit status of a benchmark whose folder is refused.
inline constexpr int kDossierRefuse = 64;

// A folder given that does not exist is made (with its missing parents) and
// removed whole at the end; an empty one is kept, emptied of what the
// benchmark put in it; one that holds anything, or a path that is not a
// folder, is refused: a person's files are never the benchmark's. Without a
// folder given (empty text), a new one under the temporary folder named
// after the benchmark and its process, refused in the same way.
class DossierBanc {
public:
    DossierBanc(const std::string& donne, const std::string& banc);
    ~DossierBanc();
    DossierBanc(const DossierBanc&) = delete;
    DossierBanc& operator=(const DossierBanc&) = delete;

    // False when the folder is refused or cannot be made; `erreur` says why.
    bool pret() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    const std::filesystem::path& chemin() const { return chemin_; }

    // What the benchmark made stays there, for a person to look at.
    void garde() { garde_ = true; }

private:
    std::filesystem::path chemin_;
    std::filesystem::path cree_; // the highest folder made, removed whole; empty when given empty
    std::string erreur_;
    bool garde_ = false;
};

} // namespace generateur
