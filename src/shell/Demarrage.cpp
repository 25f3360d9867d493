#include "shell/Demarrage.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include "exchange/EchangeDossier.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/windows/WindowRuntime.h"
#include "print/SortiesApercuImpression.h"
#include "print/TFORM_imp.h"
#include "print/ThemeCouleur.h"
#include "reports/audit/InstalleImpressionsAudit.h"
#include "reports/optimisation/InstalleImpressionsOptimisation.h"
#include "reports/studies/InstalleImpressionsEtudes.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/Fichiers.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/dossier/ParametresIR.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "shell/Installation.h"
#include "shell/MenuPrincipal.h"
#include "shell/EcransSalaries.h"
#include "shell/Tampons.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kParamDTA = "..\\FIC01\\PARAM.DTA";
constexpr const char* kSection = "COMPOSANTS";
constexpr const char* kDossierAnalyse = "D:\\DEDEVE";
constexpr const char* kDistributeurEditeur = "MAISONLESTRANGE";

ParametresApplication parametres_;
IssueApplication issue_;
bool donneesCreees_ = false; // the data folder was made by this run
bool premierDemarrage_ = false; // this run wrote the data folder's setting

void arrete(const std::string& message)
{
    issue_.statut = 1;
    if (issue_.message.empty())
        issue_.message = message;
}

// A refusal of the start, shown whole in a box.
void refuse(const std::string& message)
{
    BoiteMessage("Erreur", message, BoutonsOk);
    arrete(message);
}

// Value 1 of a key of the parameter file.
std::string valeur1(const std::string& cle)
{
    TTableParam liste;
    LitListeIni(CheminParamDTA, cle, liste, kSection);
    return liste[1];
}

// A parameter file that exists but cannot be read.
void verifieParamDTALisible()
{
    const fs::path fichier = nativePath(CheminParamDTA);
    std::error_code ec;
    if (!fs::exists(fichier, ec))
        return;
    if (verifieFichierOrdinaire(fichier, kTailleFichierProgrammeMax) != LectureFichier::Lu)
        throw std::runtime_error("PARAM.DTA");
}

void programmeVersion()
{
    // The original program file in the current folder, else the running program.
    fs::path fichier = nativePath("ORVANE.EXE");
    std::error_code ec;
    if (!fs::is_regular_file(fichier, ec))
        fichier = parametres_.fichierProgramme;
    LibelleVersionFichier(fichier, LibelleVersion, DateVersion);
}

// The menu window of the distributor and its title.
void ouvreMenu()
{
    if (CodeDistributeur == kDistributeurEditeur) {
        ExecuteWinDev("Ex\xC3\xA9"
                      "cute(\"ChargementWDL\",\"..\\IMAGES\\ImagesPIML.WDL\")");
        ExecuteWinDev("ouvre,menuTEST.wdw");
        AfficheImageEditeur();
        AfficheTitre();
        ExecuteWinDev("Execute,CHARGEIMAGE.CLIC");
    } else {
        ExecuteWinDev("Ex\xC3\xA9"
                      "cute(\"ChargementWDL\",\"..\\IMAGES\\ImagesPI.WDL\")");
        ExecuteWinDev("ouvre,menuPI.wdw");
        ExecuteWinDev("Execute,CHARGEIMAGE.CLIC");
        AfficheTitre();
    }
    ExecuteWinDev("Execute,Voirfen.CLIC");
    AfficheChamp("GROUPEUSE", CodeDistributeur);
    AfficheChamp("GROUPEUSER", CodeDistributeur);
    if (CodeDistributeur != kDistributeurEditeur)
        ExecuteWinDev("Execute,ENLEVEMAJ.CLIC");
}

// In network mode: the station, the server folder and the sign-in (false:
// refused).
bool connexionReseau()
{
    LitIdentPoste();
    TesteDossierReseau(true);
    return ConnexionUtilisateur(NumeroUtilisateur);
}

