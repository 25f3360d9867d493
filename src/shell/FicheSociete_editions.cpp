// The company entry of the editions other than "IFC": two pages and the
// legal-form check.

#include "shell/FicheSociete.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "shell/ControlesFiches.h"
#include "shell/FicheSociete_p.h"
#include "studies/EntrepriseOptimisation.h"

#include <cmath>

namespace {

using namespace societe;

// Returns the field's text by value, so that a read can stand inside an expression; RecupereChamp
// itself fills an output argument.
std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// Rounds to the nearest whole number, halves away from zero: 1500.5 gives "1501".
std::string entier(double valeur)
{
    return std::to_string(std::llround(valeur));
}

// Page 2: object, capital, values and the agreement. True when the entry is
// over (saved), false to go back to page 1.
bool pageDeux(const std::string& mode)
{
    ExecuteWinDev("OUVRE,PE_SAIENTR2");
    PositionneFenetre();
    // OBJET is an array item numbered from 1, each element having its own field OBJ_1 to OBJ_5.
    for (int i = 1; i <= 5; ++i)
        AfficheChamp("OBJ_" + std::to_string(i), SOCIETE.text(OBJET, i));
    AfficheChamp("CAPITAL", entier(SOCIETE.real(CAPITAL)));
    AfficheChamp("CAPLIB", entier(SOCIETE.real(CAPLIB)));
    AfficheChamp("VALECO", ReelEnChaineCourte(0, 2, SOCIETE.real(VALECO)));
    // Form "01006" shows a company value in place of a capital, so VALPART is blanked and taken
    // out of selection. TF0 still reads it back like the other fields.
    if (NettoieChaine(SOCIETE.text(NUMFORME), 3) == "01006") {
        AfficheChamp("LIBCAPITAL", "Valeur de l'entreprise");
        AfficheChamp("VALPART", "");
        ExecuteWinDev("Ecran,Selection,-,VALPART");
    } else {
        AfficheChamp("LIBCAPITAL", "Montant du capital.....");
        AfficheChamp("VALPART", ReelEnChaineCourte(0, 2, SOCIETE.real(VALPART)));
    }
    RemplitListeConventions(SOCIETE.text(CODCCN));
    bool fini = false;
    // Only TF0 and ESC leave this loop; after other answers the page waits again.
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE/CR/CONTROLE");
        std::string reponse = ReponseWinDev;
        // The answer doesn't say which field it came from, hence the question to the window: the
        // agreement list is refilled only when CCN is the current field.
        if (reponse == "*P*") {
            ExecuteWinDev("Ecran,Courant");
            if (ChampCourantWinDev == "CCN")
                RemplitListeConventionsSaisie();
            continue;
        }
        if (reponse == "TF0") {
            SOCIETE.setReal(CAPITAL, ChaineEnReel(champ("CAPITAL")));
            SOCIETE.setReal(CAPLIB, ChaineEnReel(champ("CAPLIB")));
            SOCIETE.setReal(VALPART, ChaineEnReel(champ("VALPART")));
            SOCIETE.setReal(VALECO, ChaineEnReel(champ("VALECO")));
            for (int i = 1; i <= 5; ++i)
                SOCIETE.setText(OBJET, champ("OBJ_" + std::to_string(i)), i);
            // Must be set before MAJ_Fiche: ReporteConventionSalaries, run inside that write,
            // moves persons from ConventionMemorisee to the CODCCN found here.
            SOCIETE.setText(CODCCN, ConventionChoisie());
            const IssueMAJFiche issue = MAJ_Fiche(mode, ReporteConventionSalaries);
            // Stopping at the legal-form question counts as ESC: the loop ends with `fini` still
            // false, and the caller shows page 1 again.
            if (issue == IssueMAJFiche::Arretee)
                reponse = "ESC";
            else if (issue == IssueMAJFiche::Echouee)
                continue; // the page stays as typed, for the user to save again
            else
                fini = true;
        }
        if (reponse == "TF0" || reponse == "ESC")
            break;
    }
    ExecuteWinDev("FERME");
    return fini;
}

} // namespace

