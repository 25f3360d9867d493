#pragma once

#include <array>
#include <string>
#include <vector>

// Collective agreements: the user's agreements merged into the standard file
// at start-up, and the agreement list "CCN" of the company and employee
// windows.
//
// The logical table CCN sits over two files: the standard file "CCN" and the
// user's file "CCN_U". Codes from 10000 on (compared as numbers) are the
// user's; new user agreements take codes 10000 to 19999.

// "0" while the list "CCN" shows the agreements of the company's activity
// (line 1 being "AUTRES CONVENTIONS STANDARDS"), "1" while it shows them all.
extern std::string ModeListeConventions;

// True for a code of the user's agreements: digits (blanks around allowed)
// worth 10000 or more. The rule of every window, load, export and import.
bool EstConventionUtilisateur(const std::string& code);

// The standard agreement that user agreement `code` was copied from, as its
// row records it; "" for a standard code, an unknown one, or a copy whose
// row records none (written before the record kept it).
std::string OrigineConvention(const std::string& code);
// Agreement `code` is `standard` or a user copy of it: one whose row
// records it, or, recording none (written before rows kept it), one of its
// name.
bool ConventionOuCopie(const std::string& code, const std::string& standard);

// The user code a new user agreement takes: the one after the highest user
// code of either agreement file or that a company (SOCIETE) or a person
// (CLISOC) names ("10000" when there is none), so that a deleted agreement's
// code is not given again while a later one is free; past "19999", the
// lowest code no file holds and nobody names. Empty when all are taken.
// Leaves CCN on its standard file, the SOCIETE and CLISOC buffers as they
// were.
std::string CodeConventionUtilisateurLibre();

// Who names agreement `code`: the companies whose agreement it is and the
// persons other than directors who carry it, by name ("MENUISERIE DES
// CANUTS", "Julien FAURE"), in the tables' order. The SOCIETE and CLISOC
// buffers are given back.
struct UtilisateursConvention {
    std::vector<std::string> societes;
    std::vector<std::string> salaries;
};
UtilisateursConvention LitUtilisateursConvention(const std::string& code);

// The legal severance indemnity, which a retirement by the employer takes,
// is due from this many months of uninterrupted seniority (Code du travail
// L1234-9, since 2017). Its rows, those of kinds "1" (retirement by the
// employer) and "3" (dismissal basis) of the legal minimum "00000", count
// seniority in whole years: their first rows start at 0.
constexpr int kMoisAncienneteIndemniteLegale = 8;
bool RegleIndemniteLegale(const std::string& code, const std::string& typeDepart);

// Whether the rules of agreement `code` grant months to qualification
// `qualification` ("1" to "5"): one of its rule rows of that qualification,
// for a retirement by the employer, a voluntary departure or a dismissal
// ("1" to "3"), gives fixed months or months per year. A person whose
// qualification they grant none is valued by the legal minimum alone. An
// empty code or another qualification: false; the legal minimum ("00000")
// answers for its own rows.
// Reads the rows from the user's rule file for a user code, else from the
// standard one; the IFC buffer is given back and the table left on its
// standard file.
bool ConventionAccordeMois(const std::string& code, const std::string& qualification);
// The same for the five qualifications in one read: [q] for qualification
// q, [0] false.
std::array<bool, 6> QualificationsAvecMois(const std::string& code);

// Start-up merge: deletes the user's agreements from the standard file, then,
// unless CorrigeIFC, copies every row of "CCN_U" into it through the transfer
// file "CCN.EXT" of the work folder, each marked "E". One unit of work: when
// the transfer file cannot be written or read whole, or a write fails, the
// standard file keeps the agreements it held, and a box says why (naming
// the folder and, for want of room, what to do).
void ChargeConventions();

// Fills the list "CCN" of the current window with the agreements linked to
// the open company's activity code (SOCIETE field 20), or with every agreement
// when the given one is not among them, and selects the given agreement.
void RemplitListeConventions(const std::string& CodeConvention);

// The user picked a line of "CCN": line 1 of the activity list switches it to
// the full list and puts the entry on the list.
void RemplitListeConventionsSaisie();

// The agreement code of the selected line (at most 5 characters), empty when
// none.
void LitConvention(std::string& CodeConvention);
