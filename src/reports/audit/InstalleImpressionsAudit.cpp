/*
 * Ties report class names, as strings, to the classes that print them, one registration per class.
 * The function only fills the dispatcher's registry and runs no report.
 */
#include "reports/audit/InstalleImpressionsAudit.h"

#include "print/ClassesImpression.h"
#include "reports/audit/TIMPCOMPL.h"
#include "reports/audit/TIMPDADS.h"
#include "reports/audit/TIMPETATC.h"
#include "reports/audit/TIMPHOM.h"
#include "reports/audit/TIMPIFC.h"
#include "reports/audit/TIMPIFC2.h"
#include "reports/audit/TIMPIFCP.h"
#include "reports/audit/TIMPIFCPMED.h"
#include "reports/audit/TIMPMED.h"
#include "reports/audit/TIMPMORT.h"
#include "reports/audit/TIMPPGARDE.h"
#include "reports/audit/TIMPRECAPMED.h"
#include "reports/audit/TIMPRETG.h"
#include "reports/audit/TIMPSOC.h"
#include "reports/audit/TIMPSOCIAL.h"
#include "reports/audit/TIMPTURN.h"

// The class and its key are written separately on each line, and the compiler does not check that
// they agree: a misspelt key still builds but registers the class under that other name.
void InstalleImpressionsAudit()
{
    EnregistreClasseImpression<TIMPTURN>("TIMPTURN");
    EnregistreClasseImpression<TIMPMORT>("TIMPMORT");
    EnregistreClasseImpression<TIMPIFCP>("TIMPIFCP");
    EnregistreClasseImpression<TIMPMED>("TIMPMED");
    EnregistreClasseImpression<TIMPRECAPMED>("TIMPRECAPMED");
    EnregistreClasseImpression<TIMPIFCPMED>("TIMPIFCPMED");
    EnregistreClasseImpression<TIMPIFC>("TIMPIFC");
    EnregistreClasseImpression<TIMPIFC2>("TIMPIFC2");
    EnregistreClasseImpression<TIMPHOM>("TIMPHOM");
    EnregistreClasseImpression<TIMPETATC>("TIMPETATC");
    // This class has no include of its own above; it is implemented beside TIMPETATC, in the same
    // source file.
    EnregistreClasseImpression<TIMPETATCS>("TIMPETATCS");
    EnregistreClasseImpression<TIMPPGARDE>("TIMPPGARDE");
    EnregistreClasseImpression<TIMPSOCIAL>("TIMPSOCIAL");
    EnregistreClasseImpression<TIMPSOC>("TIMPSOC");
    EnregistreClasseImpression<TIMPCOMPL>("TIMPCOMPL");
    EnregistreClasseImpression<TIMPDADS>("TIMPDADS");
    EnregistreClasseImpression<TIMPRETG>("TIMPRETG");
}
