#include "shell/MenuPrincipal.h"

#include "exchange/EchangeDossier.h"
#include "exchange/ImportDADS.h"
#include "exchange/ImporteDADSU.h"
#include "print/TFORM_imp.h"
#include "services/ContexteDossier.h"

#include "exchange/DossiersServeur.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/VerrouSociete.h"
#include "shell/Demarrage.h"
#include "studies/EtatRemuneration.h"
#include "shell/LiensShell.h"
#include "shell/Salaries.h"

namespace {

// Ties the network routines (services/dossier/Reseau.h) and the server
// dossiers (exchange/DossiersServeur.h) to the start-up, the main menu and
// the company screens.
void InstalleTravauxReseau()
{
    CrochetsDemarrage& demarrage = crochetsDemarrage();
    demarrage.LitConfigReseau = [] { LitConfigReseau(); };
    demarrage.ConnexionReseau = [] {
        LitIdentPoste();
        TesteDossierReseau(true);
        return ConnexionUtilisateur(NumeroUtilisateur);
    };

    ActionsMenuPrincipal& menu = actionsMenuPrincipal();
    menu.TesteDossierReseau = [] { return TesteDossierReseau(false); };
    menu.ExporteDossierServeur = [] { ExporteDossierServeur(""); };
    menu.LibereUtilisateurServeur = LibereUtilisateurServeur;

    LiensShell& liens = liensShell();
    liens.TesteDossierReseau = TesteDossierReseau;
    liens.BasculeServeur = BasculeServeur;
    liens.ExporteDossierServeur = [](const std::string& code) { ExporteDossierServeur(code); };
    liens.ImporteDossierServeur = ImporteDossierServeur;
    liens.IdentPoste = [] { return IdentPoste; };
}

} // namespace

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
    // The company and its staff for the online IFC service.
    menu.ExporteSocieteJSON = ExporteSocieteJSON;
    // The dossier import from a ".ZIP".
    menu.ImporteSociete = [](int32_t mode) { ImporteSociete(mode, ""); };
    // The DADS declaration file ("DADS") and the employee list ("VEK").
    menu.ImportDADS = ImportDADS;
    // The DADS-U file: the company only (E41) or with its employees (E43).
    menu.ImporteDADSU = ImporteDADSU;
    // Network sign-in and server dossiers.
    InstalleTravauxReseau();

    // Staff lists and entry, and the remuneration statement's preview.
    liensShell().ListeSalaries = ListeSalaries;
    liensShell().Saisie_Salarie = [] {
        std::string reponse;
        Saisie_Salarie(reponse);
    };
    OuvreSaisieSalarie = liensShell().Saisie_Salarie;
    apercuEtatRemuneration = [] {
        RelancerApercu = false;
        Visualiser([](const std::string& cle) { ImpEtatRemunerationTNS(cle); }, "");
        return RelancerApercu;
    };

    crochetsDemarrage().ChargeConventions = ChargeConventions;
}
