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

float ReductionBasSalaire(double Salaire, int effectif)
{
    const double t = CinquanteSalariesEtPlus(effectif) ? ReductionCoefficient50EtPlus : ReductionCoefficientMoins50;
    const float plafond = static_cast<float>(t);
    const long double k = static_cast<long double>(t) / ReductionDiviseur;
    // A pay that rounds to 0 gets no reduction.
    float c = 0;
    if (std::nearbyint(Salaire) != 0)
        c = static_cast<float>((ReductionSalaireReference / static_cast<long double>(Salaire) - 1) * k);
    if (c <= 0)
        return 0;
    if (c > plafond)
        c = plafond;
    return static_cast<float>(std::nearbyint(Salaire * static_cast<double>(c) * 100) / 100.0);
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
