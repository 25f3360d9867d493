#pragma once

#include <string>

class ReglesConventionIFC;

// The IFC rules of the collective agreements: loading an agreement's rule
// rows with the legal ones ("00000") into ReglesIFC, the rule editor, the
// next free code, the name check and the deletion.
//
// CCN and IFC each sit over a standard file and the user's file ("CCN_U",
// "IFC_U"). User agreements have codes "10000" to "19999", standard ones
// begin with "0"; while CorrigeIFC is on the standard files are edited
// directly. Every routine here leaves both tables on their standard files.

// Loads agreement `code` (5) and the legal rows into ReglesIFC, sorted on
// code, qualification, departure kind, first age and first seniority; sets
// LibelleConventionChargee and AnciennetesEtendues (the rows that use the
// category-seniority band take it as their seniority band). Reads nothing
// when `code` is ConventionChargee (an empty code is always read). Leaves
// the study year's ceiling in the PLAFSECU buffer and the agreement's row
// (cleared when missing) in CCN.
void ChargeConventionIFC(const std::string& code);
// Agreement `code` read as ChargeConventionIFC loads it, as a value: nothing
// loaded (ReglesIFC, the names of the loaded agreement and the CCN and IFC
// buffers stay as they are).
ReglesConventionIFC LitReglesConventionIFC(const std::string& code);

// The code of a new agreement: CodeConventionUtilisateurLibre, or with
// CorrigeIFC the next free code after the last one of CCN. Empty, after
// "ERREUR,Impossible de créer la fiche client.", when none is left. With
// CorrigeIFC off, leaves CCN on its standard file.
void NouveauCodeConvention(std::string& code);

// True when an agreement of CCN bears `nom` (blanks around ignored).
bool ConventionExiste(const std::string& nom);

// Deletes agreement `code` from both agreement files and its rules from
// both rule files, in one unit of work, after the user confirms. A standard
// agreement only while CorrigeIFC is on, "00000" never: a refusal is shown.
void SupprimeConventionIFC(const std::string& code);

// The rule editor, window "IFCSAI_IFC" (edition "IFC") or "IFCSAI". `mode`
// "NEW" creates an agreement, any other mode edits `code`, loaded by the
// caller. "TF0" saves, "DUP" saves under a new code (the name gets "#" until
// it is free), "ESC" leaves without saving. A save runs in one unit of work.
// The table shows the stored rows of the qualification and kind chosen, each
// value as stored; a cell that cannot be kept as typed (not a number, out of
// its column's range, a fraction in a whole-number column) is refused with
// its line and column before anything else, the table staying as typed.
// Shows the agreement's name in the calling window's field "EnCours".
// A standard agreement's rules saved into a user copy are offered to the open
// company (ProposeCopieConvention).
// ConventionChargee is emptied on the way out, so the next load reads the
// stored rules again.
void SaisieConventionIFC(const std::string& mode, std::string code);

// Says where the rules of standard agreement `origine` went: its user copy
// `copie` named `nom`. When the open company has `origine`, one question
// offers the copy to the company and to its persons who have `origine` or no
// agreement; a yes writes them in one unit of work. Otherwise the message
// says that the copy must be chosen on the cards.
void ProposeCopieConvention(const std::string& origine, const std::string& copie, const std::string& nom);
