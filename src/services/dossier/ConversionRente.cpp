/*
 * Converts annuity rate codes to their current numbering, derives a technical rate from a code and
 * computes the conversion rate from it. TauxConversionRente reads the calculator kept by
 * installeFacteursRenteViagere, so installation has to come first.
 */
#include "services/dossier/ConversionRente.h"

namespace {

std::unique_ptr<FacteursRenteViagere>& facteursInstalles()
{
    static std::unique_ptr<FacteursRenteViagere> facteurs;
    return facteurs;
}

} // namespace

int32_t ConvertitCodeTaux(int32_t code, bool dejaConverti)
{
    // The conversion must run once per code: a second pass would take 2 to 6, then 6 to 4, hence
    // the flag passed by the caller.
    if (code <= 0 || dejaConverti)
        return code;
    switch (code) {
    case 2:
    case 3:
    case 4:
        return 6;
    case 5:
        return 5;
    case 6:
        return 4;
    case 7:
        return 3;
    case 8:
        return 2;
    default:
        return code;
    }
}

double TauxTechnique(int32_t codeTaux)
{
    if (codeTaux < 2 || codeTaux > 8)
        return 0;
    return 0.005 * (codeTaux - 1);
}

void installeFacteursRenteViagere(std::unique_ptr<FacteursRenteViagere> facteurs)
{
    facteursInstalles() = std::move(facteurs);
}

long double TauxConversionRente(int32_t reversion, int32_t periodicite, int32_t codeTaux, int32_t age,
                                int32_t anneeNaissance, int32_t ageConjoint, int32_t anneeNaissanceConjoint)
{
    const FacteursRenteViagere* f = facteursInstalles().get();
    if (!f)
        return 0;
    // Payments per year: with m = 12 the first term of h is 11 / 24, about 0.458.
    const long double m = periodicite == 2 ? 4 : periodicite == 3 ? 12 : 1;
    const double taux = TauxTechnique(codeTaux);
    long double h = (m - 1) / (2 * m) + f->facteur(age, anneeNaissance, taux);
    const long double part = reversion == 60 ? 0.6L : reversion == 100 ? 1.0L : 0.0L;
    if (part > 0)
        h += part * (f->facteur(ageConjoint, anneeNaissanceConjoint, taux)
                     - f->facteurJoint(age, anneeNaissance, ageConjoint, anneeNaissanceConjoint, taux));
    h *= 1.03L;
    return h == 0 ? 0 : 1 / h;
}
