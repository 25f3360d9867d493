#include "shell/MenuPrincipal.h"

#include "platform/process/ChildProcess.h"
#include "platform/process/NativePath.h"
#include "print/ThemeCouleur.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "shell/Assistance.h"
#include "services/tables/Champs.h"

#include <array>

std::string MenuEtatPrecedent;

const char* const SiteEditeur = "https://www.example.org/ifcsocial";

namespace {


constexpr const char* kDistributeurEditeur = "MAISONLESTRANGE";

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

// The company code of the record in the SOCIETE buffer, from its fields (the
// key text is only rebuilt by a read or a write).
std::string cleSocieteTampon()
{
    return CompleteChaine(SOCIETE.text(1), 2) + CompleteChaine(SOCIETE.text(2), 6);
}

// The open company is in the SOCIETE buffer under its own key.
bool litSocieteOuverte()
{
    if (SupprimeEspaces(CodeSocieteCourante).empty())
        return false;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    return !HEnDehors() && sansBlancsFinaux(SOCIETE.keyText(1)) == sansBlancsFinaux(CodeSocieteCourante);
}

void chargeCotisations()
{
    if (actionsMenuPrincipal().Lecture_cotisations)
        actionsMenuPrincipal().Lecture_cotisations();
}

bool dossierReseauAccessible()
{
    const auto& teste = actionsMenuPrincipal().TesteDossierReseau;
    return teste && teste();
}

void fermeSociete()
{
    CodeSocieteCourante.clear();
    AfficheChamp("NOMSOC", "");
    AfficheChamp("CODSOC", "");
    AfficheChamp("DATEETUDE", "");
    ExecuteWinDev("Ecran,Selection,I,LIBDATE");
    ExecuteWinDev("Execute,CODSOC.Sortie");
}

// The open company in the menu window. The refresh also marks a read-only
// company, sets LectureSeule and shows LIBDATE; a pass shows OEIL.
void afficheSociete(bool rafraichissement)
{
    if (!litSocieteOuverte()) {
        if (rafraichissement)
            LectureSeule = false;
        fermeSociete();
        return;
    }
    const bool marque = SOCIETE.text(societe::LECTSEULE) == "O";
    std::string nom = SOCIETE.text(societe::NOMSOCIETE);
    if (rafraichissement) {
        LectureSeule = marque || SOCIETE.integer(societe::ARCHIVE) == 1;
        if (marque)
            nom = sansBlancsFinaux(nom) + " (lecture seule)";
    }
    AfficheChamp("NOMSOC", nom);
    AfficheChamp("CODSOC", SOCIETE.keyText(1));
    DateTravail = SupprimeEspaces(SOCIETE.text(societe::DATESIT));
    if (rafraichissement)
        ExecuteWinDev("Ecran,Selection,+,LIBDATE");
    AfficheChamp("DATEETUDE", DateDuJour(0));
    ExecuteWinDev("Execute,CODSOC.Sortie");
    chargeCotisations();
    if (!rafraichissement)
        ExecuteWinDev("Ecran,Selection,+,OEIL");
}

template <class F, class... A>
void lance(const F& action, const std::string& travail, A&&... arguments)
{
    if (action)
        action(std::forward<A>(arguments)...);
    else
        FonctionNonDisponible(travail);
}

bool exigeSociete(const std::string& message)
{
    if (companyIsOpen())
        return true;
    ExecuteWinDev("INFO," + message);
    return false;
}

const char* const kSansSocieteExport = "Sélectionner d'abord une entreprise pour effectuer l'exportation ! ";
const char* const kSansSocieteMail = "Sélectionner d'abord une entreprise pour effectuer l'exportation par mail ! ";

// The codes of the first group; false for any other code.
bool travailGroupeUn(const std::string& code)
{
    ActionsMenuPrincipal& a = actionsMenuPrincipal();
    if (code == "EN1")
        lance(a.ListeSocietes, "liste des entreprises", std::string("UPD"));
    else if (code == "EN2")
        lance(a.NouvelleSociete, "nouvelle entreprise");
    else if (code == "EN3")
        lance(a.ListeSocietes, "suppression d'une entreprise", std::string("DLT"));
    else if (code == "EN4")
        lance(a.DupliqueSociete, "duplication de l'entreprise");
    else if (code == "E41")
        lance(a.ImporteDADSU, "import DADS-U", true);
    else if (code == "E43")
        lance(a.ImporteDADSU, "import DADS-U", false);
    else if (code == "E42")
        lance(a.ImportDADS, "import d'un fichier DADS", std::string("DADS"));
    else if (code == "E44")
        lance(a.ImportDADS, "assistant d'import des salariés", std::string("VEK"));
    else if (code == "E45")
        lance(a.ImporteSociete, "import d'un dossier", -1);
    else if (code == "EN5") {
        if (exigeSociete(kSansSocieteExport))
            lance(a.ExporteSociete, "export du dossier", -1);
    } else if (code == "UP1") {
        if (exigeSociete(kSansSocieteExport))
            lance(a.ExporteSocieteJSON, "export JSON de l'entreprise");
    } else if (code == "EN6") {
        if (exigeSociete(kSansSocieteMail))
            lance(a.ExporteSociete, "export du dossier par mail", 0);
    } else if (code == "E46" || code == "EN7")
        lance(a.ListeSocietes, "reprise d'une entreprise du serveur", std::string("ISE"));
    else if (code == "E47" || code == "EN8")
        lance(a.ListeSocietes, "dépôt d'une entreprise sur le serveur", std::string("ESE"));
    else
        return false;
    return true;
}

void relitSociete()
{
    if (!litSocieteOuverte())
        return;
    AfficheChamp("NOMSOC", SOCIETE.text(societe::NOMSOCIETE));
    chargeCotisations();
    AfficheChamp("CODSOC", SOCIETE.keyText(1));
    ExecuteWinDev("Execute,CODSOC.Sortie");
}

void remetConventionsStandard()
{
    HLitPremier("CCN", "CCN");
    while (!HEnDehors()) {
        if (drapeauConventionNonTraitee(CCN) == "O") {
            setDrapeauConventionNonTraitee(CCN, "N");
            HModifie("CCN");
        }
        HLitSuivant("CCN", "CCN");
    }
    ExecuteWinDev("Execute,Voirfen.CLIC");
}

void afficheAssistance()
{
    // Support numbers: commercial, methods, computing.
    static const std::array<const char*, 3> editeur = {"01 99 00 10 01", "01 99 00 10 02", "01 99 00 10 03"};
    static const std::array<const char*, 3> autres = {"01 99 00 20 01", "01 99 00 20 02", "01 99 00 20 03"};
    const auto& numeros = CodeDistributeur == kDistributeurEditeur ? editeur : autres;
    ExecuteWinDev("OUVRE,ASSISTANCE.wdw");
    AfficheChamp("LIB_TelCom", numeros[0]);
    AfficheChamp("LIB_TelMet", numeros[1]);
    AfficheChamp("LIB_TelInf", numeros[2]);
    ExecuteWinDev("ECRAN,SAISIE");
    ExecuteWinDev("FERME");
}

void travail(std::string& code)
{
    ActionsMenuPrincipal& a = actionsMenuPrincipal();
    if (travailGroupeUn(code)) {
        relitSociete();
        return;
    }
    if (code == "UPD") {
        lance(a.SaisieSociete, "fiche de l'entreprise");
        code = "UPD";
    } else if (code == "NET") {
        openWithDesktop(SiteEditeur);
    } else if (code.rfind("HO", 0) == 0) {
        lance(a.MenuHommes, "menu du personnel", code);
    } else if (code.rfind("S", 0) == 0) {
        lance(a.MenuSimulations, "menu des simulations", code);
    } else if (code.rfind("OU", 0) == 0) {
        lance(a.MenuOutils, "menu des outils", code);
    } else if (code == "ESC") {
        ExecuteWinDev("OUINON,Désirez vous quitter le logiciel ?");
        if (ValeurRetourWinDev != 1)
            code.clear();
    } else if (code == "MAJ") {
        ExecuteWinDev("OUINON,La vérification de mise à jour nécessite la fermeture du logiciel. Voulez-vous continuer?");
        if (ValeurRetourWinDev == 1) {
            LanceEnAdministrateur((currentFolder() / "balsamo.exe").string(), {});
            code = "ESC";
        }
    } else if (code == "GAR") {
        openWithDesktop((currentFolder() / "Garantie2008.pdf").string());
        ExecuteWinDev("Execute,Voirfen.CLIC");
    } else if (code == "CCN") {
        remetConventionsStandard();
    } else if (code == "ASS") {
        afficheAssistance();
    }
}

// After the loop, in network mode.
void finReseau()
{
    ActionsMenuPrincipal& a = actionsMenuPrincipal();
    if (litSocieteOuverte() && dossierReseauAccessible() && !LectureSeule) {
        ExecuteWinDev("OUINON,Voulez-vous exporter l'entreprise " + NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3)
            + " sur le serveur ?");
        if (ValeurRetourWinDev == 1 && a.ExporteDossierServeur)
            a.ExporteDossierServeur();
    }
    if (dossierReseauAccessible() && a.LibereUtilisateurServeur)
        a.LibereUtilisateurServeur();
}

} // namespace

