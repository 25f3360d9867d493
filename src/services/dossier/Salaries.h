#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class RecordBuffer;

// The persons of the open company (CLISOC rows: its non-salaried directors
// and its employees of three categories): the fields of the person window,
// the spouse window and the deletion of a person (the list and the person
// window themselves: shell/EcransSalaries.h). Adding or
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
// The same within a unit of work that keeps the headcounts itself (a batch
// of deletions, an import): `note` gets the person (the CLISOC row) before
// his rows go, and the headcounts are left to it.
bool SupprimeSalarie(const std::string& personne, const std::string& societe,
                     const std::function<void(const RecordBuffer&)>& note);

// The spouse window of the person of key `cle` (person code and company code,
// 17 characters); empty for a person not yet saved, whose buffer is then only
// filled.
void SaisieConjoint(const std::string& cle);

// The element of a headcount array (2 to 7) that counts a person of that age:
// 2 under 20, then one per ten years, 7 from 60.
int ElementTrancheAge(double age);
// The element that counts a person born on `naissance` (YYYYMMDD) at `date`:
// ElementTrancheAge of his age then, 2 for a missing birth date.
int ElementTrancheAge(std::string_view naissance, std::string_view date);
// The SOCIETE headcount array of a person's category: NBDIR for "0", NBCAD
// for "1", NBART36 for "2", NBNCAD for "3"; 0 for any other.
int ChampEffectifs(std::string_view categorie);
// The date the SOCIETE buffer's arrays count the staff at (field 89), else
// `date`.
std::string DateTranchesEffectifs(const std::string& date);
// The same for the company row in `societe`.
std::string DateTranchesEffectifs(const RecordBuffer& societe, const std::string& date);

// Whether a person who joins the company on `entree` (YYYYMMDD; blank when
// unknown) is in it on `date` (YYYYMMDD): hired that day or before. A person
// hired later is no staff of that date: no headcount at that date
// (EffectifsALaDate), staff list or valuation of that date counts or lists it.
bool PresentALaDate(std::string_view entree, std::string_view date);

// The yearly salary growth rate of a valuation (a fraction: 0.02 for 2 %)
// that a person may mean: from -20 % to 20 % a year. A rate beyond is most
// likely a classification coefficient typed in its place (130 for 130 %):
// the person card and the staff list ask before they keep it, the dossier
// import names it in its report.
bool TauxEvolutionPlausible(double taux);
// The question asked before such a rate is kept, naming the person and the
// rate in percent (the text of an "OUINON," command).
std::string QuestionTauxEvolution(const std::string& nom, const std::string& prenom, double taux);

// Steps of the person window, shared by the persons' screens and by the
// statements that read a person.

namespace salaries {

// Person code (9) and company code (8): the key "CODCLISOC".
std::string clePersonne(const std::string& personne, const std::string& societe);
// Reads the person of that key into CLISOC; a missing person leaves the
// buffer cleared. True when found.
bool litPersonne(const std::string& cle);
// Reads the open company into SOCIETE; a missing company clears the buffer
// and empties CodeSocieteCourante. True when found.
bool litSociete();
// The company code rebuilt from the SOCIETE buffer equals `societe`.
bool codeSocieteVerifie(const std::string& societe);

// Shows "COTPREV" for the regime "3", "COTCNBF" for "9", each with the
// class of the CLISOC buffer, and hides the other.
void afficheClasses(const std::string& regime);

void AfficheRemunerationSalarie();
void AfficheFicheSalarie();
void RecupereFicheSalarie();
void RecupereRemunerationSalarie();

// The headcounts once the person of `personne` (a CLISOC row) is added
// (`sens` 1, his row written) or deleted (-1, a batch of one:
// SuppressionsEffectifs), SOCIETE written behind the company-code check; on a
// failed check shows the error naming `routine` with the category's point (1
// to 4) and writes nothing. With nothing typed the arrays take him alone, at
// their date; otherwise they are counted again (EffectifsTapes.h).
void AjusteEffectifs(int sens, const RecordBuffer& personne, const std::string& routine);
// The person of the CLISOC buffer (of `categorie`, his row written) whose
// birth date went from `avant` to `apres`: the headcounts as AjusteEffectifs
// keeps them, when his band changed.
void ChangeNaissanceEffectifs(const std::string& categorie, const std::string& avant, const std::string& apres,
                              const std::string& routine);

} // namespace salaries
