#pragma once

#include <string>

// The persons of the open company (CLISOC rows: its non-salaried directors
// and its employees of three categories): the fields of the person window,
// the spouse window and the deletion of a person (the list and the person
// window themselves: shell/Salaries.h). Adding or
// deleting a person keeps the company's headcounts (SOCIETE) in step.

// The remuneration read from the person window at the last read-back; the
// remuneration screen starts from it.
extern double RemunerationSaisie;

// Deletes a person after the user confirms: every row keyed by the person
// and the company in every table, then the person's row. An empty code stands
// for CodePersonneCourante, resp. CodeSocieteCourante; both are given back as
// they were.
void Annule_Salarie(const std::string& personne = {}, const std::string& societe = {});
// The deletion itself, without window or question: the headcounts, every row
// of the person in each person table, its incomes, then its CLISOC row, in
// one unit of work (nested in the caller's). False when the person does not
// exist or a write failed.
bool SupprimeSalarie(const std::string& personne, const std::string& societe);

// The spouse window of the person of key `cle` (person code and company code,
// 17 characters); empty for a person not yet saved, whose buffer is then only
// filled.
void SaisieConjoint(const std::string& cle);

// The element of a headcount array (2 to 7) that counts a person of that age:
// 2 under 20 (and for a missing birth date), then one per ten years, 7 from 60.
int ElementTrancheAge(double age);
