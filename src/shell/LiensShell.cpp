#include "shell/LiensShell.h"

#include "services/Conversions.h"
#include "services/WinDev.h"
#include "shell/FicheSociete.h"
#include "shell/ListeSocietes.h"
#include "shell/MenuPrincipal.h"
#include "shell/MenusSecondaires.h"
#include "shell/VerrouSociete.h"

LiensShell& liensShell()
{
    static LiensShell liens;
    return liens;
}

namespace lien {

bool TesteDossierReseau(bool rafraichir)
{
    const auto& f = liensShell().TesteDossierReseau;
    return f ? f(rafraichir) : false;
}

std::string IdentPoste()
{
    const auto& f = liensShell().IdentPoste;
    return f ? f() : std::string();
}

} // namespace lien

namespace {

// The main menu hands its sub-menus no code: it is still the answer of the
// menu's last entry wait.
std::string codeDuMenu()
{
    return Gauche(ReponseWinDev, 3);
}

} // namespace

void InstalleTravauxSocietes()
{
    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.ListeSocietes = [](const std::string& mode) {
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
    menu.MenuHommes = [] {
        ActualiseVerrouSociete();
        std::string code = codeDuMenu();
        MenuHommes(code);
    };
    menu.MenuSimulations = [] {
        ActualiseVerrouSociete();
        std::string code = codeDuMenu();
        MenuSimulations(code);
    };
    menu.MenuOutils = [] {
        ActualiseVerrouSociete();
        std::string code = codeDuMenu();
        MenuOutils(code);
    };
    menu.ReinitialiseChoixSousMenus = [] { ChoixHommes = ChoixSimulation = ChoixOutils = 1; };
}
