#pragma once

#include "ifc/DonneesMedailles.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PersonnelALaDate;

// The long-service medal valuation of the open company: for each person, the
// medals that fall between the seniority reached today and the departure,
// each valued as its gratuity plus employer charges, times the seniority
// prorata, the turnover and survival probabilities and the discount factor
// up to the age at which it falls (ifc/FacteursIFC.h). Rows in
// MedaillesSalaries, parameters in TableMedailles (ifc/DonneesMedailles.h).

// Empties the rows (NbSalariesMedailles back to 0) and TableMedailles.
void VideMedailles();

// Loads TableMedailles from the open company's SOCIETE row, read again into
// the buffer. The table and the rows are emptied first; without the open
// company's row the table stays empty and the buffer is cleared.
void CopieParametresMedailles();
// The parameters CopieParametresMedailles loads, as a value: the open
// company's row read again into the SOCIETE buffer (cleared without it, the
// parameters then empty); TableMedailles and the rows are left alone.
std::array<ParametreMedaille, kMedailles + 1> ParametresMedaillesSociete();

// Writes TableMedailles into the open company's SOCIETE row, read again
// (marker "E"). A medal with an amount that rounds to 0 is stored in months,
// else as the amount. A row that is not the open company's is not written:
// the user is told and the company closed. True when written.
bool EnregistreParametresMedailles();

// Values the person prepared by ChargeSalarieIFC (in the CLISOC buffer, given
// back as it was) and, when a medal falls before the departure, appends its
// row: `nombre` + 1 becomes the row written and the new count. The charges
// come from the person's statements on the rates of its own category.
void CalculeMedaillesSalarie(int32_t& nombre);

// What a medal valuation of the open company gives.
struct ResultatMedailles {
    // False when a write failed: the run's writes are rolled back (the
    // engine has said why) and it gives no row.
    bool reussi = false;
    // The rows of the persons with a medal, executives first, then
    // article-36 staff, then non-executives, each in walk order.
    std::vector<R_SALMed> lignes;
    // An amount or a total past what the figures hold: no row given, and the
    // error naming the person (ErreurMontantIFC), for the caller to say.
    std::string erreurHorsLimite;
};

// Values every person of categories "1" to "3" of the open company (directors
// of category "1" left out) on the medal parameters `parametres`. Like the
// IFC run (ValoriseIFC), the run reads the persons into plain values once,
// prepares them and writes what the preparation completed in its one unit
// of work; the person buffers are left as the caller left them.
// The staff at the working date is `personnel`, counted once by the caller's
// run, or counted by the valuation.
ResultatMedailles ValoriseMedailles(const std::array<ParametreMedaille, kMedailles + 1>& parametres,
                                    const PersonnelALaDate& personnel);
ResultatMedailles ValoriseMedailles(const std::array<ParametreMedaille, kMedailles + 1>& parametres);

// The parameters loaded (CopieParametresMedailles), ValoriseMedailles, its
// rows into rows 1 to NbSalariesMedailles sorted by name (none after a
// failed write); an amount past what the figures hold said in one "ERREUR,"
// message and marked on the rows. With `erreurDite` (a window valuing again
// at each answer), an error is said only when it is not the one said last,
// which it then holds (empty after a valuation that gave its figures).
void CalculeMedaillesSalaries(std::string* erreurDite = nullptr);

// Sorts rows 1 to NbSalariesMedailles by Nom (Windows-1252 character codes),
// equal names keeping their order.
void TrieMedailles();
// The same order of `lignes`: ordre[k] is the row (from 1) that comes k + 1st.
std::vector<int32_t> OrdreMedailles(std::span<const R_SALMed> lignes);
