#pragma once

#include <string>

// The self-employed (TNS) remuneration statement of a person of the open
// company: fills TableSalariesEtat from the yearly professional income
// `revenu` and the dividends `dividendes`, and gives in `resultat` the
// CSG/CRDS income base as a whole number without separators.
void CalculeEtatTNS(const std::string& personne, std::string& resultat, double revenu, double dividendes);
