#pragma once

#include "services/tables/Enregistrement.h"

#include <functional>
#include <string>

// The contribution-rate windows of the two optimisation company screens:
// "OR_CHARSOC" (dossier window) and "CHARSOC0" (company window). Both edit a
// working copy of a CHARSOC row and the APEC entries (19 and 20) of the
// general block held in the calling window's company record, and store the
// rates as three identical rows of the open company, situation "E",
// categories "0", "1" and "2". Rates are fractions, shown with 5 decimals.

// What a rate window works on, owned by the calling window's run.
struct EtatTauxOptimisation {
    EtatTauxOptimisation(RecordBuffer& societe, std::function<void()> enregistreSociete);
    EtatTauxOptimisation(const EtatTauxOptimisation&) = delete;
    EtatTauxOptimisation& operator=(const EtatTauxOptimisation&) = delete;

    RecordBuffer& societe; // the calling window's working SOCIETE record
    std::function<void()> enregistreSociete; // saves that record and what goes with it
    RecordBuffer taux; // the working CHARSOC record
    std::string CleCommentaireTaux; // "CHARSOC0" + company + "0" + "00001000"
};

// "OR_CHARSOC" also shows the dossier director's contribution class for the
// funds "3" (CIPAV, "CLASSECIPAV") and "9" (CNBF, "CLASSECNBF").
struct EtatTauxDossierOptimisation : EtatTauxOptimisation {
    using EtatTauxOptimisation::EtatTauxOptimisation;
    RecordBuffer* dirigeant = nullptr; // the director's working CLISOC record, or none
    std::string caisse; // the dossier's contribution fund, "1" to "9"
};

// A new optimisation company's defaults in its working SOCIETE record: rate
// origin "O" (the standard rates), SARL, IRIS "2", change marker "E", the
// standard general rates (through the SOCIETE buffer, left holding the
// record) and the complementary funds "00099" and "01000".
void setOptimisationCompanyDefaults(RecordBuffer& societe);
// Reads the company `code` (8 characters) into the SOCIETE buffer and says whether it is there.
// When it is not, `societe` becomes a new company of that code with the defaults above (the
// buffer holds it too).
bool LitSocieteOptimisation(RecordBuffer& societe, const std::string& code);

// One row: the working record's category becomes `categorie` and the row
// "company + E + category" is changed, or added when missing. The row's
// change marker is "E".
void EcritLigneTauxOptimisation(RecordBuffer& taux, const std::string& categorie);

// Window "OR_CHARSOC". The load reads the row "0" of the open company when it
// has a majority manager, "1" otherwise (the defaults for a missing row or
// company) and folds the PRED provident rates into the PREI ones. The write
// stores rows "0", "1" and "2" in one unit of work, then, with the flag,
// saves the company. Tranche C is stored equal to tranche B.
void SaisieTauxDossierOptimisation(EtatTauxDossierOptimisation& etat);
void ChargeTauxDossierOptimisation(EtatTauxDossierOptimisation& etat);
void TauxDossierOptimisationDefaut(EtatTauxDossierOptimisation& etat);
void EnregistreTauxDossierOptimisation(EtatTauxDossierOptimisation& etat, bool enregistreSociete);
void ActualiseTauxDossierOptimisation(EtatTauxDossierOptimisation& etat);
void AfficheTauxDossierOptimisation(EtatTauxDossierOptimisation& etat);
void LitFenetreTauxDossierOptimisation(EtatTauxDossierOptimisation& etat);

// Window "CHARSOC0", the same over its own defaults; tranche C and the
// provident rates of tranche C are its own, and "NOT" opens the comment.
void SaisieTauxEntrepriseOptimisation(EtatTauxOptimisation& etat);
void ChargeTauxEntrepriseOptimisation(EtatTauxOptimisation& etat);
void TauxEntrepriseOptimisationDefaut(EtatTauxOptimisation& etat);
void EnregistreTauxEntrepriseOptimisation(EtatTauxOptimisation& etat, bool enregistreSociete);
void ActualiseTauxEntrepriseOptimisation(EtatTauxOptimisation& etat);
void AfficheTauxEntrepriseOptimisation(EtatTauxOptimisation& etat);
void LitFenetreTauxEntrepriseOptimisation(EtatTauxOptimisation& etat);
void CommentaireTauxEntreprise(EtatTauxOptimisation& etat);
