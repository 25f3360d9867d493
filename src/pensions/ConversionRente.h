#pragma once

#include "pensions/TableMortalite.h"
#include "services/dossier/CodeTauxRente.h"

#include <cstdint>

// Annuity rate codes and the life-annuity conversion rate.

// Technical rate of a rate code in basis points: 50 for code 2 up to 350 for
// code 8, in steps of 50; 0 for any other code.
int32_t TauxTechniquePointsBase(int32_t codeTaux);

// The yearly annuity bought by a capital of 1: 1 / h with
// h = (g + a(x) [+ k (a(y) - a(xy))]) x 1.03, g = (m - 1) / (2m) for m
// payments a year (frequency code 2: 4, 3: 12, any other: 1), k = 0.6 for a
// reversion of 60, 1 for 100. The spouse is `ecartAge` years younger (born
// that many years later), on the mortality table `table`. Any other
// reversion, or h = 0, gives 0; so does an empty table (one that could not be
// read).
double TauxConversionRente(const TableGenerations& table, int32_t reversion, int32_t periodicite, int32_t codeTaux,
                           int32_t age, int32_t anneeNaissance, int32_t ecartAge);
