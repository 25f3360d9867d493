#include "payroll/ChargesSociales.h"

#include "services/WinDev.h"

void MenuChargesSociales(std::string& code)
{
    FonctionNonDisponible(code == "SCA" ? "taux de cotisations de la catégorie" : "taux de cotisations généraux");
}
void EtatChargesAnnuelles(const std::string&) { FonctionNonDisponible("état des charges annuelles"); }
void SaisieEntrepriseOptimisation(std::string&) {}
void SaisieDossierOptimisation(std::string&) {}
