#include "payroll/ChargesSociales.h"

#include "payroll/TauxGeneraux.h"
#include "services/WinDev.h"

void MenuChargesSociales(std::string& code)
{
    if (code == "SCC")
        Charges_communes();
    else if (code == "SCA")
        ExecuteWinDev("INFO,Cette fonction n'est pas encore disponible : taux de cotisations par catégorie.");
}

void EtatChargesAnnuelles(const std::string&) {}
void SaisieEntrepriseOptimisation(std::string&) {}
void SaisieDossierOptimisation(std::string&) {}