// False when the network sign-in was refused: the run then ends, it never
// goes on without a signed-in adviser.
bool reseau()
{
    LitConfigReseau();
    if (ModeReseau != 0 && !connexionReseau()) {
        ModeReseau = 0;
        arrete("La connexion au réseau a été refusée.");
        return false;
    }
    AfficheChamp("RESEAU", std::to_string(ModeReseau));
    AfficheChamp("NumOrdinateur", NomOrdinateur());
    return true;
}

// Record 1 of REPFIC held for the whole run; made when the folder has none.
// False when another station holds it or the folder cannot be read.
bool prendVerrouPoste()
{
    HLitBloque("REPFIC", 1);
    // A database that cannot be opened was said once: nothing more is tried.
    if (const std::string ouverture = HErreurOuverture(); !ouverture.empty()) {
        arrete(ouverture);
        return false;
    }
    if (!HDejaBloque() && HEnDehors()) {
        HRaz("REPFIC");
        HAjoute("REPFIC");
        if (hfLastWriteStatus() == HFWriteStatus::Done)
            HLitBloque("REPFIC", 1);
    }
    const std::string dossier = nativePathText(RepertoireDonnees);
    // Without its lock file a second station could work on the same data.
    const std::string verrous = HProblemeVerrous();
    if (!verrous.empty()) {
        const std::string message = "Le dossier de données " + dossier + " n'est pas ouvert : " + verrous + ".";
        refuse(message);
        return false;
    }
    if (HDejaBloque()) {
        const std::string message = "Le dossier de données " + dossier
            + " est utilisé par un autre poste de travail. Fermez le logiciel sur cet autre poste, puis relancez-le.";
        refuse(message);
        return false;
    }
    if (HEnDehors()) {
        const std::string message = "Le dossier de données " + dossier + " ne peut pas être ouvert.";
        refuse(message);
        return false;
    }
    return true;
}

void releveDateMaj()
{
    TTableParam liste;
    LitListeIni(CheminParamDTA, "DATEMAJ", liste, kSection);
    if (!DateVersion.empty() && liste[1] < DateVersion) {
        liste[1] = DateVersion;
        EcritListeIni(CheminParamDTA, "DATEMAJ", liste, kSection);
    }
}

// The adviser's password, asked until it matches; false when the user left
// with Escape.
bool controleMotDePasse()
{
    HLitRecherche("UTILISAT", "NUMCOMMER", NumeroUtilisateur);
    if (HEnDehors() || UTILISAT.text(utilisat::NUMCOMMER).rfind(NumeroUtilisateur, 0) != 0)
        return true;
    // A password an older installation kept in the clear becomes a digest.
    if (RetireMotDePasseEnClair()) {
        HModifie("UTILISAT");
        EffaceAnciensMotsDePasse();
    }
    if (!MotDePasseConseillerDefini(NumeroUtilisateur))
        return true;
    bool accepte = false;
    do {
        ExecuteWinDev("Ouvre,PASSWORDENT");
        ExecuteWinDev("Ecran,Saisie");
        if (ReponseWinDev != "ESC") {
            ExecuteWinDev("Recupere,saisiepass");
            std::string saisie = TexteLongWinDev;
            accepte = VerifieMotDePasseConseiller(NumeroUtilisateur, saisie);
            saisie.assign(saisie.size(), '\0');
            TexteLongWinDev.clear();
            TexteRetourWinDev.clear();
        }
        ExecuteWinDev("Ferme");
    } while (!accepte && ReponseWinDev != "ESC");
    return accepte;
}

// A reference table left empty by a bad shipped file at an earlier start is
// loaded once the file is mended, and a data folder made before a table was
// shipped (the default general rates) gets it; while a file stays bad, its
// message shows at every start, in a box: it names every file at fault.
void completeDonneesReference()
{
    if (donneesCreees_)
        return; // just loaded, and told
    std::string probleme;
    if (!InstalleDonneesReference(parametres_.donneesReference, probleme))
        MessageInformation("Les tables de référence n'ont pas été chargées : " + probleme);
}

void supprimeDossierTravail()
{
    if (!RepertoireTravail.empty() && SupprimeRepertoire(RepertoireTravail))
        RepertoireTravail.clear();
}

