#include "payroll/ChargesSociales.h"

#include "payroll/TauxGeneraux.h"
#include "services/WinDev.h"

void MenuChargesSociales(std::string& code)
{
    if (code == "SCC")
        Charges_communes();
    else if (code == "SCA")
        FonctionNonDisponible("taux de cotisations par catégorie");
}

void EtatChargesAnnuelles(const std::string&) { FonctionNonDisponible("état des charges annuelles"); }
void SaisieEntrepriseOptimisation(std::string&) {}
void SaisieDossierOptimisation(std::string&) {}
