#include "exchange/FileFieldBrowser.h"

#include "platform/process/NativePath.h"
#include "platform/windows/Choosers.h"
#include "print/Sorties.h"
#include "print/SysVek.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCleDossier = "Dossier";
constexpr const char* kConseilParcourir = "Corrigez son nom, ou choisissez-le avec le bouton « Parcourir… ».";

} // namespace

const FileField kArchiveDossier{"directori2", "Choisir l'archive du dossier", "Archives (*.zip *.ZIP);;Tous les fichiers (*)", "ARCHIVES", "Archive introuvable", false, {}, {}};

fs::path browseFolder(const FileField& f)
{
    std::error_code ec;
    const fs::path dernier = SysVek().lit(f.section, kCleDossier);
    if (!dernier.empty() && fs::is_directory(dernier, ec))
        return dernier;
    return DossierEnregistrement();
}

bool browse(const FileField& f)
{
    FileChoice choix;
    choix.title = f.title;
    choix.start = f.proposed.empty() ? browseFolder(f) : browseFolder(f) / f.proposed;
    choix.filter = f.filter;
    choix.save = f.save;
    choix.extension = f.extension;
    const fs::path choisi = chooseFile(choix);
    if (choisi.empty())
        return false;
    AfficheChamp(f.field, choisi.string());
    SysVek().ecrit(f.section, kCleDossier, choisi.parent_path().string());
    return true;
}

std::string designatedFile(const FileField& f, const std::string& typed)
{
    if (typed.find_first_not_of(' ') == std::string::npos) {
        ExecuteWinDev("INFO,Indiquez le fichier, ou choisissez-le avec le bouton « Parcourir… ».");
        return {};
    }
    std::error_code ec;
    const fs::path ici = nativePath(typed);
    if (fs::exists(ici, ec))
        return ici.string();
    if (!fs::path(typed).is_absolute()) {
        const fs::path la = nativePath(typed, browseFolder(f));
        if (fs::exists(la, ec))
            return la.string();
        ExecuteWinDev("INFO," + f.missing + " : « " + typed + " » n'est ni dans le dossier « " + ici.parent_path().string()
                      + " » ni dans le dossier « " + la.parent_path().string() + " ». " + kConseilParcourir);
        return {};
    }
    ExecuteWinDev("INFO," + f.missing + " : « " + typed + " ». " + kConseilParcourir);
    return {};
}
