#pragma once

#include <string>

struct ContexteEtats;
class PersonnelALaDate;

// The remuneration statement as rows of the exchange table INTERFA.

// The statement just computed (TableSalariesEtat) of CodePersonneCourante as
// INTERFA rows of the keyword "BS" + ("S" simulated, "E" existing) + person
// code: a heading row, one row per line and the total row. Non-breaking
// spaces of the labels become blanks, in the table too. Deletes nothing:
// callers delete the keyword's rows first.
void EcritLignesRemuneration(bool simule, double montant1, double montant2);

// What the simulated article 82 premium (rubric "82002") of a person of the
// open company changes in employee contributions, taxable income and employer
// cost: one row "A82" + person code. Leaves EtatSimule true and the statement
// with the premium in TableSalariesEtat. `run`: the context of a loop of
// statements, else the statements read their own.
void EcritEcartArticle82(const std::string& Personne, const ContexteEtats* run = nullptr);

// EcritEcartArticle82 for every person of CategorieCourante in the open
// company who has a simulated article 82 premium.
void CalculeChargesCategorie();
// The same on `personnel`, the run's staff at the working date.
void CalculeChargesCategorie(const PersonnelALaDate& personnel);

// A rubric row of a person of the open company (RETSURCO): its amount and its
// one-character option; 0 and empty when the person has no such row.
struct RubriquePersonne {
    double montant = 0;
    std::string option;
};
RubriquePersonne LitRubriquePersonne(const std::string& personne, const std::string& rubrique);

// The yearly salary of a person of the open company (CLISOC), 0 when the
// person has no row.
double SalairePersonne(const std::string& personne);
