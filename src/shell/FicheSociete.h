#pragma once

#include "services/dossier/SocieteVerifiee.h"

#include <functional>
#include <string>

// The company record (SOCIETE) and its entry windows: "IFC_SAIENTR" in the
// "IFC" edition, the two pages "PE_SAIENTR1" and "PE_SAIENTR2" under the other
// edition codes.

// Runs the entry of the open company (CodeSocieteCourante) in mode "NEW",
// "UPD" or "DLT". On return the mode is empty when a change was left with
// "ESC" or when the company to change or delete does not exist (the user is
// told; nothing is created then).
void SaisieSociete(std::string& mode);
// The main menu's new company: a fresh code of the signed-in adviser becomes
// the open company, then the entry in mode "NEW".
void NouvelleSociete();
enum class IssueMAJFiche {
    Terminee, // written, or refused by the code check (said): the window closes
    Arretee, // the user stopped at the legal-form question (other editions)
    Echouee, // a write failed (said): nothing landed, the window stays as typed
};
// Writes the SOCIETE buffer (added for "NEW", changed otherwise) when it
// carries the open company's code; otherwise shows "Fichier SOCIETE corrompu,
// modification abandonnée : MAJ_Fiche" and closes the open company.
// `avecLaFiche` (the card's other writes) lands in the same unit of work. A
// new company then opens its age pyramid, where its headcounts are entered.
IssueMAJFiche MAJ_Fiche(std::string mode, const std::function<void()>& avecLaFiche = {});

// Steps of the entry, exposed for the pages of the other editions.
void AfficheFicheSociete();
void AfficheConventionSociete();
void RecupereFicheSociete();
void RecupereConventionSociete();
// The agreement code the company had when its window was filled.
extern std::string ConventionMemorisee;
// The agreement chosen in the list "CCN"; the company's own when no line is chosen.
std::string ConventionChoisie();
// Moves the persons of the open company on ConventionMemorisee to the
// company's current agreement (CODCCN).
void ReporteConventionSalaries();
