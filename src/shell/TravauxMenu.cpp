#include "shell/MenuPrincipal.h"

#include "exchange/EchangeDossier.h"
#include "print/TFORM_imp.h"

#include "shell/Conventions.h"
#include "shell/Cotisations.h"
#include "shell/Demarrage.h"
#include "shell/EtatRemuneration.h"
#include "shell/LiensShell.h"
#include "shell/Reseau.h"
#include "shell/Salaries.h"
#include "shell/VerrouSociete.h"

// The work of the main menu and of the start-up that other units provide,
// tied once at start. Work not tied here stays "not available yet" for the
// user.
void InstalleTravauxMenu()
{
    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.Lecture_cotisations = [] { Lecture_cotisations(false); };
    menu.ActualiseVerrouSociete = ActualiseVerrouSociete;
    // The company screens and the sub-menus.
    InstalleTravauxSocietes();
    // The dossier export, to a ".ZIP" (-1) or by e-mail (0).
    menu.ExporteSociete = [](int32_t mode) {
        std::string archive;
        ExporteSociete(mode, "", archive);
    };
    // The dossier import from a ".ZIP".
    menu.ImporteSociete = [](int32_t mode) { ImporteSociete(mode, ""); };
    // Network sign-in and server dossiers.
    InstalleTravauxReseau();

    // Staff lists and entry, and the remuneration statement's preview.
    liensShell().ListeSalaries = ListeSalaries;
    liensShell().Saisie_Salarie = [] {
        std::string reponse;
        Saisie_Salarie(reponse);
    };
    apercuEtatRemuneration = [] {
        RelancerApercu = false;
        Visualiser([](const std::string& cle) { ImpEtatRemunerationTNS(cle); }, "");
        return RelancerApercu;
    };

    crochetsDemarrage().ChargeConventions = ChargeConventions;
}
