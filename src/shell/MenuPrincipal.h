#pragma once

#include <string>

// The main menu: a loop around the menu window opened at start-up. Each pass
// shows the open company, brings the menu state up to date, waits for the
// user's 3-character answer code and runs the work it names, until "ESC" is
// confirmed.

// The last state text written to "SAICOMMANDE" (empty at load).
extern std::string MenuEtatPrecedent;

// The address opened by "NET" and the support numbers shown by "ASS".
extern const char* const SiteEditeur;

// Runs the loop; on return `code` holds the code that ended it ("ESC").
void BoucleMenuPrincipal(std::string& code);

// Brings the menu window in line with the open company and the state words.
void RafraichitMenu();

// The state words of the menu ("RESEAU,", "CONNECTE,", "IFC,",
// "MAISONLESTRANGE,", "DOSSIER,") for the present state.
std::string EtatMenu();
