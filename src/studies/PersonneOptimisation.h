#pragma once

#include "services/dossier/EnregistrementFiche.h"
#include "services/tables/Enregistrement.h"

#include <array>
#include <string>

struct EtatEntrepriseOptimisation;

// The person window "hommes" of the optimisation company window: identity,
// category and associate status, share of the capital, pay, dividends and
// current accounts of an associate, manager or employee, and the
// self-employed regime of a majority manager. A person saved without a career
// gets a default one (one period to the planned retirement, one salary row a
// year, one profession row) so that the retirement calculators can run.

// A self-employed regime: its label in "CMB_REGIME" and its profession code.
struct RegimeNonSalarie {
    const char* libelle;
    const char* profession;
};

// The regimes "1" to "9", in code order (index = code - 1).
inline constexpr std::array<RegimeNonSalarie, 9> RegimesNonSalaries{{
    {"1 - Commerçant", "08000"},
    {"2 - Artisan", "07000"},
    {"3 - C.I.P.A.V", "09006"},
    {"4 - C.A.V.E.C", "09023"},
    {"5 - C.A.R.P.I.M.K.O (Auxiliaire Med.)", "10001"},
    {"6 - C.A.R.D.C.D.S.F (Dentiste)", "10003"},
    {"7 - C.A.R.M.F (Médecin)", "10006"},
    {"8 - C.A.R.M.F (Médecin conventionné)", "10006"},
    {"9 - C.N.B.F (Avocat)", "09009"},
}};

// The profession of a regime code; a code other than "1" to "9" (empty,
// "0", a letter, a record not written by the window) counts as "1".
const char* ProfessionRegime(const std::string& regime);

// The window's run, inside the company window's.
struct EtatPersonneOptimisation {
    explicit EtatPersonneOptimisation(EtatEntrepriseOptimisation& entreprise);
    EtatPersonneOptimisation(const EtatPersonneOptimisation&) = delete;
    EtatPersonneOptimisation& operator=(const EtatPersonneOptimisation&) = delete;

    EtatEntrepriseOptimisation& entreprise; // legal form, capital, value, welfare state
    RecordBuffer PersonneOptimisation; // the CLISOC record being edited
    RecordBuffer PersonneOptimisationInitiale; // as loaded: tells a change of regime or category
};

// The window. Mode "AJO" adds a person, "SUP" deletes the person of `cle`
// (CODSOCCLI: company code + person code), any other mode changes it. "VAL"
// saves and closes, "ESC" closes; "SPM", "SRC" and "ETC" save first (when the
// user agrees) and open the managers' welfare window, the retirement
// entitlements and the payslip simulation.
void SaisiePersonneOptimisation(EtatEntrepriseOptimisation& entreprise, const std::string& mode,
                                const std::string& cle);

// The person of `cle` (an empty record when there is none), its current
// accounts summed into their first amount; also taken as the initial copy.
void ChargePersonneOptimisation(EtatPersonneOptimisation& etat, const std::string& cle);
// A new person of the open company with the next person code, retained and
// associate.
void NouvellePersonneOptimisation(EtatPersonneOptimisation& etat);
void AffichePersonneOptimisation(const EtatPersonneOptimisation& etat);
void LitFenetrePersonneOptimisation(EtatPersonneOptimisation& etat);
// The mandatory fields and the minimum age at entry; the first failure is
// shown and the result is false.
bool ControlePersonneOptimisation(const EtatPersonneOptimisation& etat);
// For a person with a career whose regime or category changed: asks whether
// the career should be checked; true when no check is wanted.
bool ConfirmeChangementCaisse(const EtatPersonneOptimisation& etat);
// False for a majority manager in a company that is neither a SARL nor an
// EURL.
bool GerantMajoritaireAdmis(const EtatPersonneOptimisation& etat);
// Reads the window, writes the person and, when it has none, its default
// career, in one unit of work. A failed write is said (Echec): nothing
// landed, and the window may save again.
IssueEnregistrement EnregistrePersonneOptimisation(EtatPersonneOptimisation& etat);
// Asks to save before going on; on yes saves, reloads and returns true.
bool EnregistrePourContinuer(EtatPersonneOptimisation& etat);
// True when the person of `cle` (CODCLISOC: person code + company code) has a
// career period.
bool CarriereExiste(const std::string& cle);
// The default career of a person (a CLISOC record) that has none: one
// running period from the entry date to the planned retirement, one salary
// row a year at the yearly pay, one profession row.
void CreeCarriereParDefaut(const RecordBuffer& personne);
// Deletes the person of `cle` (CODSOCCLI) with every row it owns; the
// company's headcounts follow, in the stored company and in the company
// window's working record.
void SupprimePersonneOptimisation(EtatPersonneOptimisation& etat, const std::string& cle);
