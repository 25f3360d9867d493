#pragma once

// Helpers shared by the windows of the retirement-entitlement entry; not API.

#include <initializer_list>
#include <string>
#include <vector>

namespace droits {

// The person-and-company prefix of every key: CodePersonneCourante on 9
// characters and CodeSocieteCourante on 8.
std::string prefixePersonne();

// Reads the table's row whose first key equals `cle` exactly; false (and the
// buffer cleared) when there is none.
bool litExact(const std::string& table, const std::string& nomCle, const std::string& cle);

// Reads the table's row found for `valeur` in the search key `nomCle` when
// the text of field `champ` equals `valeur`; false (and the buffer cleared)
// otherwise. For the tables keyed by one field.
bool litParChamp(const std::string& table, const std::string& nomCle, int champ, const std::string& valeur);

// The first keys of the rows whose first key starts with `prefixe`, in key
// order.
std::vector<std::string> clesCommencant(const std::string& table, const std::string& nomCle, const std::string& prefixe);

// Reads the person's CLISOC row (cleared when missing); true when found.
bool litPersonne(const std::string& prefixe);

// "LIB_NOM" (first name and name) and, with `titre`, the window title.
void affichePersonne(bool titre);

// The person's age in whole years at the working date (CLISOC buffer).
int ageActuel();

// The year of a YYYYMMDD date, as a number (0 when not a number).
int annee(const std::string& date);

// True for the answer codes that end a window of the entry.
bool codeParmi(const std::string& code, std::initializer_list<const char*> codes);

// The names of the AUXILMED rows (fund name of 8, before the row number) that
// the entry windows of `profession` write: the craftsmen's or traders' rows,
// or the rows of the sections of a liberal profession's fund window.
std::vector<std::string> lignesFondsProfession(const std::string& profession);

} // namespace droits
