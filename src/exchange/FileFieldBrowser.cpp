/*
 * Lets a window's file field be filled by typing or by a chooser, and turns what was typed into a
 * file to work on. fileWindowLoop drives it: it waits for an answer, passes the browse answer to
 * browse, and sends the other accepted answers through the refusal test and designatedFile before
 * take. browse and designatedFile both rely on browseFolder, so a bare name is also looked for in
 * the folder the chooser would open in.
 */
#include "exchange/FileFieldBrowser.h"

#include "platform/process/NativePath.h"
#include "platform/windows/Choosers.h"
#include "print/Sorties.h"
#include "print/SysVek.h"
#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/WinDev.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCleDossier = "Dossier";
constexpr const char* kConseilParcourir = "Corrigez son nom, ou choisissez-le avec le bouton « Parcourir… ».";
constexpr const char* kDemandeFichier = "Indiquez le fichier, ou choisissez-le avec le bouton « Parcourir… ».";

void demandeFichier(const FileField& f)
{
    ExecuteWinDev("INFO," + (f.request.empty() ? std::string(kDemandeFichier) : f.request));
}

} // namespace

const FileField kArchiveDossier{"directori2", "Choisir l'archive du dossier", "Archives (*.zip *.ZIP);;Tous les fichiers (*)", "ARCHIVES", "Archive introuvable", false, {}, {}, {}};

fs::path browseFolder(const FileField& f)
{
    std::error_code ec;
    const fs::path dernier = SysVek().lit(f.section, kCleDossier);
    // The error_code form returns false instead of throwing when the kept folder is gone or cannot
    // be reached, so the default folder is used.
    if (!dernier.empty() && fs::is_directory(dernier, ec))
        return dernier;
    return DossierEnregistrement();
}

bool browse(const FileField& f)
{
    FileChoice choix;
    choix.title = f.title;
    // Joining an empty name would add a trailing separator to the folder, hence the two cases.
    choix.start = f.proposed.empty() ? browseFolder(f) : browseFolder(f) / f.proposed;
    choix.filter = f.filter;
    choix.save = f.save;
    choix.extension = f.extension;
    const fs::path choisi = chooseFile(choix);
    if (choisi.empty())
        return false;
    AfficheChamp(f.field, choisi.string());
    // Reached after a choice only: a cancelled chooser leaves both the field and the kept folder
    // as they were.
    SysVek().ecrit(f.section, kCleDossier, choisi.parent_path().string());
    return true;
}

std::string designatedFile(const FileField& f, const std::string& typed)
{
    if (typed.find_first_not_of(' ') == std::string::npos) {
        demandeFichier(f);
        return {};
    }
    std::error_code ec;
    const fs::path ici = nativePath(typed);
    if (fs::exists(ici, ec))
        return ici.string();
    // An absolute name has a single place to be looked for, so its message below names no folders.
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

bool fileWindowLoop(const FileField& f, const FileWindow& w)
{
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        const std::string reponse = ReponseWinDev;
        if (reponse == "ESC")
            return false;
        if (reponse == kBrowseAnswer) {
            browse(f);
            continue;
        }
        if (std::find(w.answers.begin(), w.answers.end(), reponse) == w.answers.end())
            continue;
        std::string saisi;
        RecupereChamp(f.field, 0, saisi);
        saisi = NettoieChaine(saisi, 3);
        if (saisi.empty()) {
            demandeFichier(f);
            continue;
        }
        if (w.refusal) {
            const std::string refus = w.refusal(saisi);
            if (!refus.empty()) {
                ExecuteWinDev("ERREUR," + refus);
                continue;
            }
        }
        // A file to write need not exist yet, so its name goes to take as typed. When take returns
        // false the window waits again.
        const std::string fichier = f.save ? saisi : designatedFile(f, saisi);
        if (!fichier.empty() && w.take(reponse, fichier))
            return true;
    }
}
