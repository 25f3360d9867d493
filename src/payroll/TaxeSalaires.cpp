#include "payroll/TaxeSalaires.h"

#include "services/ConstantesAnnuelles.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace ConstantesPaie;

float ProportionTaxeSalaires = 0;

double CalculeTaxeSalaires(double Salaire)
{
    return CalculeTaxeSalaires(Salaire, ProportionTaxeSalaires);
}

double CalculeTaxeSalaires(double Salaire, float proportion)
{
    double taxe;
    if (Salaire <= TaxeSalairesLimite1)
        taxe = Salaire * TaxeSalairesTaux1;
    else if (Salaire <= TaxeSalairesLimite2)
        taxe = TaxeSalairesTranche1 + (Salaire - TaxeSalairesLimite1) * TaxeSalairesTaux2;
    else
        taxe = TaxeSalairesTranche1 + TaxeSalairesTranche2 + (Salaire - TaxeSalairesLimite2) * TaxeSalairesTaux3;
    if (taxe < TaxeSalairesFranchise)
        taxe = 0;
    else if (taxe < TaxeSalairesDecote)
        taxe = std::max(0.0, taxe - TaxeSalairesFacteurDecote * (TaxeSalairesDecote - taxe));
    return taxe * proportion;
}

namespace {

// The coefficient from 2026: Tmin + T x [1/2 x (3 x SMIC / pay - 1)]^P, at
// most Tmin + T, rounded to four decimals; 0 from 3 SMIC.
double coefficientPuissance(double Salaire, double t, const ReductionGenerale& regles)
{
    // From 3 SMIC to the cent, nothing.
    const double plafond = std::nearbyint(regles.plafondSmic * regles.smicAnnuel * 100) / 100;
    if (Salaire >= plafond - 0.005)
        return 0;
    const double rapport = plafond / Salaire - 1;
    const double c = std::min(regles.tMin + t * std::pow(rapport / 2, regles.exposant), regles.tMin + t);
    return std::nearbyint(c * 10000) / 10000;
}

// The coefficient to 2025: (T / 0.6) x (1.6 x SMIC / pay - 1), held in single
// precision, at most T.
float coefficientLineaire(double Salaire, double t, const ReductionGenerale& regles)
{
    const float plafond = static_cast<float>(t);
    const long double k = static_cast<long double>(t) / ReductionDiviseur;
    const long double reference = static_cast<long double>(regles.plafondSmic) * regles.smicAnnuel;
    const float c = static_cast<float>((reference / static_cast<long double>(Salaire) - 1) * k);
    if (c <= 0)
        return 0;
    return c > plafond ? plafond : c;
}

} // namespace

float ReductionBasSalaire(double Salaire, int effectif, const ReductionGenerale& regles)
{
    // A pay that rounds to 0 gets no reduction.
    if (std::nearbyint(Salaire) == 0 || Salaire < 0)
        return 0;
    const double t = effectif >= regles.seuilEffectif ? regles.tPlus : regles.tMoins;
    const double c = regles.formule == ReductionGenerale::Formule::Puissance
        ? coefficientPuissance(Salaire, t, regles)
        : static_cast<double>(coefficientLineaire(Salaire, t, regles));
    return static_cast<float>(std::nearbyint(Salaire * c * 100) / 100.0);
}

double ReductionPlafonnee(double reduction, double couvertes)
{
    // A millionth of a cent short of a cent (the amounts are binary) counts as that cent.
    const double plafond = std::max(0.0, std::floor(couvertes * 100 + 1e-6) / 100);
    return reduction > plafond ? plafond : reduction;
}

double PlafondAnnuel(std::string_view Annee)
{
    return std::string(Annee.substr(0, 4)) <= "2007" ? MontantAnnuelJusque2007 : MontantAnnuelDepuis2008;
}
