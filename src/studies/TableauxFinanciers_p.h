#pragma once

#include <string>

// Helpers shared by the finance store, the statement builders and the
// INTERFA writers; not part of the studies' interface.
namespace tableaux_financiers {

// The open company's code on 8 characters.
std::string codeSociete();
// A year on four digits.
std::string annee(int valeur);
// Company (8) + rubric (5) + year (4), each cut or padded with blanks.
std::string cleRubrique(const std::string& societe, const std::string& rubrique, const std::string& annee);
// Characters 11 to 13 of the key are "000": the key names a rubric group.
bool estGroupe(const std::string& cle);

enum class Montant { Net,
                     Amortissement,
                     Brut };
Montant choixMontant(const std::string& colonne);
double montant(Montant choix, double net, double amortissement);
// Subtracts `valeur` from the total for the sign "-", else adds it.
void cumule(double& total, const std::string& signe, double valeur);

} // namespace tableaux_financiers
