#include "reports/studies/InstalleImpressionsEtudes.h"

#include "print/ClassesImpression.h"
#include "reports/studies/TIMPCCA.h"
#include "reports/studies/TIMPETATREM.h"
#include "reports/studies/TIMPPERT.h"
#include "reports/studies/TIMPRETP.h"

void InstalleImpressionsEtudes()
{
    EnregistreClasseImpression<TIMPETATREM>("TIMPETATREM");
    EnregistreClasseImpression<TIMPRETP>("TIMPRETP");
    EnregistreClasseImpression<TIMPCCA>("TIMPCCA");
    EnregistreClasseImpression<TIMPPERT>("TIMPPERT");
}
