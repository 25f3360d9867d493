#include "reports/optimisation/InstalleImpressionsOptimisation.h"

#include "print/ClassesImpression.h"

void InstalleImpressionsOptimisation()
{
}
