/*
 * Drives small windows and menu actions by sending text commands to the window runtime and reading
 * its answers from shared variables. Screen values go through named fields, filled before the
 * command that uses them, and the tips setting is kept in the parameter file.
 */
#include "services/dossier/RoutinesFenetres.h"

#include "platform/process/NativePath.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Fichiers.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/tables/HF.h"

SavedWindowPosition savedWindowPosition;

namespace {

std::string fichierParametres()
{
    return CheminParamDTA.empty() ? std::string("..\\FIC01\\PARAM.DTA") : CheminParamDTA;
}

} // namespace

void PositionneFenetre()
{
    const SavedWindowPosition& p = savedWindowPosition;
    // The four values are added as int, so 16-bit sizes cannot overflow the sum.
    if (p.left + p.top + p.width + p.height == 0)
        return;
    AfficheChamp("POSINTX", std::to_string(p.left));
    AfficheChamp("POSINTY", std::to_string(p.top));
    AfficheChamp("LONGINTX", std::to_string(p.width));
    AfficheChamp("LONGINTY", std::to_string(p.height));
    // The click carries no values itself, so the four fields must be filled before it is sent.
    ExecuteWinDev("Execute,POSECRAN.CLIC");
}

void AfficheImageDistributeur()
{
    if (CodeDistributeur == "BRENMOOR")
        ExecuteWinDev("Execute,CHARGEIMAGE.CLIC");
}

void AfficheImageEditeur()
{
    // Tests the same code as AfficheImageDistributeur, so at most one of the two acts on a window.
    if (CodeDistributeur == "MAISONLESTRANGE")
        ExecuteWinDev("Execute,COULML.CLIC");
}

void LanceOutils()
{
    // Tables are closed before the other program starts, and this one waits until it ends.
    HFerme("");
    CurrentFolderGuard dossier;
    const std::string programme = "VEKOUTIL.EXE";
    // The tools program is not part of the installation: the person is told
    // rather than left with an entry that does nothing.
    if (!FichierExiste(programme)) {
        FonctionNonDisponible("Programme des outils");
        return;
    }
    // Started by its full path, so nothing is looked up elsewhere.
    if (!LanceEtAttend(nativePathText(programme), {}))
        ExecuteWinDev("ERREUR,Le programme des outils « " + nativePathText(programme) + " » n'a pas pu être lancé.");
}

void OuvreSavoir(bool force)
{
    LitListeIni(fichierParametres(), "PE_SAVOIR", TableParam, "COMPOSANTS");
    // Only an exact N turns the window off; an empty or absent setting shows it.
    const bool coupe = TableParam[1] == "N";
    if (coupe && !force)
        return;
    ExecuteWinDev("Ouvre,SAVOIR");
    AfficheImageEditeur();
    // A forced opening shows the stored choice, so the user can turn the tips on again here.
    AfficheChamp("INTERR1", coupe ? "N" : "O");
    ExecuteWinDev("Ecran,Saisie");
    std::string valeur;
    RecupereChamp("INTERR1", 0, valeur);
    TableParam[1] = valeur;
    EcritListeIni(fichierParametres(), "PE_SAVOIR", TableParam, "COMPOSANTS");
    ExecuteWinDev("Ferme");
}

void AfficheVersion()
{
    ExecuteWinDev("Ouvre,APROPOSPE");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheChamp("VERSION", LibelleVersion);
    ExecuteWinDev("Ecran,Saisie");
    ExecuteWinDev("Ferme");
}

void InitialiseModule() { }
void TermineModule() { }
void RafraichitModule() { }

bool DemandeConfirmation()
{
    QuestionQuiGarde("Voulez-vous vraiment supprimer cette fiche ?");
    // The question leaves its answer in this shared variable, so it is read before any other
    // command runs.
    return ValeurRetourWinDev == 1;
}

void ChangeRepertoire(const std::string& dossier, const std::string& sousDossier)
{
    HFerme("");
    CurrentFolderGuard dossierCourant;
    Neutre("Lance /DEF," + dossier + " " + sousDossier);
}
