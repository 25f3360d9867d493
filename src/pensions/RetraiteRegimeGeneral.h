#pragma once

#include <cstdint>
#include <string>

// The employees' general-scheme pension of the profession of `cle` (person 9,
// company 8, profession 5), projected to the planned retirement age, from the
// person's salaried periods and yearly salaries in the company. Writes the
// base results of the key's PROFCLI row (nothing without a row): the pension
// of the salaries up to the current year and of the projected ones, the
// reduction for missing quarters, the increases (extra quarters, three
// children or more), the spouse's reversions, and the planned age in AGERET.
// A person past the planned age gets zeros.
void RetraiteRegimeGeneral(const std::string& cle);

// Steps of the computation.
namespace regime_general {

// The reference duration in years, by birth year and retirement year.
double DureeReference(int32_t naissance, int32_t anneeRetraite);

// Reduction rate for the years `requis` - `acquis` missing, or the years
// before the full-rate age when fewer: 5 % a year, 50 % at most.
double TauxDecote(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite);

// Increase rate for the years beyond the required duration, from 62 up to the
// full-rate age: 5 % a year.
double TauxSurcote(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite);

// Holds the pensions of the past and projected salaries within the maximum
// (the projected part gives way first), then raises them to the minimum in
// proportion (all on the past part when nothing is projected).
void BornePension(double& acquise, double& future, double maximum, double minimum);

} // namespace regime_general
