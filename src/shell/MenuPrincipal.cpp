/*
 * Runs the main menu: each turn shows the open company, waits for an answer, settles the working
 * date and hands the code to `travail`, which calls the matching job or sub-menu, until the code
 * is "ESC" after that call. The open company is known by CodeSocieteCourante alone and is read
 * again from the SOCIETE table around each job, because jobs can change it or move the shared
 * buffer. The menu's state is summed up in a string, and the window redraws its menu when that
 * string differs from the last one. In network mode the end of the loop offers an export and
 * releases the user on the server.
 */
#include "shell/MenuPrincipal.h"

#include "exchange/DossiersServeur.h"
#include "exchange/EchangeDossier.h"
#include "exchange/ImportDADS.h"
#include "exchange/ImporteDADSU.h"
#include "ifc/OptionsIFC.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/NativePath.h"
#include "print/ThemeCouleur.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "shell/Assistance.h"
#include "shell/FicheSociete.h"
#include "shell/ListeSocietes.h"
#include "shell/MenusSecondaires.h"

#include <array>
#include <filesystem>

namespace fs = std::filesystem;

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
    return CompleteChaine(SOCIETE.text(societe::NUMCOMMER), 2) + CompleteChaine(SOCIETE.text(societe::NUMSOC), 6);
}

// The open company is in the SOCIETE buffer under its own key.
bool litSocieteOuverte()
{
    // A blank code is refused before the search, which may stop on some record even without an
    // exact match. The keys are then compared without trailing blanks, so the padding of either
    // side does not count.
    if (SupprimeEspaces(CodeSocieteCourante).empty())
        return false;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    return !HEnDehors() && sansBlancsFinaux(SOCIETE.keyText(1)) == sansBlancsFinaux(CodeSocieteCourante);
}

void chargeCotisations()
{
    Lecture_cotisations(false);
}

bool dossierReseauAccessible()
{
    return TesteDossierReseau(false);
}

void fermeSociete()
{
    // Emptying this global is what closes the company: litSocieteOuverte and EtatMenu both test
    // it.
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
    // The company's row as read: the rates copied into it at every refresh
    // are written only where they changed (none, mostly; on a full disk
    // nothing then fails to be written).
    const MemoLecturesHF lectures;
    // A company that can no longer be found, after a deletion for example, is closed here, so no
    // later step works on its code.
    if (!litSocieteOuverte()) {
        if (rafraichissement)
            LectureSeule = false;
        fermeSociete();
        return;
    }
    const bool marque = SOCIETE.text(societe::LECTSEULE) == "O";
    std::string nom = SOCIETE.text(societe::NOMSOCIETE);
    if (rafraichissement) {
        // The mark and the archive flag both make the company read-only, but only the mark adds
        // the suffix: an archived company without it keeps its plain name on screen.
        LectureSeule = marque || SOCIETE.integer(societe::ARCHIVE) == 1;
        if (marque)
            nom = sansBlancsFinaux(nom) + " (lecture seule)";
    }
    AfficheChamp("NOMSOC", nom);
    AfficheChamp("CODSOC", SOCIETE.keyText(1));
    // The stored study date replaces the working date at each display, so a date typed but not
    // stored does not outlast the turn. It is set before the date field is filled and the
    // contributions are read.
    DateTravail = SupprimeEspaces(SOCIETE.text(societe::DATESIT));
    if (rafraichissement)
        ExecuteWinDev("Ecran,Selection,+,LIBDATE");
    AfficheChamp("DATEETUDE", DateDuJour(0));
    ExecuteWinDev("Execute,CODSOC.Sortie");
    chargeCotisations();
    if (!rafraichissement)
        ExecuteWinDev("Ecran,Selection,+,OEIL");
}

void listeSocietes(const std::string& mode)
{
    std::string reponse;
    ListeSocietes(mode, reponse);
}

void exporteSociete(int32_t mode)
{
    std::string archive;
    ExporteSociete(mode, "", archive);
}

