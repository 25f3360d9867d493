#pragma once

#include <string>

// Entry points of the payroll screens that the shell menus call. An entry
// whose screen is not built yet tells the user so, or returns at once.

// "SCC": the company's general contribution rates (Charges_communes); "SCA":
// the rates of CategorieCourante, then their check (not built yet).
void MenuChargesSociales(std::string& code);
// The annual charges statement (the simulation pop-up passes "IRB").
void EtatChargesAnnuelles(const std::string& code);
// Company and dossier entries of the two other editions ("NEW"/"UPD", "UPD"/"DLT").
void SaisieEntrepriseOptimisation(std::string& mode);
void SaisieDossierOptimisation(std::string& mode);
