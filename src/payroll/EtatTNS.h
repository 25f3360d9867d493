#pragma once

#include <string>

// The self-employed (TNS) remuneration statement of a person of the open
// company: fills TableSalariesEtat from the yearly professional income
// `revenu` and the dividends `dividendes`, and gives in `resultat` the
// CSG/CRDS income base (with the training and URPS amounts) as a whole number
// without separators. The person's fund code (CCI, "1" to "9", blank as "1")
// chooses the contributions. Without ceilings (empty PLAFSECU) the statement
// is computed on a ceiling of 0 and the user is told, once for the statements
// of one window: `plafondsSignales` is the window's (set once told).
void CalculeEtatTNS(const std::string& personne, std::string& resultat, double revenu, double dividendes,
                    bool& plafondsSignales);
// The same for one statement alone.
void CalculeEtatTNS(const std::string& personne, std::string& resultat, double revenu, double dividendes);

// Health rates of an income, piecewise linear between 0.4, 0.6 and 1.1 PASS.
float TauxMaladieIndependant(double revenu);
double TauxMaladieLiberal(double revenu); // to 4 decimals
double TauxPriseEnChargeCPAM(double revenu); // to 4 decimals, less 0.001
