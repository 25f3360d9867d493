#include "payroll/EtatTNS.h"

#include "services/Conversions.h"

// The contribution rules are not built yet: the statement table is left as it
// stands and the income is taken as the CSG/CRDS base.
void CalculeEtatTNS(const std::string&, std::string& resultat, double revenu, double)
{
    resultat = NettoieChaine(ReelEnChaine(1, 0, revenu), 3);
}