// The run's work folder goes however the run ends: also when a script
// stopped on a step that did not fit, which ends the run through the
// gateway, so without a word (its files, then the folder).
class DossierTravailDuRun {
public:
    DossierTravailDuRun() = default;
    ~DossierTravailDuRun()
    {
        if (RepertoireTravail.empty())
            return;
        VideRepertoire(RepertoireTravail + "*.*");
        std::error_code ec;
        if (fs::remove(nativePath(RepertoireTravail), ec) && !ec)
            RepertoireTravail.clear();
    }
    DossierTravailDuRun(const DossierTravailDuRun&) = delete;
    DossierTravailDuRun& operator=(const DossierTravailDuRun&) = delete;
};

} // namespace

void LibelleVersionFichier(const fs::path& fichier, std::string& libelle, std::string& date)
{
    const QFileInfo info(QString::fromStdString(fichier.string()));
    if (fichier.empty() || !info.isFile()) {
        libelle = "Version 5";
        date.clear();
        return;
    }
    const QDate jour = info.lastModified().date();
    libelle = "Version du " + jour.toString("dd-MM-yyyy").toStdString();
    date = jour.toString("yyyyMMdd").toStdString();
}

IssueApplication LanceApplication(const ParametresApplication& parametres)
{
    issue_ = {};
    parametres_ = parametres;
    // The employee entry that the exchange's staff list opens.
    OuvreSaisieSalarie = [] {
        std::string reponse;
        Saisie_Salarie(reponse);
    };
    if (parametres.sorties)
        installeSortiesApercu(parametres.sorties());
    else
        InstalleSortiesImpression();
    InstalleImpressionsAudit();
    InstalleImpressionsEtudes();
    InstalleImpressionsOptimisation();
    std::string erreur;
    if (!PrepareRacineInstallation(parametres.racine, parametres.donneesReference, erreur, premierDemarrage_)) {
        // Shown as the other faults of the start are: a person who started
        // the program from the desktop reads no error output.
        refuse(erreur);
        return issue_;
    }
    DemarreApplication();
    return issue_;
}

void DemarreApplication()
{
    RepertoireTravail = CreeRepertoireTemporaire();
    if (RepertoireTravail.empty()) {
        arrete("Le dossier de travail n'a pas pu être créé.");
        return;
    }
    const DossierTravailDuRun dossierTravail;
    CodeLogiciel = "IFC";
    if (!InitialiseApplication()) {
        arrete("Le démarrage n'a pas abouti.");
        TermineApplication();
        supprimeDossierTravail();
        return;
    }
    CheminParamDTA = kParamDTA;
    if (!prendVerrouPoste()) {
        TermineApplication();
        supprimeDossierTravail();
        return;
    }
    RetireRestesExecutions(RepertoireDonnees, RepertoireTravail);
    completeDonneesReference();
    InitialiseModule();
    ChargeConventions();
    releveDateMaj();
    OuvreSession();
    TermineModule();
    TermineApplication();
    supprimeDossierTravail();
}

