#pragma once

#include "services/dossier/Salaries.h"

#include <string>

// The list of the open company's persons of `categorie` ("1" executives "HC",
// "2" article 36 "H36", "3" non-executives "HNC"), through the window stack.
void ListeSalaries(const std::string& code, const std::string& categorie);

// The person window for CodePersonneCourante (empty: a new person) of
// CodeSocieteCourante; `reponse` gets the answer code that ended it. A save
// ("TF0", "REM", "XYZ") is refused with a message, the window kept as typed,
// while the person lacks what RefusFicheSalarie
// (services/dossier/ControlesSalarie.h) asks. "REM" then shows a
// director's remuneration screen, an employee's payslip of his category.
void Saisie_Salarie(std::string& reponse);
