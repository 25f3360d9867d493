#pragma once

#include <string>

// The personal provident documents of the person CodePersonneCourante:
// "IWIMPPREVP" for an employee, from his category's guarantees, and
// "IWIMPPREVP0" for a self-employed person (category "0"), from his
// profession's mandatory scheme and his own provident contract. One request
// holds both variants: every value name but "PREVNOM" and "PREVOYNOM" begins
// with the variant letter ("EPREVLG1", "SPREVLG1").

// The civility word ("M.", "Mme", "Melle" for codes 1 to 3; none for another
// code, the text then beginning with the blank), the first name and the
// name, each trimmed.
std::string NomCivilite(const std::string& civilite, const std::string& prenom, const std::string& nom);

// The entry of the audit driver: sets CategorieCourante to the person's
// category as the study knows it (CategorieEtude: any code but "1" to "3" is
// a self-employed person's; without his row, the category already set),
// queues the request of that category and runs the variants whose options
// "EPREVOYANP" + category + "B" (existing) and "C" (simulated) are ticked; a
// variant not ticked is "N" in the request's selection, and with neither
// nothing is queued.
void ImpPrevoyancePersonnelle(const std::string& prefixe);

// An employee's death amounts, daily allowance and disability annuities.
void PrepareGarantiesPersonnelles(const std::string& prefixe, const std::string& variante);

// A self-employed person's mandatory benefits beside his contract's
// guarantees; both variants hold the same amounts.
void PrepareGarantiesPersonnellesTNS(const std::string& prefixe, const std::string& variante);
