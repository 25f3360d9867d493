/*
 * Moves a company between the server folder and the local tables, with the index table DOSENT as
 * arbiter: its POSTE field names the station that holds the company, and empty means free. Import
 * claims the row under lock, then copies the .CXT archive and loads it; export writes the archive,
 * copies it to the server, and only then empties POSTE and deletes the local rows. DOSENT is used
 * between BasculeServeur(true) and BasculeServeur(false), and the file copies run outside these
 * stretches. DOSENT, SOCIETE and CodeSocieteCourante are shared state, so rows are read again
 * before they are relied on.
 */
#include "exchange/DossiersServeur.h"

#include "exchange/EchangeDossier.h"
#include "platform/process/NativePath.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/WinDev.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/Siret.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr const char* kPasDeConnexion = "Erreur,La connexion avec le site central n'est pas établie";

std::string nettoie(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

// A file of the work folder.
std::string fichierTravail(const std::string& fichier)
{
    // The folder may be set with or without its final separator. An empty folder leaves the bare
    // file name, which is then a relative path.
    std::string dossier = RepertoireTravail;
    if (!dossier.empty() && dossier.back() != '\\' && dossier.back() != '/')
        dossier += '\\';
    return dossier + fichier;
}

// The code as the callers give it (blanks at the end of a short code are the
// key's padding); "" when paths may not be built from it.
std::string codeControle(const std::string& code)
{
    const std::string c = NettoieChaine(code, 2);
    if (CodeSocieteReseauValide(c))
        return c;
    // The user is told here, so callers only have to return 1 on an empty code.
    ExecuteWinDev("Info,Erreur : le numéro d'entreprise \"" + c + "\" n'est pas valide.");
    return {};
}

// Bloquee says nothing about whether the row exists. It must not be handled as Absente, which
// makes the export add a new row.
enum class Ligne { Absente,
                   Trouvee,
                   Bloquee };

// The index row of `code` read with its lock, so that no other station
// changes it until the tables are closed. A lock held elsewhere is waited for
// a few seconds.
Ligne litIndexBloque(const std::string& code)
{
    // 50 tries with pauses of 100 ms give about 5 seconds, plus the time of the reads themselves.
    for (int essai = 0; essai < 50; ++essai) {
        HLitRechercheBloque("DOSENT", "CODSOC", code);
        // The search can stop on a neighbouring key, so the row counts as found only when its key
        // equals the code.
        if (!HDejaBloque())
            return !HEnDehors() && DOSENT.keyText(1) == code ? Ligne::Trouvee : Ligne::Absente;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Ligne::Bloquee;
}

// Judges the row now in the DOSENT buffer, so a read must come first. A row held by this very
// station counts as not held elsewhere.
bool tenueAilleurs()
{
    const std::string poste = nettoie(DOSENT.text(dosent::POSTE));
    return !poste.empty() && poste != IdentPoste;
}

std::string entreprise(const std::string& nom, const std::string& siret)
{
    return "L'entreprise " + nom + " ayant le numéro de siret " + siret;
}

void indexOccupe()
{
    ExecuteWinDev("Erreur,Le dossier est en cours de mise à jour sur le serveur par un autre poste, réessayez dans un instant.");
}

void creeDossier(const std::string& dossier)
{
    // With the error code the call does not throw. A folder that already exists is no error, and a
    // failure is not reported here.
    std::error_code ec;
    std::filesystem::create_directories(nativePath(dossier), ec);
}

// SupprimeDonneesSociete on `code`, the open company left as it was.
void supprimeSociete(const std::string& code)
{
    const std::string garde = CodeSocieteCourante;
    // SupprimeDonneesSociete takes no argument, so the company to delete is passed through this
    // global.
    CodeSocieteCourante = code;
    SupprimeDonneesSociete();
    CodeSocieteCourante = garde;
}

// Gives the index row of `code` back to `poste` when this station still holds it.
void rendIndex(const std::string& code, const std::string& poste)
{
    BasculeServeur(true);
    // The lock was released during the copy and import, so the holder is checked again before it
    // is overwritten.
    if (litIndexBloque(code) == Ligne::Trouvee && nettoie(DOSENT.text(dosent::POSTE)) == IdentPoste) {
        DOSENT.setText(dosent::POSTE, poste);
        HModifie("DOSENT");
    }
    BasculeServeur(false);
}

} // namespace

int32_t ImporteDossierServeur(const std::string& codeDonne)
{
    int32_t resultat = LitConfigReseau() ? 0 : 1;
    // Outside network mode 1 nothing is imported, and the result is 0 as long as the settings
    // could be read.
    if (ModeReseau != 1 || resultat != 0)
        return resultat;
    if (!TesteDossierReseau(false)) {
        ExecuteWinDev(kPasDeConnexion);
        return 1;
    }
    const std::string code = codeControle(codeDonne);
    if (code.empty())
        return 1;
    const std::string fichier = code + ".CXT";
    // Archives are spread over subfolders named by the first two characters: code "AB123" is
    // looked up as "AB\AB123.CXT". RepertoireServeur is joined as it stands, so it has to end with
    // its own separator.
    const std::string dossierServeur = RepertoireServeur + Gauche(code, 2) + "\\";
    creeDossier(RepertoireTravail);

    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    bool lectureSeule = false;
    int16_t archive = 0;
    bool pris = false; // the index row now names this station
    std::string posteAvant; // what it named before
    std::string nom, siret;
    const Ligne ligne = litIndexBloque(code);
    if (ligne == Ligne::Bloquee) {
        indexOccupe();
        resultat = 1;
    } else if (ligne == Ligne::Trouvee) {
        nom = nettoie(DOSENT.text(dosent::NOMSOCIETE));
        siret = nettoie(DOSENT.text(dosent::SIRET));
        if (tenueAilleurs()) {
            ExecuteWinDev("ouinon," + entreprise(nom, siret) + " a été importé sur une autre machine, "
                          + "voulez-vous l'importer sur votre machine en lecture seule ?");
            if (ValeurRetourWinDev == 1)
                lectureSeule = true;
            else
                resultat = 1;
        }
        // Reached only if the first question was not refused. A company both held elsewhere and
        // archived therefore raises two questions, and a no to either ends with 1.
        if (resultat == 0 && DOSENT.integer(dosent::ARCHIVE) == 1) {
            ExecuteWinDev("ouinon," + entreprise(nom, siret) + " est une archive, "
                          + "voulez-vous l'importer sur votre machine en lecture seule ?");
            if (ValeurRetourWinDev == 1) {
                lectureSeule = true;
                archive = 1;
            } else {
                resultat = 1;
            }
        }
        // Taken while the row is locked: two stations cannot both take it.
        if (resultat == 0 && !lectureSeule) {
            // At this point the holder is either nobody or this station, since a row held
            // elsewhere has led to read-only or a refusal. Restoring it after a failure thus keeps
            // a company this station already held.
            posteAvant = nettoie(DOSENT.text(dosent::POSTE));
            DOSENT.setText(dosent::POSTE, IdentPoste);
            HModifie("DOSENT");
            if (hfLastWriteStatus() == HFWriteStatus::Done)
                pris = true;
            else
                resultat = 99;
        }
    } else {
        resultat = 3; // a company the index does not know is not taken
    }
    // From here POSTE, no longer the row lock, keeps other stations from taking the company during
    // the copy.
    BasculeServeur(false);
    if (resultat != 0) {
        VideRepertoire(fichierTravail("*.?xt"));
        return resultat;
    }

    const std::string copie = fichierTravail(fichier);
    if (FichierExiste(dossierServeur + fichier))
        resultat = CopieFichier(dossierServeur + fichier, copie, false);
    else
        resultat = 3;
    if (resultat == 0 && !FichierExiste(copie))
        resultat = 2;
    if (resultat == 0 && !ImporteSociete(2, copie))
        resultat = 4;

    if (resultat != 0) {
        SOCIETE.clear();
    } else {
        // Loads the imported row into the shared buffer, because the fields set below are written
        // back to it with HModifie.
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (HEnDehors() || SOCIETE.keyText(1) != code) {
            SOCIETE.clear();
            resultat = 4;
        }
    }
    // A failed import must not leave the company held by a station that did not receive it.
    // Read-only imports never set pris, so their index row is untouched.
    if (pris && resultat != 0)
        rendIndex(code, posteAvant);

    LectureSeule = false;
    if (lectureSeule) {
        SOCIETE.setText(societe::LECTSEULE, "O");
        // In read-only mode the name and SIRET come from the index row, replacing those brought by
        // the archive.
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        SOCIETE.setText(societe::SIRET, siret);
        SOCIETE.setInteger(societe::ARCHIVE, archive);
        if (CodeSocieteVerifie(code))
            HModifie("SOCIETE");
        else
            ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : ImporteDossierServeur (1)");
    } else {
        SOCIETE.setText(societe::LECTSEULE, "N");
        SOCIETE.setInteger(societe::ARCHIVE, archive);
        if (CodeSocieteVerifie(code))
            HModifie("SOCIETE");
        else
            ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : ImporteDossierServeur (2)");
    }
    // The flag stays false while the SOCIETE row is written and takes its final value only
    // afterwards.
    LectureSeule = lectureSeule;
    VideRepertoire(fichierTravail("*.?xt"));
    return resultat;
}

int32_t ExporteDossierServeur(const std::string& codeDonne)
{
    // A read-only copy never claimed the index row, so it may not replace the server's archive.
    // The result is 0 although nothing was exported.
    if (LectureSeule) {
        MessageInformation("Impossible d'exporter une entreprise en lecture seule.");
        return 0;
    }
    int32_t resultat = LitConfigReseau() ? 0 : 1;
    if (ModeReseau != 1)
        return resultat;
    if (!TesteDossierReseau(false)) {
        ExecuteWinDev(kPasDeConnexion);
        return 1;
    }
    const std::string code = codeControle(codeDonne.empty() ? CodeSocieteCourante : codeDonne);
    if (code.empty())
        return 1;

    HLitRecherche("SOCIETE", "CODSOC", code);
    // For a company missing locally, name and SIRET stay empty, which also skips the SIRET search
    // below; the result becomes 2 later.
    const bool locale = !HEnDehors() && SOCIETE.keyText(1) == code;
    const std::string nom = locale ? nettoie(SOCIETE.text(societe::NOMSOCIETE)) : std::string();
    const std::string siret = locale ? nettoie(SOCIETE.text(societe::SIRET)) : std::string();
    const std::string fichier = code + ".CXT";
    const std::string dossierServeur = RepertoireServeur + Gauche(code, 2) + "\\";
    creeDossier(RepertoireServeur + Gauche(code, 2));
    creeDossier(RepertoireTravail);

    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    const std::string obsolete = "INFO," + entreprise(nom, siret) + " a été importé sur une autre machine, "
        + "cette version est obsolète, vous devez la supprimer";
    // An early look without the lock, which spares building an archive for nothing. The check that
    // counts is repeated under lock after the copy.
    HLitRecherche("DOSENT", "CODSOC", code);
    if (!HEnDehors() && DOSENT.keyText(1) == code && tenueAilleurs()) {
        ExecuteWinDev(obsolete);
        BasculeServeur(false);
        return 0;
    }
    // The same company (same SIRET) on the server under another code of the
    // adviser: its rows would have to take that code in every table at once,
    // which cannot be done safely here; the local version stays.
    if (!siret.empty()) {
        const std::string conseiller = NettoieChaine(NumeroUtilisateur, 2);
        // Starts at the adviser's number alone and walks forward in key order, so it relies on the
        // rows of one adviser following each other.
        for (HLitRecherche("DOSENT", "CODSOC", conseiller);
             !HEnDehors() && NettoieChaine(DOSENT.text(dosent::NUMCOMMER), 2) == conseiller; HLitSuivant("DOSENT", "CODSOC")) {
            if (DOSENT.keyText(1) == code || !MemeSiret(DOSENT.text(dosent::SIRET), siret))
                continue;
            if (nettoie(DOSENT.text(dosent::POSTE)).empty()) {
                ExecuteWinDev("INFO," + entreprise(nom, siret) + " existe déjà sur le serveur sous le numéro "
                              + nettoie(DOSENT.keyText(1)) + ", la version locale n'a pas été exportée. "
                              + "Reprenez l'entreprise depuis le serveur pour y reporter vos modifications.");
                resultat = 1;
            }
            break;
        }
    }
    BasculeServeur(false);

    std::vector<uint8_t> societe;
    const std::string copie = fichierTravail(fichier);
    if (resultat == 0) {
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (!HEnDehors() && SOCIETE.keyText(1) == code) {
            // ExporteSociete works with the shared SOCIETE buffer. This snapshot lets the index be
            // filled later from the row as it was exported.
            societe = SOCIETE.save();
            std::string sortie;
            ExporteSociete(2, "", sortie);
            // ExporteSociete returns nothing, so the presence of the file tells whether it
            // succeeded.
            if (!FichierExiste(copie))
                resultat = 2;
        } else {
            resultat = 2;
        }
    }
    if (resultat == 0)
        resultat = FichierExiste(copie) ? CopieFichier(copie, dossierServeur + fichier, false) : 3;

    // The index is updated after the copy, so a station that sees the company free also finds the
    // new archive in place.
    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    if (resultat == 0) {
        const Ligne ligne = litIndexBloque(code);
        if (ligne == Ligne::Bloquee) {
            indexOccupe();
            resultat = 1;
        } else if (ligne == Ligne::Trouvee && tenueAilleurs()) {
            // Taken by another station meanwhile.
            ExecuteWinDev(obsolete);
            resultat = 1;
        } else {
            SOCIETE.restore(societe);
            // A company exported for the first time has no index row, so its identifying fields
            // are set before the row is added. An existing row keeps them and gets only name,
            // SIRET and holder refreshed.
            if (ligne == Ligne::Absente) {
                DOSENT.clear();
                DOSENT.setText(dosent::NUMCOMMER, SOCIETE.text(societe::NUMCOMMER));
                DOSENT.setText(dosent::NUMSOC, SOCIETE.text(societe::NUMSOC));
                DOSENT.setText(dosent::ETATDOS, "N");
            }
            DOSENT.setText(dosent::NOMSOCIETE, SOCIETE.text(societe::NOMSOCIETE));
            DOSENT.setText(dosent::SIRET, SOCIETE.text(societe::SIRET));
            // Emptying the holder frees the company for the next station.
            DOSENT.setText(dosent::POSTE, "");
            if (ligne == Ligne::Absente)
                HAjoute("DOSENT");
            else
                HModifie("DOSENT");
            if (hfLastWriteStatus() != HFWriteStatus::Done)
                resultat = 99;
        }
    }
    BasculeServeur(false);

    // The local rows go only once both the archive and the index row are written; after any
    // failure the local copy remains.
    if (resultat == 0) {
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (!HEnDehors() && SOCIETE.keyText(1) == code)
            supprimeSociete(code);
    }
    VideRepertoire(fichierTravail("*.?xt"));
    // The callers do not look at the result: the user is told here.
    if (resultat != 0 && resultat != 1)
        ExecuteWinDev("Info,Erreur : " + std::to_string(resultat));
    return resultat;
}
