#pragma once

#include <filesystem>
#include <string>

// The program's file and folder choosers. In a scripted session they take the
// script's next `file` or `folder` instruction (relative to the script's
// folder); under the interactive runtime they show the desktop's dialog;
// under any other runtime they choose nothing. An empty path: cancelled.
struct FileChoice {
    std::string title; // "Choisir le fichier DADS-U"
    std::filesystem::path start; // folder shown first (empty: the current folder)
    std::string filter; // "Fichiers texte (*.txt);;Tous les fichiers (*)"
    bool save = false; // a file to write (the overwrite question is the caller's)
    std::string extension; // save: added to a name that has none ("pdf")
};

std::filesystem::path chooseFile(const FileChoice& choice);
std::filesystem::path chooseFolder(const std::string& title, const std::filesystem::path& start = {});

// Qt's own texts in French: its file chooser, print set-up and standard
// buttons ("qtbase_fr" of Qt's translations folder), and French formats for
// Qt's dates and numbers. False when the translations are not installed (the
// dialogs stay in English). Once per run, after the application is made.
bool installeTraductionsQt();
