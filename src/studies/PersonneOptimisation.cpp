#include "studies/PersonneOptimisation.h"

#include "services/WinDev.h"

// Not built yet: the user is told, nothing changes.
void SaisiePersonneOptimisation(EtatEntrepriseOptimisation&, const std::string&, const std::string&)
{
    FonctionNonDisponible("fiche de la personne");
}