// Callers run their job only on true; on false the user has already been told why nothing happens.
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
    if (code == "EN1")
        listeSocietes("UPD");
    else if (code == "EN2")
        NouvelleSociete();
    else if (code == "EN3")
        listeSocietes("DLT");
    else if (code == "EN4") {
        // The list entries need no such call here, as ListeSocietes refreshes the lock itself.
        ActualiseVerrouSociete();
        DupliqueSociete();
    } else if (code == "E41")
        ImporteDADSU(true);
    else if (code == "E43")
        ImporteDADSU(false);
    else if (code == "E42")
        ImportDADS("DADS");
    else if (code == "E44")
        ImportDADS("VEK");
    else if (code == "E45")
        ImporteSociete(-1, "");
    else if (code == "EN5") {
        if (exigeSociete(kSansSocieteExport))
            exporteSociete(-1);
    } else if (code == "UP1") {
        if (exigeSociete(kSansSocieteExport))
            ExporteSocieteJSON();
    } else if (code == "EN6") {
        if (exigeSociete(kSansSocieteMail))
            exporteSociete(0);
    } else if (code == "E46" || code == "EN7")
        listeSocietes("ISE");
    else if (code == "E47" || code == "EN8")
        listeSocietes("ESE");
    else
        return false;
    // Also reached when a job was refused for want of an open company: true means that the code
    // belongs to this group, not that the work was done.
    return true;
}

void relitSociete()
{
    // A job of the first group may leave another record in the buffer or another company open, so
    // the shown fields are filled from a fresh read. Without a company nothing is touched here;
    // the menu refresh that follows empties the fields.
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
        // Only flagged agreements are written, so a table without an "O" is read through and left
        // unchanged. The write comes before the move to the next record because it applies to the
        // one in the buffer.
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
    // Both arrays list their numbers in the order of the three fields filled below, so an entry
    // must keep its place.
    const auto& numeros = CodeDistributeur == kDistributeurEditeur ? editeur : autres;
    ExecuteWinDev("OUVRE,ASSISTANCE.wdw");
    AfficheChamp("LIB_TelCom", numeros[0]);
    AfficheChamp("LIB_TelMet", numeros[1]);
    AfficheChamp("LIB_TelInf", numeros[2]);
    ExecuteWinDev("ECRAN,SAISIE");
    ExecuteWinDev("FERME");
}

// Hands an address or a document to the desktop's program for it; one that
// cannot be opened is said, named.
void ouvreAuBureau(const std::string& cible, const std::string& quoi, bool fichier)
{
    std::string pourquoi;
    std::error_code ec;
    // Only a document is looked for on disk; a web address goes straight to the desktop. With the
    // error code given, a path that cannot be examined counts as missing instead of throwing.
    if (fichier && !fs::is_regular_file(cible, ec))
        pourquoi = "le fichier est introuvable";
    else if (openWithDesktop(cible, pourquoi))
        return;
    ExecuteWinDev("ERREUR,Impossible d'ouvrir " + quoi + " « " + cible + " » : " + pourquoi + ".");
}

void travail(std::string& code, SuiviOptionsIFC& suivi)
{
    // The IFC windows' kept valuation is released before any other work
    // (prints, imports) rather than held through it.
    if (code.rfind("S", 0) != 0)
        suivi.valorisations().oublie();
    // Tried first: a code of the first group ends here, with the company read again, and the tests
    // below see only the remaining codes.
    if (travailGroupeUn(code)) {
        relitSociete();
        return;
    }
    if (code == "UPD") {
        // The form gets its own string, so a mode it leaves there cannot reach the test that ends
        // the menu loop.
        std::string mode = "UPD";
        SaisieSociete(mode);
        code = "UPD";
    } else if (code == "NET") {
        ouvreAuBureau(SiteEditeur, "le site internet", false);
    } else if (code.rfind("HO", 0) == 0 || code == "IRB") {
        // rfind with position 0 tests the start of the code, so "HO1" and "HO2" both go to this
        // sub-menu. The code is passed by reference, and the loop tests whatever value comes back.
        ActualiseVerrouSociete();
        MenuHommes(code);
    } else if (code.rfind("S", 0) == 0) {
        ActualiseVerrouSociete();
        MenuSimulations(code, &suivi);
    } else if (code.rfind("OU", 0) == 0) {
        ActualiseVerrouSociete();
        MenuOutils(code);
    } else if (code == "ESC") {
        ExecuteWinDev("OUINON,Désirez-vous quitter le logiciel ?");
        // Any answer but 1 empties the code, and the menu goes on.
        if (ValeurRetourWinDev != 1)
            code.clear();
    } else if (code == "MAJ") {
        ExecuteWinDev("OUINON,La vérification de mise à jour nécessite la fermeture du logiciel. Voulez-vous continuer ?");
        if (ValeurRetourWinDev == 1) {
            LanceEnAdministrateur((currentFolder() / "balsamo.exe").string(), {});
            // Ends the loop directly: the quit question above belongs to another branch and is not
            // asked a second time.
            code = "ESC";
        }
    } else if (code == "GAR") {
        ouvreAuBureau((currentFolder() / "Garantie2008.pdf").string(), "le document de garantie", true);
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
    // litSocieteOuverte comes first because it also loads the record whose name the question
    // shows. A read-only company is never offered for export.
    if (litSocieteOuverte() && dossierReseauAccessible() && !LectureSeule) {
        ExecuteWinDev("OUINON,Voulez-vous exporter l'entreprise " + NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3)
                      + " sur le serveur ?");
        if (ValeurRetourWinDev == 1)
            ExporteDossierServeur("");
    }
    // The server is tested again, since it may have become unreachable while the question waited.
    // The user is released last, after the export.
    if (dossierReseauAccessible())
        LibereUtilisateurServeur();
}

} // namespace

