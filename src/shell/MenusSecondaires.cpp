#include "shell/MenusSecondaires.h"

#include "exchange/EchangeDossier.h"
#include "ifc/EcransIFC.h"
#include "payroll/ChargesSociales.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/RoutinesFenetres.h"
#include "shell/Assistance.h"
#include "shell/Conseiller.h"
#include "shell/FenetrePyramide.h"
#include "shell/EcransSalaries.h"
#include "studies/BulletinSimulation.h"
#include "studies/ImpressionsIFC.h"

int16_t ChoixHommes = 1;
int16_t ChoixSimulation = 1;
int16_t ChoixOutils = 1;

namespace {

bool sansSociete()
{
    if (companyIsOpen())
        return false;
    ExecuteWinDev("Erreur,Vous n'avez pas sélectionné d'entreprise !");
    ExecuteWinDev("Execute,Voirfen.CLIC");
    return true;
}

// The whole-number value of a text, 0 when it is not a number.
int16_t nombre(const std::string& texte)
{
    return static_cast<int16_t>(ChaineEnEntier(NettoieChaine(texte, 3)));
}

int16_t champPoste()
{
    std::string poste;
    RecupereChamp("Poste", 0, poste);
    return nombre(poste);
}

void ouvreMenu(const std::string& fenetre)
{
    ExecuteWinDev("Ouvre," + fenetre);
    AfficheImageDistributeur();
    AfficheImageEditeur();
}

// The entry wait of a sub-menu's list window: false on Escape, else
// `choix` takes the chosen line's work. The list closes either way, so that
// the main menu's next wait is on the main menu again.
bool choixDansListe(int16_t& choix)
{
    ExecuteWinDev("Ecran,Saisie");
    const bool choisi = ReponseWinDev != "ESC";
    if (choisi)
        choix = champPoste();
    ExecuteWinDev("Ferme");
    return choisi;
}

// The simulation works that run again while their list window stays open;
// false for a choice that names none.
bool travailSimulation(int16_t choix, SuiviOptionsIFC& suivi)
{
    switch (choix) {
    case 4: EcranConventionsCollectives(); return true;
    case 5: Turn_Over(); return true;
    case 6: EcranTableMortalite(); return true;
    case 8: OuvreFenetreTheme("IFC_COMP_IFC"); return true;
    case 10: ParametresIFCMedailles(); return true;
    case 11:
        AffichageSyntheseIFC = false;
        AssistantPassifSocialSuivi(suivi);
        return true;
    case 12:
        AffichageSyntheseIFC = true;
        AssistantPassifSocialSuivi(suivi);
        return true;
    case 13: {
        AffichageSyntheseIFC = true;
        std::string code;
        EcranCalculIFC(code, &suivi);
        return true;
    }
    default: return false;
    }
}

} // namespace

void MenuHommes(std::string& code)
{
    const std::pair<const char*, int16_t> choix[] = {{"HO1", 1}, {"HO2", 2}, {"HO3", 3}, {"HO4", 4}, {"HO5", 6}};
    for (const auto& [c, n] : choix)
        if (code == c)
            ChoixHommes = n;
    if (sansSociete())
        return;
    if (code == "IRB") {
        // The annual charges statement: the persons of the category last
        // worked on (the executives when none), then each one's payslip.
        if (CategorieCourante != "1" && CategorieCourante != "2" && CategorieCourante != "3")
            CategorieCourante = "1";
        EtatChargesAnnuelles(code);
        return;
    }
    switch (ChoixHommes) {
    case 1: AffichePyramide("HP"); break;
    case 2: ListeSalaries("HC", "1"); break;
    case 3: ListeSalaries("H36", "2"); break;
    case 4: ListeSalaries("HNC", "3"); break;
    case 6: GereListeSalaries("DADS2"); break;
    default: break;
    }
}

void MenuSimulations(std::string& code, SuiviOptionsIFC* suivi)
{
    if (code != "S04" && code != "S06" && sansSociete())
        return;
    ChoixSimulation = Gauche(code, 2) == "S2" ? 2 : nombre(Milieu(code, 2, 2));
    CategorieCourante = ChoixSimulation == 2 ? Milieu(code, 3, 1) : "0";
    if (code == "SIM") {
        ChoixSimulation = 0;
        ouvreMenu("MNUSIM_I");
    }
    TauxCadresSignales = TauxArticle36Signales = TauxNonCadresSignales = false;
    if (code == "SIM" && !choixDansListe(ChoixSimulation))
        return;
    if (ChoixSimulation == 1) {
        std::string scc = "SCC";
        MenuChargesSociales(scc);
    } else if (ChoixSimulation == 2) {
        std::string sca = "SCA";
        MenuChargesSociales(sca);
    }
    if (ChoixSimulation <= 2)
        return;
    SuiviOptionsIFC propre;
    // A choice that names no work ends here: its repetition would never end.
    while (travailSimulation(ChoixSimulation, suivi ? *suivi : propre)) {
        while (PileFermee)
            MenuSurgir();
        if (ListeFenetreFermee)
            break;
    }
}

void MenuSurgir()
{
    ExecuteWinDev("Ouvre,SURGIR");
    ExecuteWinDev("Ecran,Saisie");
    const std::string reponse = ReponseWinDev;
    ExecuteWinDev("Ferme");
    if (reponse == "004") {
        EtatChargesAnnuelles("IRB");
    } else if (reponse == "001") {
        std::string saisie;
        Saisie_Salarie(saisie);
    } else if (reponse == "010") {
        std::string scc = "SCC";
        MenuChargesSociales(scc);
    } else if (reponse == "011") {
        std::string sca = "SCA";
        MenuChargesSociales(sca);
    } else if (reponse == "999" || reponse == "ESC") {
        // Escape leaves the pop-up loop too, so that it cannot come back forever.
        PileFermee = false;
    }
}

void MenuOutils(std::string& code)
{
    if (Gauche(code, 2) == "OU")
        ChoixOutils = nombre(Milieu(code, 3, 1));
    if (code == "OUT") {
        ChoixSimulation = 0;
        ouvreMenu("MNUOUT_I");
        if (!choixDansListe(ChoixOutils))
            return;
    }
    switch (ChoixOutils) {
    case 1:
        if (sansSociete())
            return;
        CodeLogiciel = "IFC";
        LanceImpressions();
        break;
    case 2: ChangeLogo(); break;
    case 3: OuvreFicheConseiller("OU"); break;
    case 4: LanceOutils(); break;
    case 5: OuvreSavoir(true); break;
    case 6: AfficheVersion(); break;
    case 8:
        ActiveAssistance();
        if (!AssistanceOuverte())
            OuvreAssistance(!AssistancePositionnee);
        else
            RameneAssistance(); // it may lie under the windows, or have been closed
        break;
    case 9:
        DesactiveAssistance();
        if (AssistanceOuverte()) {
            ExecuteWinDev("EXECUTE,FermeAssistance.CLIC");
            HandleAssistance = 0;
        }
        FermeFenetreAssistance();
        break;
    default: break;
    }
}
