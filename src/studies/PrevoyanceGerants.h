#pragma once

#include "studies/Contrat85001.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The welfare window "PREVSOC0" of a company's majority managers. Opened for
// a majority manager, it lists the company's majority managers and edits the
// chosen one's provident contract (manager mode); opened for anyone else, it
// edits the company's collective guarantees, stored as the PREVSOC rows "0",
// "1" and "2" of the company, variant "E" (company mode).
//
// Person records are CLISOC records, as CLISOC.save() gives them.

// The company's guarantees the window shows: seven rates on tranches A, B
// and C (MALCVDS, MALMAR, MALENF, PRESTIN, RINV1, RINV2, RINV3, in that
// order) and four waiting periods (FRAMALH1, FRAMALSH1, FRAACCH1, FRAACCSH1).
struct GarantiesPrevoyance {
    std::array<std::array<float, 3>, 7> taux{};
    std::array<float, 4> franchises{};
};

// The guarantees of a company that has none stored.
GarantiesPrevoyance GarantiesPrevoyanceDefaut();

// What the window keeps from one use to the next: owned by the run that
// opens it (the person and company windows), so that the list position and
// the current manager survive between two openings.
struct EtatPrevoyanceGerants {
    std::vector<std::vector<uint8_t>> gerants; // at most 999, in key order
    std::vector<uint8_t> gerantCourant; // empty at start
    int32_t position = 0; // the line chosen in "TBL_GERANTMAJO", from 1; 0 before any choice
    bool modeGerant = false;
    Contrat85001 contrat;
    std::string personneContrat; // whose contract `contrat` holds (9); empty when none is loaded
    GarantiesPrevoyance garanties;
    // The company whose majority managers are listed: that of the working
    // company record of the optimisation company window, which sets it.
    std::string societeGerants;
};

inline constexpr size_t kMaxGerants = 999;

// Runs the window for person `personne`; "VAL" stores, "ESC" leaves without
// storing. The CLISOC and SOCIETE buffers are given back as they were.
void SaisiePrevoyanceGerants(EtatPrevoyanceGerants& etat, const std::vector<uint8_t>& personne);

// Loads for the current manager (empty at start: the company's guarantees)
// and stores again, without the window. The CLISOC and SOCIETE buffers are
// given back as they were.
void ActualisePrevoyanceGerants(EtatPrevoyanceGerants& etat);

// Loads the data for `personne`: the mode, the company's guarantees (row "0"
// when the company has a majority manager, "1" otherwise, the defaults when
// the row is missing; nothing is written), and in manager mode the managers
// list, the current manager (the one at the list position when there is one)
// and that manager's contract.
void ChargePrevoyanceGerants(EtatPrevoyanceGerants& etat, const std::vector<uint8_t>& personne);

// Manager mode: the contract, into the row of the person it was loaded for.
// Company mode: the guarantees into the rows "0", "1" and "2" of the
// company (added when missing), in one unit of work; only the fields the
// window shows change. Nothing for a company that SOCIETE lacks.
void EnregistrePrevoyanceGerants(EtatPrevoyanceGerants& etat);

// Shows the mode's data in the open window.
void AffichePrevoyanceGerants(const EtatPrevoyanceGerants& etat);

// Reads the window back: the manager chosen in the list and the contract
// fields, or the company's guarantees.
void LitPrevoyanceGerants(EtatPrevoyanceGerants& etat);

// Rebuilds the managers list; the first one becomes the current manager and
// the list position 1 (true), or the current manager is emptied (false).
bool PremierGerantMajoritaire(EtatPrevoyanceGerants& etat);
