#pragma once

// Shared by the provident preparers of this folder; not an interface.

#include "studies/PrevoyanceGlobale.h"

#include <array>
#include <string>

// The open company's name (SOCIETE read into its buffer, cleared when
// missing), blanks trimmed and inner runs reduced to one.
std::string NomSocietePrevoyance();

// What the guarantees give a person of that salary (single precision): the
// death capitals and annuities, the daily allowance (amount and percent of
// the salary, 0 for a salary of 0) and the disability annuities.
struct MontantsPrevoyance {
    float maladie = 0;
    float accident = 0;
    float circulation = 0;
    float education = 0;
    float conjointDecede = 0; // death of the spouse of an insured who died before
    float conjointActif = 0;
    float renteConjoint = 0;
    float indemnites = 0;
    float pourcentage = 0;
    std::array<float, 3> invalidite{};
};

// Splits the salary on the ceiling last loaded (ChargePlafondSecu).
MontantsPrevoyance CalculeMontantsPrevoyance(const GarantiesPrevoyanceCategorie& g, float salaire, bool marie,
                                             float enfants);
