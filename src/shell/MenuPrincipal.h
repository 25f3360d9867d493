#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The main menu: a loop around the menu window opened at start-up. Each pass
// shows the open company, brings the menu state up to date, waits for the
// user's 3-character answer code and runs the work it names, until "ESC" is
// confirmed.

// The last state text written to "SAICOMMANDE" (empty at load).
extern std::string MenuEtatPrecedent;

// The work reached from the menu that other units provide. An entry left
// empty tells the user that the work is not available yet ("INFO,"), so that
// no code of the menu ends the program.
struct ActionsMenuPrincipal {
    std::function<void(const std::string& mode)> ListeSocietes; // "UPD", "DLT", "ISE", "ESE"
    std::function<void()> NouvelleSociete;
    std::function<void()> DupliqueSociete;
    std::function<void(bool)> ImporteDADSU;
    std::function<void(const std::string& genre)> ImportDADS; // "DADS" or "VEK"
    std::function<void(int32_t mode)> ImporteSociete;
    std::function<void(int32_t mode)> ExporteSociete;
    std::function<void()> ExporteSocieteJSON;
    std::function<void()> SaisieSociete;
    // The sub-menus take the menu's answer code ("HO1", "SIM", "OUT", ...).
    std::function<void(std::string& code)> MenuHommes;
    std::function<void(std::string& code)> MenuSimulations;
    std::function<void(std::string& code)> MenuOutils;

    // Not user actions: skipped while empty.
    std::function<void()> ReinitialiseChoixSousMenus; // the three sub-menus' last choices := 1
    std::function<void()> Lecture_cotisations;        // the open company's contribution rates
    std::function<bool()> TesteDossierReseau;         // the server folder is reachable
    std::function<void()> ExporteDossierServeur;      // puts the open company on the server
    std::function<void()> LibereUtilisateurServeur;   // clears this station from the adviser's server row
    std::function<void()> ActualiseVerrouSociete;     // lets the company lock go once the company is closed
};
ActionsMenuPrincipal& actionsMenuPrincipal();

// Ties the work that the units provide to the menu and the start-up
// (TravauxMenu.cpp); run once by LanceApplication.
void InstalleTravauxMenu();

// The address opened by "NET" and the support numbers shown by "ASS".
extern const char* const SiteEditeur;

// Runs the loop; on return `code` holds the code that ended it ("ESC").
void BoucleMenuPrincipal(std::string& code);

// Brings the menu window in line with the open company and the state words.
void RafraichitMenu();

// The state words of the menu ("RESEAU,", "CONNECTE,", "IFC,",
// "MAISONLESTRANGE,", "DOSSIER,") for the present state.
std::string EtatMenu();
