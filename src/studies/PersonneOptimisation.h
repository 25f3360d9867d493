#pragma once

#include <string>

struct EtatEntrepriseOptimisation;

// The person window of the optimisation company window: mode "AJO" adds a
// person, "SEL" changes the person of `cle` (CODSOCCLI), "SUP" deletes it.
void SaisiePersonneOptimisation(EtatEntrepriseOptimisation& entreprise, const std::string& mode,
                                const std::string& cle);
