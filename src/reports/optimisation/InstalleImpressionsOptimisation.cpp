/*
 * Binds six report classes to text keys spelled like the classes. The compiler does not compare
 * key and template argument, so a new report needs its header, its own call and a carefully typed
 * key.
 */
#include "reports/optimisation/InstalleImpressionsOptimisation.h"

#include "print/ClassesImpression.h"
#include "reports/optimisation/TIMPDIVSAL.h"
#include "reports/optimisation/TIMPGDIVSAL.h"
#include "reports/optimisation/TIMPMadelin.h"
#include "reports/optimisation/TIMPMarge.h"
#include "reports/optimisation/TIMPPERE.h"
#include "reports/optimisation/TIMPSALTNS.h"

void InstalleImpressionsOptimisation()
{
    EnregistreClasseImpression<TIMPPERE>("TIMPPERE");
    EnregistreClasseImpression<TIMPMarge>("TIMPMarge");
    EnregistreClasseImpression<TIMPDIVSAL>("TIMPDIVSAL");
    EnregistreClasseImpression<TIMPGDIVSAL>("TIMPGDIVSAL");
    EnregistreClasseImpression<TIMPSALTNS>("TIMPSALTNS");
    EnregistreClasseImpression<TIMPMadelin>("TIMPMadelin");
}
