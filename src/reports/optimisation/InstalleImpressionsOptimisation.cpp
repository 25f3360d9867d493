#include "reports/optimisation/InstalleImpressionsOptimisation.h"

#include "print/ClassesImpression.h"
#include "reports/optimisation/TIMPMarge.h"

void InstalleImpressionsOptimisation()
{
    EnregistreClasseImpression<TIMPMarge>("TIMPMarge");
}
