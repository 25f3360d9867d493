#pragma once

#include "services/tables/Champs.h"

#include <string>

// Steps of the person window shared by the units of the persons' screens.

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

// Adds `sens` (1 or -1) to the headcounts of `categorie` for a person born on
// `naissance`, when the list count allows it, and writes SOCIETE behind the
// company-code check; on a failed check shows the error naming `routine`
// with the category's point (1 to 4) and writes nothing.
void AjusteEffectifs(int sens, const std::string& categorie, const std::string& naissance,
                     const std::string& routine);

} // namespace salaries
