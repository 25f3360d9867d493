#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class SortiesApercu;

// Start-up and shutdown: the whole run of the application. DemarreApplication
// prepares the run (work folder, parameter file, window library, data
// context, main menu window), takes the station lock on the data folder,
// runs the adviser's session (password, last company, main menu) and tears
// everything down.

// What the program hands to the run.
struct ParametresApplication {
    std::filesystem::path racine; // installation root, made on first start
    std::filesystem::path donneesReference; // the program's reference tables (data/)
    std::filesystem::path fichierProgramme; // the program file whose date makes the version label
    // The preview's outputs; when empty, the printer and the PDF and Word
    // files (a session that keeps the documents it saves gives its own).
    std::function<std::unique_ptr<SortiesApercu>()> sorties;
};

// How the run ended: 0 when it ran and shut down normally; otherwise 1 and
// the French text of what stopped it.
struct IssueApplication {
    int statut = 0;
    std::string message;
};

// The program's entry: makes the installation root when needed and runs
// DemarreApplication on it.
IssueApplication LanceApplication(const ParametresApplication& parametres);

// The whole run.
void DemarreApplication();
// Prepares the run; false when it may not go on.
bool InitialiseApplication();
// Password, last company, main menu, write-back of "CODSOC" and "QUALITE".
void OuvreSession();
// Sends the main window's title; true.
bool AfficheTitre();
// Frees the work buffers, closes every table, stops the window module.
void TermineApplication();

// "Version du " and the file's last-write date as DD-MM-YYYY, and that date
// as YYYYMMDD; "Version 5" and an empty date when the file is not found.
void LibelleVersionFichier(const std::filesystem::path& fichier, std::string& libelle, std::string& date);
