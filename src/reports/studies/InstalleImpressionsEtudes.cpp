#include "reports/studies/InstalleImpressionsEtudes.h"

#include "print/ClassesImpression.h"
#include "reports/studies/TIMPETATREM.h"

void InstalleImpressionsEtudes()
{
    EnregistreClasseImpression<TIMPETATREM>("TIMPETATREM");
}
