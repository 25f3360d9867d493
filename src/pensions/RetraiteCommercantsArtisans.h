#pragma once

#include <cstdint>
#include <string>

// Complementary pensions of self-employed traders and craftsmen for the
// profession of `cle` (person 9, company 8, profession 5): the points held in
// the scheme's funds and the yearly points projected to the planned age,
// priced at 1.335, less a reduction for a short career, with the increase
// for three children or more and the spouse's reversions. Writes the scheme A
// results of the key's PROFCLI row (nothing without a row) and 55 in AGERET;
// a person at or past the planned age gets zeros and keeps AGERET.
void RetraiteIndustrielsCommercants(const std::string& cle);
void RetraiteArtisans(const std::string& cle);

// Reduction rates, the smaller of the rate for the years before the full-rate
// age and the rate for the missing quarters.
namespace commercants_artisans {

// Traders: 5 % a year, 1.25 % a quarter (held as singles).
double TauxDecoteCommercants(int32_t anneesAvantTauxPlein, int32_t trimestresManquants);

// Craftsmen: by table, 22 % at most (from 5 years or 20 quarters on).
double TauxDecoteArtisans(int32_t anneesAvantTauxPlein, int32_t trimestresManquants);

} // namespace commercants_artisans
