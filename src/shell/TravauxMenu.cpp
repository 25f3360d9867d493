#include "shell/MenuPrincipal.h"

// The work of the main menu and of the start-up that other units provide,
// tied once at start. Work not tied here stays "not available yet" for the
// user.
void InstalleTravauxMenu()
{
    // The company screens, the imports and exports and the sub-menus set their
    // entries of actionsMenuPrincipal() here; the agreement merge and the
    // network sign-in theirs of crochetsDemarrage() (shell/Demarrage.h).
}