// Form "01002" passes at once. Otherwise the company's CLISOC records are searched for CATEGORIE
// "0", and the user is asked only when at least one is found.
bool ControleFormeJuridique()
{
    if (NettoieChaine(SOCIETE.text(NUMFORME), 3) == "01002")
        return true;
    // The search below overwrites the CLISOC buffer, so the record the caller had there is put
    // back afterwards.
    const std::vector<uint8_t> garde = CLISOC.save();
    std::vector<std::string> gerants;
    const std::string code = CompleteChaine(NettoieChaine(CodeSocieteCourante, 2), 8);
    // The key is padded to 8 for the search, but codes are compared once cleaned, so padding can't
    // end the loop early. The first record of another company stops it.
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == NettoieChaine(code, 2);
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == "0")
            gerants.push_back(NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3));
    CLISOC.restore(garde);
    if (gerants.empty())
        return true;
    ExecuteWinDev("OUINON, Une incohérence a été détecté : Il existe un gérant majoritaire alors que la forme "
                  "juridique de la société n'est pas SARL. Souhaitez-vous poursuivre ?");
    return ValeurRetourWinDev == 1;
}

void SaisieSocieteEditions(std::string& mode)
{
    // A missing company empties `mode`, which tells the caller that nothing was entered; a new one
    // starts from a blank buffer.
    if (mode != "NEW") {
        if (!LitSocieteCourante()) {
            mode.clear();
            return;
        }
    } else {
        SOCIETE.clear();
    }
    // Set on each path, so that the read-only state of a company opened earlier doesn't carry
    // over.
    if (mode == "NEW" || mode == "DLT")
        LectureSeule = false;
    else
        FixeLectureSeuleSociete();
    // The other entry gets its own mode variable, so the caller's `mode` comes back unchanged.
    if (CodeLogiciel == "CALVENTO" && mode != "DLT") {
        std::string modeOptimisation = "UPD";
        SaisieEntrepriseOptimisation(modeOptimisation);
        return;
    }

    ExecuteWinDev("OUVRE,PE_SAIENTR1");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    AfficheFicheSociete();
    // Taken before any typing, since page 2 overwrites CODCCN and the old code is needed to find
    // the persons to move.
    ConventionMemorisee = SOCIETE.text(CODCCN);

    // Deletion shows the card, asks once and never enters the input loop; `mode` stays "DLT" even
    // when the user declines.
    if (mode == "DLT") {
        if (DemandeConfirmation())
            SupprimeDonneesSociete();
        ExecuteWinDev("FERME");
        return;
    }
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE/CR/CONTROLE");
        const std::string reponse = ReponseWinDev;
        if (reponse == "ESC") {
            // Only an abandoned change empties the mode; "NEW" is returned as it came.
            if (mode == "UPD")
                mode.clear();
            break;
        }
        if (reponse == "APE") {
            // Goes into the buffer at once, without waiting for TF0, cut to four characters:
            // "6201Z" becomes "6201".
            SOCIETE.setText(societe::APE, Gauche(champ("APE"), 4));
            RemplitListeConventions(SOCIETE.text(CODCCN));
        } else if (reponse == "TF0") {
            // Checked on the typed text before RecupereFicheSociete, so that a refused name or
            // SIRET doesn't reach the buffer.
            if (const std::string refus = RefusFicheSociete(champ("NOMSOCIETE"), champ("SIRET")); !refus.empty()) {
                ExecuteWinDev("ERREUR," + refus);
                continue;
            }
            RecupereFicheSociete();
            // This variant has no page 2: the card is written from here, with no move of persons,
            // and only a failed write keeps the window open.
            if (ProgrammeZundra()) {
                if (MAJ_Fiche(mode) == IssueMAJFiche::Echouee)
                    continue;
                break;
            }
            // When page 2 is left without saving, the loop goes on with page 1, which stayed open
            // beneath it.
            if (pageDeux(mode))
                break;
        }
    }
    ExecuteWinDev("FERME");
}
