#pragma once

#include <cstdint>
#include <string>

// The employees' complementary pensions of the profession of `cle` (person 9,
// company 8, profession 5): scheme A (every employee's fund; in the unified
// arrangement the only one) and scheme B (the executives' fund), from the
// points held in RETCOSAL priced at the funds' point values, and from the
// points the yearly income buys up to the planned age when the row projects;
// with the reduction for an early start, the children increases and the
// spouse's reversions. Writes the complementary results and AGERET of the
// key's PROFCLI row (nothing without a row).
void RetraiteComplementaireSalarie(const std::string& cle);

// Steps of the computation.
namespace complementaire_salarie {

// The income cut into bands of the yearly ceiling: band 1 up to one ceiling,
// band 2 `largeur2` ceilings wide, band 3 four ceilings wide (none without
// `avecBande3`).
struct Tranches {
    double b1 = 0, b2 = 0, b3 = 0;
};
Tranches DecoupeTranches(double revenu, double plafond, double largeur2, bool avecBande3);

// The reduction coefficient for `annees` years of anticipation.
double CoefficientAnticipation(int32_t annees);
// Years of anticipation: the whole years short of the required duration, or
// the years before the full-rate age when fewer; 0 when none is short and the
// planned age is 60 or more.
int32_t AnneesAnticipation(double requis, double acquis, int32_t ageTauxPlein, int32_t ageRetraite);

// The children factors of scheme A and scheme B.
double FacteurEnfantsA(int32_t enfants);
double FacteurEnfantsB(int32_t enfants);

// The factor of scheme B's reversion now by the spouse's age (0 below 55).
double FacteurReversionB(int32_t ageConjoint);

} // namespace complementaire_salarie
