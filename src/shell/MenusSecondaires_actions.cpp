// Main-menu actions: company duplication, the duplicate check, reopening a
// company and the logo change.

#include "shell/MenusSecondaires.h"

#include "exchange/EchangeDossier.h"
#include "platform/ini/IniFile.h"
#include "platform/process/NativePath.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/Siret.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "shell/FicheSociete.h"

#include <filesystem>
#include <vector>

namespace {

enum { NOMSOCIETE = 3,
       SIRET = 21 };

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

std::string trim(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

// Put after the path each time IMAGE2 is written. ChangeLogo takes the commas out on reading, so a
// stored value that is kept and written again still ends in 23 commas, not 46.
const std::string kVirgules(23, ',');

std::filesystem::path fichierParametres()
{
    return nativePath("..\\FIC01\\PARAM.DTA", programFolder());
}

} // namespace

// Scans SOCIETE in CODSOC order and stops at the first row that matches on number or name. The
// open company is not skipped: when DupliqueSociete asks for the new identity, leaving its present
// name unchanged therefore counts as a duplicate.
bool VerifieDoublon(const std::string& nomDonne, const std::string& siretDonne, bool informer)
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    const std::string nom = trim(nomDonne);
    const std::string siret = trim(siretDonne);
    const std::string nomPli = MajusculeSansAccent(nom);
    bool trouve = false;
    // Both flags are worked out for a row before either is tested, and the loop leaves on that
    // row, so a company matching on both gives a message with both sentences.
    bool memeSiret = false;
    bool memeNom = false;
    std::string nomTrouve;
    for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC")) {
        // An empty number or name is no duplicate of another empty one.
        memeSiret = MemeSiret(SOCIETE.text(SIRET), siret);
        memeNom = !nom.empty() && MajusculeSansAccent(trim(SOCIETE.text(NOMSOCIETE))) == nomPli;
        if (memeSiret || memeNom) {
            trouve = true;
            nomTrouve = trim(SOCIETE.text(NOMSOCIETE));
            break;
        }
    }
    if (trouve && informer) {
        std::string message;
        if (memeSiret)
            message += "Le SIRET " + siret + " existe déjà pour la société " + nomTrouve + ".\n";
        if (memeNom)
            message += "La raison sociale " + nom + " existe déjà.";
        ExecuteWinDev("ERREUR," + message);
    }
    SOCIETE.restore(garde);
    return trouve;
}

void RouvreSociete(const std::string& code)
{
    // Padded to the 8 characters of the CODSOC key, then used to read the row into SOCIETE before
    // the entry window opens.
    CodeSocieteCourante = CompleteChaine(code, 8);
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    std::string mode = "UPD";
    SaisieSociete(mode);
}

