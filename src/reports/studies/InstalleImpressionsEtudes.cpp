/*
 * Links the name of each company and director study report to its class, so that the report
 * dispatcher can find the class by that name. The single function makes one registration after
 * another and keeps no state of its own.
 */
#include "reports/studies/InstalleImpressionsEtudes.h"

#include "print/ClassesImpression.h"
#include "reports/studies/TIMPCCA.h"
#include "reports/studies/TIMPETATREM.h"
#include "reports/studies/TIMPFIN.h"
#include "reports/studies/TIMPEVA.h"
#include "reports/studies/TIMPGSC.h"
#include "reports/studies/TIMPMRGDISPO.h"
#include "reports/studies/TIMPMRGN.h"
#include "reports/studies/TIMPMargeDispo.h"
#include "reports/studies/TIMPPERT.h"
#include "reports/studies/TIMPPREVG.h"
#include "reports/studies/TIMPPREVP.h"
#include "reports/studies/TIMPPRPA.h"
#include "reports/studies/TIMPREMU.h"
#include "reports/studies/TIMPRETP.h"
#include "reports/studies/TIMPperco.h"
#include "reports/studies/TIMPpee.h"
#include "reports/studies/TIMP83.h"

void InstalleImpressionsEtudes()
{
    // The string repeats the class name letter for letter, case included. TIMPMRGDISPO and
    // TIMPMargeDispo are two different classes, so neither line stands in for the other. A new
    // report needs its header above and a line here.
    EnregistreClasseImpression<TIMPETATREM>("TIMPETATREM");
    EnregistreClasseImpression<TIMPREMU>("TIMPREMU");
    EnregistreClasseImpression<TIMPGSC>("TIMPGSC");
    EnregistreClasseImpression<TIMPPRPA>("TIMPPRPA");
    // Some classes have no header of their own name in the list above: this one, TIMPPREVP0 and
    // TIMP831 to TIMP834 are declared in headers included for their relatives.
    EnregistreClasseImpression<TIMPPRPAD>("TIMPPRPAD");
    EnregistreClasseImpression<TIMPMRGDISPO>("TIMPMRGDISPO");
    EnregistreClasseImpression<TIMPMargeDispo>("TIMPMargeDispo");
    EnregistreClasseImpression<TIMPMRGN>("TIMPMRGN");
    EnregistreClasseImpression<TIMPFIN>("TIMPFIN");
    EnregistreClasseImpression<TIMPRETP>("TIMPRETP");
    EnregistreClasseImpression<TIMPCCA>("TIMPCCA");
    EnregistreClasseImpression<TIMPPERT>("TIMPPERT");
    EnregistreClasseImpression<TIMPPREVG>("TIMPPREVG");
    EnregistreClasseImpression<TIMPPREVP>("TIMPPREVP");
    EnregistreClasseImpression<TIMPPREVP0>("TIMPPREVP0");
    EnregistreClasseImpression<TIMPperco>("TIMPperco");
    EnregistreClasseImpression<TIMPpee>("TIMPpee");
    EnregistreClasseImpression<TIMP831>("TIMP831");
    EnregistreClasseImpression<TIMP832>("TIMP832");
    EnregistreClasseImpression<TIMP833>("TIMP833");
    EnregistreClasseImpression<TIMP834>("TIMP834");
    EnregistreClasseImpression<TIMPEVA>("TIMPEVA");
}
