/*
 * Holds the one table of links that the shell calls through, and fills the company entries of the
 * main menu's work table with lambdas. The duplication and the three sub-menu entries refresh the
 * company lock before they call their routine; the other entries go straight to theirs.
 */
#include "shell/LiensShell.h"

#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/VerrouSociete.h"
#include "shell/FicheSociete.h"
#include "shell/ListeSocietes.h"
#include "shell/MenuPrincipal.h"
#include "shell/MenusSecondaires.h"

LiensShell& liensShell()
{
    static LiensShell liens;
    return liens;
}

namespace lien {

bool TesteDossierReseau(bool rafraichir)
{
    // Tested before the call because calling an empty std::function throws std::bad_function_call.
    const auto& f = liensShell().TesteDossierReseau;
    return f ? f(rafraichir) : false;
}

std::string IdentPoste()
{
    const auto& f = liensShell().IdentPoste;
    return f ? f() : std::string();
}

} // namespace lien

void InstalleTravauxSocietes()
{
    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.ListeSocietes = [](const std::string& mode) {
        // The ending code is dropped here: a chosen company comes back through the global
        // CodeSocieteCourante.
        std::string reponse;
        ListeSocietes(mode, reponse);
    };
    menu.NouvelleSociete = [] { NouvelleSociete(); };
    menu.DupliqueSociete = [] {
        ActualiseVerrouSociete();
        DupliqueSociete();
    };
    menu.SaisieSociete = [] {
        std::string mode = "UPD";
        SaisieSociete(mode);
    };
    menu.MenuHommes = [](std::string& code) {
        ActualiseVerrouSociete();
        MenuHommes(code);
    };
    menu.MenuSimulations = [](std::string& code) {
        ActualiseVerrouSociete();
        MenuSimulations(code);
    };
    menu.MenuOutils = [](std::string& code) {
        ActualiseVerrouSociete();
        MenuOutils(code);
    };
    menu.ReinitialiseChoixSousMenus = [] { ChoixHommes = ChoixSimulation = ChoixOutils = 1; };
}
