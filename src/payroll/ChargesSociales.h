#pragma once

#include <string>

// Entry points of the payroll screens that the shell menus call. The screens
// themselves come with the payroll subsystem; until then the menu entries say
// so to the user, and the others return at once.

// "SCC": the company's general contribution rates; "SCA": the rates of
// CategorieCourante, then their check.
void MenuChargesSociales(std::string& code);
// The annual charges statement (the simulation pop-up passes "IRB").
void EtatChargesAnnuelles(const std::string& code);
// Company and dossier entries of the two other editions ("NEW"/"UPD", "UPD"/"DLT").
void SaisieEntrepriseOptimisation(std::string& mode);
void SaisieDossierOptimisation(std::string& mode);
