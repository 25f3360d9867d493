#pragma once

#include <string>

// Network mode: the advisers' stations share their company dossiers through a
// server folder, another data folder that several processes use at once. It
// holds the users (UTILISAT), the dossier index (DOSENT, "DosEnt.fic") and one
// archive per company in a sub-folder named by the adviser number.

extern std::string IdentPoste; // 8: this station's identifier
extern bool DossierReseauAccessible; // last test of the server folder

// Reads "RESEAU" and "DISTANT" of the parameter file into ModeReseau and
// RepertoireServeur. False when the parameter file cannot be read.
bool LitConfigReseau();

// Reads this station's identifier from "COMPUTER" of "..\NETWORK.DTA"; when
// it is empty, makes a new one and writes it back.
void LitIdentPoste();

// With `tester`, tests that the server folder holds "DosEnt.fic" and keeps the
// answer; without, gives the kept answer.
bool TesteDossierReseau(bool tester);

// Closes every table and maps the data folder to the server folder (true) or
// back to the local data folder (false).
void BasculeServeur(bool serveur);

// The sign-in window "LPE" against the server's users (the local adviser when
// the server cannot be reached). True when signed in: `numero` gets the
// adviser's number; "01" on a refused sign-in.
bool ConnexionUtilisateur(std::string& numero);

// At the end of the run: the signed-in adviser's server row no longer names
// this station.
void LibereUtilisateurServeur();

// A company code that paths may be built from: 2 letters or digits, then 6
// digits (trailing blanks of a shorter text are not accepted).
bool CodeSocieteReseauValide(const std::string& code);
