#pragma once

#include "services/ConstantesAnnuelles.h"

#include <string_view>

// Payroll tax, low-pay reduction and a yearly amount chosen by year.

// Share of the pay subject to the payroll tax, 0 to 1. The optimisation
// dossier sets it; the salaried statement sets 1 when it is 0 and the company
// is subject to the tax.
extern float ProportionTaxeSalaires;

// Yearly payroll tax of a yearly pay: brackets, nothing below the
// exemption, relief below the relief limit, then ProportionTaxeSalaires.
double CalculeTaxeSalaires(double Salaire);
// The same with the share `proportion` in place of ProportionTaxeSalaires.
double CalculeTaxeSalaires(double Salaire, float proportion);

// General reduction of employer contributions on a yearly pay, to the cent
// (0 or positive), for a company of `effectif` employees (its coefficient
// changes at the year's headcount threshold), by the rules of a year
// (ReductionGeneraleAnnee).
float ReductionBasSalaire(double Salaire, int effectif, const ReductionGenerale& regles);
// A reduction held to the employer contributions it covers, `couvertes`:
// never more than them, to the cent below; otherwise `reduction` as it is.
double ReductionPlafonnee(double reduction, double couvertes);

// Yearly amount by year (its first four characters, compared as text).
double PlafondAnnuel(std::string_view Annee);
