#include "shell/MenuPrincipal.h"

#include "shell/Conventions.h"
#include "shell/Cotisations.h"
#include "shell/Demarrage.h"
#include "shell/LiensShell.h"
#include "shell/Reseau.h"
#include "shell/VerrouSociete.h"

// The work of the main menu and of the start-up that other units provide,
// tied once at start. Work not tied here stays "not available yet" for the
// user.
void InstalleTravauxMenu()
{
    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.Lecture_cotisations = [] { Lecture_cotisations(false); };
    menu.ActualiseVerrouSociete = ActualiseVerrouSociete;
    // The company screens and the sub-menus; still to come: the imports and
    // exports.
    InstalleTravauxSocietes();
    // Network sign-in and server dossiers.
    InstalleTravauxReseau();

    crochetsDemarrage().ChargeConventions = ChargeConventions;
}
