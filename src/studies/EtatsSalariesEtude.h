#pragma once

#include <string>

struct ContexteEtats;

// The statements that the printed studies' preparations compute for a
// person of the open company (CodePersonneCourante set to him), with the
// rates of CategorieCourante loaded: salary less the existing article 82
// premium, the existing contracts, then, unless the edition is "IFC", the
// recommended ones.

// Whether the person is in the open company at the working date
// (PresentALaDate of its entry date): a person hired later is no staff of
// the study, and gets neither statement nor summary row. A person without a
// row is taken: its statement says what it lacks.
bool PresenteALaDateEtude(const std::string& personne);

// The statement rows "BSE" + person (existing) and "BSS" + person
// (simulated) of INTERFA.
void EcritEtatsRemuneration(const std::string& personne);
// The same, with what the statements of the run read once.
void EcritEtatsRemuneration(const ContexteEtats& run, const std::string& personne);

// The summary rows "BZE" + category and "BZS" + category: name and first
// name (empty when the person has no CLISOC row), then the salary, the net
// pays, the employee and employer totals of each statement, the article 82
// mark, the director mark and the unemployment contribution.
void EcritSynthesesRemuneration(int categorie, const std::string& personne);
// The same, with what the statements of the run read once.
void EcritSynthesesRemuneration(const ContexteEtats& run, int categorie, const std::string& personne);
