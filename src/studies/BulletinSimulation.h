#pragma once

#include <string>

// The annual charges statement of the employee menu: a list of the persons of
// CategorieCourante, then the payslip simulation of the one chosen.

// The list "LSTSAL2" and, for each person chosen, the payslip; the list opens
// again after each payslip until the user leaves it ("ESC"). A code beginning
// with "I" computes the payslips on the simulated rates.
void EtatChargesAnnuelles(const std::string& code);

// The payslip window ("BULPAI") of CodePersonneCourante: annual pay, every
// contribution line of the statement, totals, net and net taxable pay; "ECA"
// compares the existing situation with the simulation, "TNS" shows the
// self-employed statement of the person, "IMP" prints the charges statement.
// A category other than "9" becomes CategorieCourante first; a person of
// category "0" goes straight to the remuneration screen (empty answer). On
// return `reponse` holds the code that closed the window ("RET", "XYZ",
// "ESC"), unchanged when the rates are missing or the person is not found.
void SimulationBulletin(const std::string& categorie, std::string& reponse);

// The salary part (annual salary less the existing article 82 rubric
// "82001"), the two article 82 amounts ("82001", "82002") and their flags of
// CodePersonneCourante, kept for the payslip. False, after telling the user,
// when the person's record is missing. The CLISOC buffer is given back.
bool LitRubriquesArt82();

// The values LitRubriquesArt82 read.
struct RubriquesArt82 {
    double salaire = 0; // S0
    double existante = 0; // R1, rubric 82001
    double simulee = 0; // R2, rubric 82002
    std::string drapeauExistante;
    std::string drapeauSimulee;
};
const RubriquesArt82& RubriquesBulletin();