ActionsMenuPrincipal& actionsMenuPrincipal()
{
    static ActionsMenuPrincipal actions;
    return actions;
}

std::string EtatMenu()
{
    std::string etat;
    if (ModeReseau == 1)
        etat += "RESEAU,";
    if (dossierReseauAccessible())
        etat += "CONNECTE,";
    if (ModeIFC)
        etat += "IFC,";
    if (CodeDistributeur == kDistributeurEditeur)
        etat += "MAISONLESTRANGE,";
    if (!SupprimeEspaces(CodeSocieteCourante).empty())
        etat += "DOSSIER,";
    return etat;
}

void RafraichitMenu()
{
    afficheSociete(true);
    const std::string etat = EtatMenu();
    AfficheChamp("SAICOMMANDE", etat);
    if (etat != MenuEtatPrecedent)
        ExecuteWinDev("Execute,AfficheMenu");
    MenuEtatPrecedent = etat;
}

void BoucleMenuPrincipal(std::string& code)
{
    ActionsMenuPrincipal& a = actionsMenuPrincipal();
    if (a.ReinitialiseChoixSousMenus)
        a.ReinitialiseChoixSousMenus();
    ChargeCouleursImpression(CodeDistributeur, StyleImpression2015);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    if (LitOptionAssistance())
        OuvreAssistance(true);
    if (CodeDistributeur.empty())
        ExecuteWinDev(Gauche("WINDOWS,TCOURANT,VEK-Indemnités de fin de carrière : " + LibelleVersion, 83));
    else
        ExecuteWinDev(Gauche("WINDOWS,TCOURANT,Indemnités de fin de carrière : " + LibelleVersion, 79));

    do {
        HFerme("");
        afficheSociete(false);
        if (a.ActualiseVerrouSociete)
            a.ActualiseVerrouSociete();
        RafraichitMenu();
        ExecuteWinDev("Sablier,Non");
        ExecuteWinDev("Ecran,Saisie");
        code = Gauche(ReponseWinDev, 3);

        std::string date;
        RecupereChamp("DATEETUDE", 0, date);
        DateTravail = SupprimeEspaces(date);
        if (DateTravail.empty())
            DateTravail = DateSysteme();
        AnneeParametres = Gauche(DateTravail, 4);
        AfficheChamp("G_ANNEE", AnneeParametres);

        // Without an open company the date field is disabled: nothing to write.
        if (code == "DAT" && companyIsOpen()) {
            SOCIETE.setText(societe::DATESIT, DateTravail);
            if (sansBlancsFinaux(cleSocieteTampon()) == sansBlancsFinaux(CodeSocieteCourante)) {
                HModifie("SOCIETE");
            } else {
                ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : MENU_GENERAL");
                CodeSocieteCourante.clear();
            }
        }
        travail(code);
        RafraichitMenu();
    } while (code != "ESC");

    if (ModeReseau == 1)
        finReseau();
}