// Checks the open company, asks for a new name and SIRET until they are accepted or ESC is given,
// then exports, imports the archive as the copy and renames the original. The export has to come
// before the renaming, since the archive is what carries the former name and number to the copy.
void DupliqueSociete()
{
    if (!companyIsOpen()) {
        ExecuteWinDev("ERREUR,Vous devez ouvrir la société que vous souhaitez dupliquer.");
        return;
    }
    const std::string code = CompleteChaine(NettoieChaine(CodeSocieteCourante, 2), 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // The key is compared as well, so that a search ending on another row cannot pass for the
    // company.
    if (HEnDehors() || SOCIETE.keyText(1) != code) {
        ExecuteWinDev("ERREUR,L'entreprise " + NettoieChaine(code, 2) + " n'existe pas : elle ne peut pas être dupliquée.");
        return;
    }
    if (LectureSeule) {
        // The data layer would skip every row of the copy.
        ExecuteWinDev("ERREUR,Ce dossier est en lecture seule : il ne peut pas être dupliqué.");
        return;
    }
    ExecuteWinDev("OUVRE,FEN_DUPPLIQ");
    AfficheChamp("LIB_ARS", SOCIETE.text(NOMSOCIETE));
    AfficheChamp("SAI_RS", SOCIETE.text(NOMSOCIETE));
    AfficheChamp("LIB_ASIRET", SOCIETE.text(SIRET));
    AfficheChamp("SAI_SIRET", SOCIETE.text(SIRET));
    std::string reponse;
    std::string nom;
    std::string siret;
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE");
        reponse = ReponseWinDev;
        if (reponse == "ESC")
            break;
        if (reponse != "OKI")
            continue;
        nom = champ("SAI_RS");
        siret = champ("SAI_SIRET");
        if (const std::string refus = RefusSiretFiche(siret); !refus.empty()) {
            ExecuteWinDev("ERREUR," + refus);
            continue;
        }
        if (!VerifieDoublon(nom, siret, true))
            break;
    }
    ExecuteWinDev("FERME");
    if (reponse != "OKI")
        return;

    // The copy goes through a dossier archive: it takes a new code of the
    // adviser and the former name and number; the open company keeps its code
    // and takes the new ones. The copy and the renaming land together. The
    // failing step has told the user why.
    std::string archive;
    ExporteSociete(3, "", archive);
    if (archive.empty())
        return;
    // The returns below that come before valide() give up the copy along with the renaming.
    TransactionHF unite;
    const int32_t reseau = ModeReseau;
    ModeReseau = 0; // a new local company: nothing to ask the server
    const bool copiee = ImporteSociete(3, archive);
    // Put back before the result is tested, so that a failed import does not leave the mode at 0.
    ModeReseau = reseau;
    std::error_code ec;
    // The error_code form does not throw, and the archive goes whether or not the import
    // succeeded.
    std::filesystem::remove(archive, ec);
    if (!copiee)
        return;
    // The changes below go to whatever row SOCIETE holds, so the original is read again by its own
    // code after the import.
    CodeSocieteCourante = code;
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code) {
        ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : DupliqueSociete");
        CodeSocieteCourante.clear();
        return;
    }
    SOCIETE.setText(NOMSOCIETE, NettoieChaine(nom, 2));
    SOCIETE.setText(SIRET, siret);
    SOCIETE.setText(societe::ETATFICHE, "E");
    // valide() is reached only once the changed row has been written.
    if (!ModifieSocieteVerifiee("DupliqueSociete") || !unite.valide())
        return;
    ExecuteWinDev("INFO,Duplication terminée !");
    RouvreSociete(code);
}

// Every path ends in the one write of IMAGE2: a refused picture rewrites the stored path, an
// accepted one replaces it, and without a choice the user decides whether the stored one stays, or
// none is kept if none was stored.
void ChangeLogo()
{
    const CurrentFolderGuard dossier;
    IniFile parametres(fichierParametres());
    std::string stocke = SupprimeCaractere(parametres.lit("COMPOSANTS", "IMAGE2"), ",");
    const std::string depart = stocke.empty() ? RepertoireSpecial(5) : std::string();
    ExecuteWinDev("EXECUTE(\"ChangerLogo\",\"" + depart + "\")");
    const std::string choisi = TexteLongWinDev.empty() ? TexteRetourWinDev : TexteLongWinDev;
    std::string valeur;
    std::string refus;
    if (!choisi.empty() && !VerifieImage(choisi, refus)) {
        // A picture that cannot be printed is not kept: the stored logo stays.
        ExecuteWinDev("ERREUR," + refus);
        valeur = stocke + kVirgules;
    } else if (!choisi.empty()) {
        // Stored absolute: the prints read it from other folders.
        valeur = nativePathText(choisi) + kVirgules;
    } else if (NettoieChaine(stocke, 3).empty()) {
        ExecuteWinDev("INFO,Aucune image choisie : les impressions restent sans logo.");
        valeur = kVirgules;
    } else {
        const std::string nomFichier = std::filesystem::path(nativePathText(stocke)).filename().string();
        ExecuteWinDev("OuiNon,Voulez-vous conserver l'image actuelle : « " + nomFichier + " » ?");
        // Only the answer 1 keeps the picture; any other writes the commas alone, which reads back
        // as no logo.
        valeur = ValeurRetourWinDev == 1 ? stocke + kVirgules : kVirgules;
    }
    parametres.ecrit("COMPOSANTS", "IMAGE2", valeur);
    ExecuteWinDev("Execute,Voirfen.CLIC");
}
