#include "reports/studies/InstalleImpressionsEtudes.h"

#include "print/ClassesImpression.h"
#include "reports/studies/TIMPETATREM.h"
#include "reports/studies/TIMPGSC.h"
#include "reports/studies/TIMPMRGDISPO.h"
#include "reports/studies/TIMPMRGN.h"
#include "reports/studies/TIMPMargeDispo.h"
#include "reports/studies/TIMPPRPA.h"
#include "reports/studies/TIMPREMU.h"

void InstalleImpressionsEtudes()
{
    EnregistreClasseImpression<TIMPETATREM>("TIMPETATREM");
    EnregistreClasseImpression<TIMPREMU>("TIMPREMU");
    EnregistreClasseImpression<TIMPGSC>("TIMPGSC");
    EnregistreClasseImpression<TIMPPRPA>("TIMPPRPA");
    EnregistreClasseImpression<TIMPPRPAD>("TIMPPRPAD");
    EnregistreClasseImpression<TIMPMRGDISPO>("TIMPMRGDISPO");
    EnregistreClasseImpression<TIMPMargeDispo>("TIMPMargeDispo");
    EnregistreClasseImpression<TIMPMRGN>("TIMPMRGN");
}
