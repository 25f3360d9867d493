#include "shell/MenuPrincipal.h"

#include "shell/Conventions.h"
#include "shell/Cotisations.h"
#include "shell/Demarrage.h"

// The work of the main menu and of the start-up that other units provide,
// tied once at start. Work not tied here stays "not available yet" for the
// user.
void InstalleTravauxMenu()
{
    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.Lecture_cotisations = [] { Lecture_cotisations(false); };
    // Still to come: the company screens, the imports and exports, the
    // sub-menus and the network sign-in.

    crochetsDemarrage().ChargeConventions = ChargeConventions;
}
