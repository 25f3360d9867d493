/*
 * Settles in the constructor whether a benchmark may use a folder, and keeps in cree_ and erreur_
 * what the destructor may undo. Once an error is set, refus gives a nonzero status and the
 * destructor leaves the disk alone. Without one, cree_ tells a folder made here, removed whole,
 * from one given empty, which is only emptied.
 */
#include "DossierBanc.h"

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace generateur {

DossierBanc::DossierBanc(const std::string& donne, const std::string& banc)
    : chemin_(donne.empty() ? fs::temp_directory_path() / (banc + "-" + std::to_string(::getpid())) : fs::absolute(donne))
    , programme_(banc)
{
    std::error_code e;
    // The link itself is looked at, so a dangling link counts as present and is refused.
    const fs::file_status etat = fs::symlink_status(chemin_, e);
    if (fs::exists(etat)) {
        if (!fs::is_directory(fs::status(chemin_, e)))
            erreur_ = chemin_.string() + " is not a folder";
        else if (!fs::is_empty(chemin_, e) || e)
            erreur_ = chemin_.string() + " is not empty: the benchmark works in a new or empty folder and leaves "
                                         "alone what it did not make";
        return;
    }
    // The highest missing folder of the path: the benchmark made it.
    cree_ = chemin_;
    // With only /tmp present, /tmp/a/b/c gives /tmp/a, so no parent made here stays behind.
    for (fs::path p = chemin_.parent_path(); !p.empty() && p != p.root_path() && !fs::exists(p, e);
         p = p.parent_path())
        cree_ = p;
    // False without an error means that something already stood there, so the folder is not the
    // benchmark's.
    if (!fs::create_directories(chemin_, e) || e) {
        erreur_ = "cannot make the folder " + chemin_.string() + ": " + e.message();
        cree_.clear();
    }
}

DossierBanc::DossierBanc(int argc, char** argv, const std::string& banc)
    : DossierBanc(argc > 2 ? argv[2] : "", banc)
{
    programme_ = argc > 0 ? fs::path(argv[0]).filename().string() : banc;
}

int DossierBanc::refus() const
{
    if (pret())
        return 0;
    std::fprintf(stderr, "%s: %s\n", programme_.c_str(), erreur_.c_str());
    return kDossierRefuse;
}

DossierBanc::~DossierBanc()
{
    if (!pret() || garde_)
        return;
    std::error_code e;
    if (!cree_.empty()) {
        fs::remove_all(cree_, e);
        return;
    }
    // Given empty: all it holds now is the benchmark's.
    std::vector<fs::path> contenu;
    // Listed first, since removing entries during the walk may upset the iterator.
    for (fs::directory_iterator it(chemin_, e), fin; !e && it != fin; it.increment(e))
        contenu.push_back(it->path());
    for (const fs::path& p : contenu)
        fs::remove_all(p, e);
}

} // namespace generateur
