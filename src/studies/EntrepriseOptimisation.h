#pragma once

#include "payroll/TauxOptimisation.h"
#include "services/tables/Enregistrement.h"
#include "studies/PrevoyanceGerants.h"

#include <cstdint>
#include <string>
#include <vector>

// The company window "pe_saientr0" of the remuneration optimisation: the
// company's identity and legal form (EURL, SARL, SA or SAS; any other form
// becomes a SARL), the list of its associates and managers ("LSTSAL"), and
// the way to the person window, the rate window "CHARSOC0" and the managers'
// welfare window.

// Legal-form codes (ANNEXE rubrics of list "01").
inline constexpr const char* kFormeEURL = "01001";
inline constexpr const char* kFormeSARL = "01002";
inline constexpr const char* kFormeSA = "01003";
inline constexpr const char* kFormeSAS = "01008";

inline constexpr size_t kMaxAssocies = 999;

// The window's run: what it and the windows it opens work on.
struct EtatEntrepriseOptimisation {
    EtatEntrepriseOptimisation();
    EtatEntrepriseOptimisation(const EtatEntrepriseOptimisation&) = delete;
    EtatEntrepriseOptimisation& operator=(const EtatEntrepriseOptimisation&) = delete;

    RecordBuffer SocieteEntrepriseOptimisation; // working copy of the SOCIETE record
    bool EntrepriseOptimisationExistante = false; // written at least once
    std::vector<std::vector<uint8_t>> AssociesOptimisation; // CLISOC records of the list, in its order
    std::vector<std::string> FormesJuridiquesOptimisation; // labels of the accepted forms
    EtatTauxOptimisation TauxEntrepriseOptimisation; // the rate window's state; its flag saves the company
    EtatPrevoyanceGerants prevoyance; // the welfare window's state, kept while the window is open
};

// The window. Mode "NEW": a company the shell has just numbered (the open
// company code is already the new one); any other mode: the open company.
// Leaving a company that was never written empties the open company code.
void SaisieEntrepriseOptimisation(std::string& mode);

// The open company into the working record (a new one gets the defaults),
// its rates, and the accepted legal forms.
void ChargeEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
// A new company's defaults: rate origin "O", SARL, IRIS "2", the default
// general rates.
void InitSocieteEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
// The company's persons that PersonneRetenue keeps, at most 999.
void ListeAssociesOptimisation(EtatEntrepriseOptimisation& etat);
// False for a person marked "N"; otherwise true when the share (to 1/10 000)
// or a current-account amount (to the unit) is positive.
bool PersonneRetenue(const RecordBuffer& personne);
void AfficheEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
// "TOTEFF_1" is the salaried staff at the date shown (PersonnelALaDate),
// kept as typed (FixeEffectifSalarie). The refusal when it is not a whole
// number from 0 to 32767 or is below the staff of the categories: the count
// is then left as it was, the other fields are read; "" otherwise.
std::string LitFenetreEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
// The ANNEXE label of a legal-form code, "inconnue" when there is none.
void LibelleFormeJuridique(const std::string& code, std::string& libelle);
// Sum of the shares of every person of the company, in single precision.
float SommePartsAssocies(const EtatEntrepriseOptimisation& etat);
// The questions of "VAL" (a majority manager outside a SARL or EURL, shares
// that do not add up to 100 %); false when the user answers no.
bool ControleEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
// The company, its employees' retirement rates, its rate rows and its
// welfare rows, in one unit of work. False when a write failed (said in a
// box): nothing landed, and the window may save again.
bool EnregistreEntrepriseOptimisation(EtatEntrepriseOptimisation& etat);