// The words are added in a fixed order, so equal states give equal strings: network mode, a
// reachable server and an open company alone give "RESEAU,CONNECTE,DOSSIER,".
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
    // Must come before EtatMenu: it closes a company that is gone, and "DOSSIER," then drops out
    // of the state.
    afficheSociete(true);
    const std::string etat = EtatMenu();
    AfficheChamp("SAICOMMANDE", etat);
    // The menu is redrawn only on a change, for example when a company is opened or the server is
    // lost.
    if (etat != MenuEtatPrecedent)
        ExecuteWinDev("Execute,AfficheMenu");
    MenuEtatPrecedent = etat;
}

void BoucleMenuPrincipal(std::string& code)
{
    ChoixHommes = ChoixSimulation = ChoixOutils = 1;
    ChargeCouleursImpression(CodeDistributeur, StyleImpression2015);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    if (LitOptionAssistance())
        OuvreAssistance(true);
    // The two limits differ by 4, the length of "VEK-", so both titles leave the same room for the
    // version label.
    if (CodeDistributeur.empty())
        ExecuteWinDev(Gauche("WINDOWS,TCOURANT,VEK-Indemnités de fin de carrière : " + LibelleVersion, 83));
    else
        ExecuteWinDev(Gauche("WINDOWS,TCOURANT,Indemnités de fin de carrière : " + LibelleVersion, 79));

    // The persons' ages set by the IFC windows, for their next entries.
    SuiviOptionsIFC suiviOptions;
    do {
        HFerme("");
        // This pass loads the company before the lock is refreshed; the refresh two lines down
        // then sets LectureSeule and the menu's state.
        afficheSociete(false);
        ActualiseVerrouSociete();
        RafraichitMenu();
        ExecuteWinDev("Sablier,Non");
        ExecuteWinDev("Ecran,Saisie");
        code = Gauche(ReponseWinDev, 3);

        std::string date;
        RecupereChamp("DATEETUDE", 0, date);
        // Read back after every answer, so that a job works with the date on screen; an empty
        // field falls back to the system date. The first four characters then become the
        // parameters' year.
        DateTravail = SupprimeEspaces(date);
        if (DateTravail.empty())
            DateTravail = DateSysteme();
        AnneeParametres = Gauche(DateTravail, 4);
        AfficheChamp("G_ANNEE", AnneeParametres);

        // Without an open company the date field is disabled: nothing to write.
        // A date a read-only company cannot store is said once; the menu then
        // shows the stored date again, which the calculations keep.
        if (code == "DAT" && companyIsOpen()) {
            EnregistreFiche([] {
                SOCIETE.setText(societe::DATESIT, DateTravail);
                // The code rebuilt from the buffer's fields must be that of the open company, or
                // the date would be written into another company's record. On a mismatch nothing
                // is written and the company is closed.
                if (sansBlancsFinaux(cleSocieteTampon()) != sansBlancsFinaux(CodeSocieteCourante)) {
                    ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : MENU_GENERAL");
                    CodeSocieteCourante.clear();
                    return false;
                }
                HModifie("SOCIETE");
                return true;
            });
        }
        travail(code, suiviOptions);
        // Runs on the last turn too, so CodeSocieteCourante and LectureSeule are up to date when
        // finReseau tests them.
        RafraichitMenu();
    } while (code != "ESC");

    if (ModeReseau == 1)
        finReseau();
}
