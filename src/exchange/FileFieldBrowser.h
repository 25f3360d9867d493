#pragma once

#include <filesystem>
#include <string>

// The file field of an import or export window and its « Parcourir… »
// button (answer "PAR"): the desktop's chooser opens in the folder chosen
// last for that kind of file (kept in "sys.vek") while it exists, else in the
// save chooser's folder (the documents folder unless a document was saved
// elsewhere); the file chosen goes into the field.
struct FileField {
    std::string field; // "directori2"
    std::string title; // the chooser's title: "Choisir le fichier DADS-U"
    std::string filter; // "Fichiers DADS-U (*.txt *.TXT);;Tous les fichiers (*)"
    std::string section; // the "sys.vek" section that keeps the folder chosen last
    std::string missing; // the refusal of a name found nowhere: "Fichier DADS-U introuvable"
    bool save = false; // a file to write (an archive to create)
    std::string extension; // save: added to a name that has none ("ZIP")
    std::string proposed; // save: the name proposed in the chooser's folder
};

// A dossier archive of the import window, chosen to be read; the export
// window's is the same, chosen to be written. Both keep one folder.
extern const FileField kArchiveDossier;

// The answer code of the browse button.
inline constexpr const char* kBrowseAnswer = "PAR";

// The folder the chooser opens in.
std::filesystem::path browseFolder(const FileField& f);

// The browse button: shows the chooser and puts the file chosen into the
// current window's field, keeping its folder for the next time. False when
// the person cancelled.
bool browse(const FileField& f);

// The file a typed name designates: as written (a relative name from the
// current folder), else a relative name in the chooser's folder. Empty, after
// an INFO naming it and where it was looked for (the window stays open, for
// the name to be corrected or chosen), when neither exists, or when none is
// typed.
std::string designatedFile(const FileField& f, const std::string& typed);