bool InitialiseApplication()
{
    bool resultat = true;
    SeparateurListe = ",";
    AlloueTampons();
    VideTableParam(TableParam);
    programmeVersion();
    CheminParamDTA = kParamDTA;

    // Data folder, made on first start.
    const std::string repertoire = NettoieChaine(valeur1("REPERTOIREF"), 3);
    if (repertoire.empty()) {
        MessageInformation("Erreur d'ouverture sur le chemin de la base de données. Veuillez contacter le service technique.");
        return false;
    }
    std::string erreur, avis;
    if (!CheminDonneesValide(repertoire, erreur)) {
        refuse(erreur);
        return false;
    }
    RepertoireDonnees = repertoire;
    if (RepertoireDonnees.back() != '\\')
        RepertoireDonnees += '\\';
    donneesCreees_ = !DossierDonneesExiste(RepertoireDonnees);
    // A new data folder is made for a new installation, or in the root's own
    // place; a setting that names some other folder without data is a fault,
    // not a new empty dossier.
    if (donneesCreees_ && !premierDemarrage_ && RepertoireDonnees != RepertoireDonneesInitial) {
        erreur = "Le dossier de données " + nativePathText(RepertoireDonnees)
            + " indiqué dans PARAM.DTA (REPERTOIREF) ne contient pas de base de données. Veuillez contacter le service technique.";
        refuse(erreur);
        return false;
    }
    // Nor is a missing one beside settings that name a company: a new empty
    // database would lose the company's selection too.
    if (donneesCreees_ && !premierDemarrage_ && !BaseDonneesAttendue(RepertoireDonnees, NettoieChaine(valeur1("CODSOC"), 3), erreur)) {
        refuse(erreur);
        return false;
    }
    if (!DossierDonneesInscriptible(RepertoireDonnees, erreur)) {
        refuse(erreur);
        return false;
    }
    // An emptied or foreign database file is no new one: the engine would
    // write this program's tables into it.
    if (!donneesCreees_ && !BaseDonneesDuLogiciel(RepertoireDonnees, erreur)) {
        refuse(erreur);
        return false;
    }
    if (!PrepareDossierDonnees(RepertoireDonnees, parametres_.donneesReference, erreur, avis)) {
        refuse(erreur);
        return false;
    }
    if (!avis.empty())
        MessageInformation(avis);

    ExecuteWinDev("BIBLI,disque,modranvide.wdl");
    if (ValeurRetourWinDev != 0) {
        const std::string message = "La bibliothèque modran.WDL doit être présente dans le répertoire père.";
        ExecuteWinDev("Erreur," + message);
        arrete(message);
        HFTermineCTX();
        return false;
    }
    ExecuteWinDev("Projet,MODRAN.WDP");
    AfficheChamp("cheminconseil", (currentFolder() / "conseil.dat").string());

    if (!InitContexteHF()) {
        arrete("Le contexte des données n'a pas pu être créé.");
        return false;
    }
    HSubstRep(kDossierAnalyse, "?");
    HSubstRep(kDossierAnalyse, nativePathText(RepertoireDonnees));
    HSecurite(NiveauSecuriteHF);
    HGereDoublonNon();
    HGereTrsNon();
    HGereJnlNon();
    HSetErrIgnore(true);
    // No pop-up pending and no list window open: a simulation work runs once.
    PileFermee = false;
    ListeFenetreFermee = true;

    ChargeParametresIR("");
    if (!reseau())
        return false;

    try {
        verifieParamDTALisible();
        CodeDistributeur = Gauche(NettoieChaine(valeur1("USER"), 3), 16);
        ouvreMenu();
        CorrigeIFC = valeur1("CORRIGEIFC") == "1";
        ModeIFC = true;
    } catch (const WindowRuntimeStop&) {
        throw;
    } catch (const std::exception&) {
        MessageInformation("Le fichier PARAM.DTA n'est pas accessible");
        arrete("Le fichier PARAM.DTA n'est pas accessible.");
        resultat = false;
    }

    {
        TParamDTA param;
        StyleImpression2015 = param.Lit("IMPRESSIONS2015") != "2";
    }
    ChargeThemeCouleurs(CodeDistributeur);
    ConstruitTableCouleursRTF();
    return resultat;
}

void OuvreSession()
{
    if (!controleMotDePasse())
        return;
    ExecuteWinDev("EXECUTE,REINDEXER");
    CodeSocieteCourante = NettoieChaine(valeur1("CODSOC"), 3);
    CategorieCourante = valeur1("QUALITE");

    std::string code;
    BoucleMenuPrincipal(code);

    TTableParam liste;
    VideTableParam(liste);
    liste[1] = CodeSocieteCourante;
    EcritListeIni(CheminParamDTA, "CODSOC", liste, kSection);
    LitListeIni(CheminParamDTA, "QUALITE", liste, kSection);
    liste[1] = CategorieCourante;
    EcritListeIni(CheminParamDTA, "QUALITE", liste, kSection);
}

bool AfficheTitre()
{
    ExecuteWinDev(Gauche("WINDOWS,TCOURANT,Indemnités de fin de carrière : " + LibelleVersion, 79));
    return true;
}

void TermineApplication()
{
    LibereTampons();
    HFerme("");
    // A backup that copies the database file alone finds every write of
    // the run in it.
    hfCheckpoint();
    TermineWinDev();
}
