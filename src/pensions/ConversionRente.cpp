/*
 * Computes the yearly annuity that a capital of 1 buys, as the inverse of a loaded annuity factor.
 * TauxConversionRente turns the frequency and rate codes into payments a year and basis points,
 * asks the mortality table for the single and joint factors, then inverts their sum. Nothing is
 * kept between calls.
 */
#include "pensions/ConversionRente.h"

#include "pensions/TableMortalite.h"

#include <algorithm>
#include <limits>

namespace {

// The sums are made in 64 bits and then clamped, so extreme years or ages cannot overflow.
int32_t sature(int64_t valeur)
{
    return static_cast<int32_t>(std::clamp<int64_t>(valeur, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t TauxTechniquePointsBase(int32_t codeTaux)
{
    if (codeTaux < 2 || codeTaux > 8)
        return 0;
    return 50 * (codeTaux - 1);
}

double TauxConversionRente(const TableGenerations& table, int32_t reversion, int32_t periodicite, int32_t codeTaux,
                           int32_t age, int32_t anneeNaissance, int32_t ecartAge)
{
    if (table.dernierAge == 0)
        return 0;
    // Monthly payments (code 3) give m = 12 and g = 11 / 24, about 0.458; yearly ones give g = 0.
    const double m = periodicite == 2 ? 4 : periodicite == 3 ? 12
                                                             : 1;
    const int32_t taux = TauxTechniquePointsBase(codeTaux);
    // Fractional payments: added once, to the annuitant's own factor.
    const double g = (m - 1) / (2 * m);
    const double chargement = 1 + 3 / 100.0;
    const double ax = FacteurRente(table, anneeNaissance, age, taux);
    double h = 0;
    if (reversion == 0) {
        h = (g + ax) * chargement;
    } else if (reversion == 60 || reversion == 100) {
        // Year and age shift in opposite ways, so both lives are valued at the same date: 1960 and
        // 65 with a gap of 3 give 1963 and 62.
        const int32_t naissanceConjoint = sature(int64_t{anneeNaissance} + ecartAge);
        const int32_t ageConjoint = sature(int64_t{age} - ecartAge);
        const double ay = FacteurRente(table, naissanceConjoint, ageConjoint, taux);
        const double axy = FacteurRenteJointe(table, anneeNaissance, age, naissanceConjoint, ageConjoint, taux);
        const double part = reversion == 60 ? 0.6 : 1.0;
        h = (g + ax + part * (ay - axy)) * chargement;
    }
    return h == 0 ? 0 : 1 / h;
}
