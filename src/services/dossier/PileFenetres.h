#pragma once

#include <string>

// The stack of open list windows: empty when no list window is open,
// "LST***," once one is, then one entry per window opened on top of it: its
// 6-character code and a comma.
extern std::string PileFenetres;
// True when FermeFenetreListe closed the list window, false when other
// windows were still stacked on it.
extern bool ListeFenetreFermee;
// True when a stacked window ended with the answer code "XYZ".
extern bool PileFermee;

// Opens the list window (with the branding and the saved position) unless one
// is open already.
void OuvreFenetreListe(const std::string& Nom);
// Closes the list window when nothing is stacked on it.
void FermeFenetreListe();
// Opens the window of `Code` on the stack, or, when it is open already, closes
// every window above it.
void OuvreFenetrePile(const std::string& Nom, const std::string& Code);
// Closes the window of `Code` and every window above it; "XYZ" only sets
// PileFermee.
void FermeFenetrePile(const std::string& Code, const std::string& Reponse);
