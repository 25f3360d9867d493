#include "reports/optimisation/InstalleImpressionsOptimisation.h"

#include "print/ClassesImpression.h"
#include "reports/optimisation/TIMPPERE.h"

void InstalleImpressionsOptimisation()
{
    EnregistreClasseImpression<TIMPPERE>("TIMPPERE");
}
