#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
    std::string request; // what is said when no name is typed; empty: the common request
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

// The entry loop of a window with a file field, until its file is taken:
// Escape leaves (false, the window left open for the caller to close);
// « Parcourir… » opens the chooser; each of `answers` reads the field: no name
// asks for one; a name `refusal` gives a reason for (said as it is) stays; a
// file to read is looked for (designatedFile); then `take` gets the answer
// and the file (a file to write: the name typed) and ends the loop (true) by
// returning true. Every other answer waits again.
struct FileWindow {
    std::vector<std::string> answers{"TF0"};
    std::function<std::string(const std::string& typed)> refusal;
    std::function<bool(const std::string& answer, const std::string& file)> take;
};
bool fileWindowLoop(const FileField& f, const FileWindow& w);
