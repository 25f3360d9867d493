#pragma once

#include <cstdint>
#include <memory>

// Annuity rate codes and the life-annuity conversion rate.

// The annuity rate code in its current numbering: 2, 3 and 4 give 6, 5 stays
// 5, 6 gives 4, 7 gives 3, 8 gives 2. A code of 0 or less, any other code, or
// a code already converted comes back unchanged.
int32_t ConvertitCodeTaux(int32_t code, bool dejaConverti);

// Technical rate of a rate code: 0.5 % for code 2 up to 3.5 % for code 8, in
// steps of 0.5 %; 0 for any other code.
double TauxTechnique(int32_t codeTaux);

// Annuity factors of the mortality table, at a technical rate, paid once a
// year in advance. The pension calculators install theirs; without one, no
// conversion rate can be given.
class FacteursRenteViagere {
public:
    virtual ~FacteursRenteViagere() = default;
    // One life.
    virtual double facteur(int32_t age, int32_t anneeNaissance, double taux) const = 0;
    // Two lives, paid while both live.
    virtual double facteurJoint(int32_t age, int32_t anneeNaissance, int32_t ageConjoint,
                                int32_t anneeNaissanceConjoint, double taux) const = 0;
};
void installeFacteursRenteViagere(std::unique_ptr<FacteursRenteViagere> facteurs);

// Life-annuity conversion rate 1 / h, with
// h = ((m - 1) / (2m) + a(x) [+ k (a(y) - a(xy))]) x 1.03, k = 0.6 for a
// reversion of 60, 1.0 for 100, no term otherwise; m = 4 for periodicity 2,
// 12 for 3, else 1. 0 when h is 0 or when no factors are installed.
long double TauxConversionRente(int32_t reversion, int32_t periodicite, int32_t codeTaux, int32_t age,
                                int32_t anneeNaissance, int32_t ageConjoint, int32_t anneeNaissanceConjoint);
