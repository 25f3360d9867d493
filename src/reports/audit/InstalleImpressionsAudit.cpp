#include "reports/audit/InstalleImpressionsAudit.h"

#include "print/ClassesImpression.h"
#include "reports/audit/TIMPMORT.h"
#include "reports/audit/TIMPTURN.h"

void InstalleImpressionsAudit()
{
    EnregistreClasseImpression<TIMPTURN>("TIMPTURN");
    EnregistreClasseImpression<TIMPMORT>("TIMPMORT");
}
