#pragma once

#include "payroll/TauxOptimisation.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/tables/Enregistrement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The dossier window "OR_Dossier" of the remuneration optimisation: one
// dossier is one company, its director (the first associate of the company),
// the dossier parameters (the PRODUITS row "ORPARGEN" + company + director)
// and the company's contribution rates (window "OR_CHARSOC").

// Positions in the parameter area (the first raw-data field of the PRODUITS
// record). Layout fixed: the optimisation studies read these rows.
namespace parametresdossier {
inline constexpr size_t CREE = 0; // byte: 1 once written
inline constexpr size_t NBPARTS = 1; // single: tax shares
inline constexpr size_t RNIEXISTANT = 5; // single: existing taxable income
inline constexpr size_t STATUTACTUEL = 9; // text of 1: "1" to "3"
inline constexpr size_t CAISSECOTISATION = 11; // text of 1: "1" to "9"
inline constexpr size_t TXASSUJETISSEMENTTS = 13; // single: payroll-tax proportion
inline constexpr size_t ASSIETTECPAM = 149; // single: health-insurance base share, fraction of 1
inline constexpr size_t ISTAUXREDUIT = 155; // single: 0, or 100 000 000 for the reduced corporate tax
inline constexpr size_t TAUXURSSAFDENTISTE = 159; // single: dentists' URSSAF rate
inline constexpr size_t TAUXDEPASSEMENTHONORAIRE = 163; // single: fee-overrun rate, fraction of 1
} // namespace parametresdossier

// The first 200 bytes of the dossier's PRODUITS row, held in a PRODUITS
// record whose other bytes stay zero.
struct ParametresDossier {
    static constexpr size_t kTaille = 200;
    ParametresDossier();
    ParametresDossier(const ParametresDossier&) = delete;
    ParametresDossier& operator=(const ParametresDossier&) = delete;

    RecordBuffer ligne;
    std::string etat = "NEW"; // "UPD": the row exists

    void efface();
    // The first 200 bytes of the PRODUITS buffer.
    void prendLigneLue();
    float reel(size_t position) const;
    void fixeReel(size_t position, float valeur);
    std::string texte(size_t position) const;
    void fixeTexte(size_t position, std::string_view valeur);
};

// The director: a CLISOC record, "NEW" until the person exists.
struct DirigeantDossier {
    DirigeantDossier();
    DirigeantDossier(const DirigeantDossier&) = delete;
    DirigeantDossier& operator=(const DirigeantDossier&) = delete;

    RecordBuffer personne;
    std::string etat = "NEW";
};

// The window's run.
struct EtatDossierOptimisation {
    EtatDossierOptimisation();
    EtatDossierOptimisation(const EtatDossierOptimisation&) = delete;
    EtatDossierOptimisation& operator=(const EtatDossierOptimisation&) = delete;

    uint8_t ModeDossierOptimisation = 0; // 0 new dossier, 1 existing, 2 deletion asked
    RecordBuffer SocieteDossierOptimisation; // working copy of the SOCIETE record
    DirigeantDossier DirigeantDossierOptimisation;
    ParametresDossier ParametresDossierOptimisation;
    EtatTauxDossierOptimisation TauxDossierOptimisation; // the rate window; its flag saves the dossier
};

// The window. `mode` "NEW": a new dossier under the next company code; "DLT":
// asks, then deletes the open dossier; any other value: changes it. On return
// `mode` is "VAL" when the user saved with "VAL". Leaving a new dossier never
// saved empties the open company code.
void SaisieDossierOptimisation(std::string& mode);

// The open company (a new one gets the defaults), its rates, its director
// and the dossier parameters.
void ChargeDossierOptimisation(EtatDossierOptimisation& etat);
void AfficheDossierOptimisation(EtatDossierOptimisation& etat);
// "TOTEFF" is the salaried staff at the date shown (PersonnelALaDate), kept
// as typed (FixeEffectifSalarie). The refusal when it is below the staff of
// the categories (the count then left as it was, the other fields read); ""
// otherwise.
std::string LitFenetreDossierOptimisation(EtatDossierOptimisation& etat);
// The company, its employees' retirement rates, its rate rows, the director
// and the parameter row, in one unit of work. A failed write is said
// (Echec): nothing landed, and the window may save again.
IssueEnregistrement EnregistreDossierOptimisation(EtatDossierOptimisation& etat);
// Every row of the open company and of its persons, the company last; the
// open company and person codes are emptied. Nothing when the company record
// is not found.
void SupprimeDossierOptimisation(EtatDossierOptimisation& etat);
// A new company's defaults.
void InitSocieteDossierOptimisation(EtatDossierOptimisation& etat);
