#include "payroll/ChargesSociales.h"

void MenuChargesSociales(std::string&) {}
void EtatChargesAnnuelles(const std::string&) {}
void SaisieEntrepriseOptimisation(std::string&) {}
void SaisieDossierOptimisation(std::string&) {}
