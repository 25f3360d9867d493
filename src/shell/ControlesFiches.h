#pragma once

#include <string>

// What the company and person cards need before they save: each check gives
// the French message that names the field and what it needs, empty when the
// entry may be saved. Only the cards call them: imports and archives write
// their persons and companies as they come.

// The company card: a company needs a name (blanks alone are none); its
// SIRET, when typed, is 14 digits or the SIREN alone (RefusSiretFiche).
std::string RefusFicheSociete(const std::string& raisonSociale, const std::string& siret);

// The person card, as typed: a category "0" person (non-salaried director)
// needs a name; an employee (categories "1" to "3") also needs what his
// valuation reads: a sex ("1" or "2"), a birth date and a date of entry into
// the company (calendar dates, YYYYMMDD, the entry after the birth), and a
// gross salary that is not negative (0 is allowed: a person may be paid
// nothing over the year). Either's yearly amount fits the card's field, eight
// digits before the decimal point (kRemunerationMaxFiche at most).
inline constexpr double kRemunerationMaxFiche = 99'999'999.99;
struct SaisieFicheSalarie {
    std::string categorie;
    std::string nom;
    std::string sexe;
    std::string naissance;
    std::string entree;
    double salaire = 0;
};
std::string RefusFicheSalarie(const SaisieFicheSalarie& saisie);
