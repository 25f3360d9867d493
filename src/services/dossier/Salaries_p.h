#pragma once

#include <string>

// Steps of the person window shared by the units of the persons' screens.

namespace salaries {

// CLISOC fields.
constexpr int kCode = 1;
constexpr int kSociete = 2;
constexpr int kDateEntree = 3;
constexpr int kTelecopie = 5;
constexpr int kCategorie = 6;
constexpr int kDirigeant = 8;
constexpr int kCoefficient = 15;
constexpr int kRegime = 18;
constexpr int kConvention = 20;
constexpr int kQualification = 24;
constexpr int kAgeRetraite = 25;
constexpr int kEtat = 27;
constexpr int kClasse = 28;
constexpr int kMontants1 = 72;
constexpr int kMontants2 = 74;
constexpr int kPartCapital = 76;
constexpr int kRemuneration = 78;
constexpr int kTauxCharges = 79;
constexpr int kTrancheImpot = 80;
constexpr int kCleSimulation = 81;
constexpr int kAexp = 82;
constexpr int kDividendes = 86;
constexpr int kNom = 53;
constexpr int kPrenom = 54;
constexpr int kNomJeuneFille = 55;
constexpr int kSexe = 56;
constexpr int kNaissance = 62;
constexpr int kConjointNom = 63;
constexpr int kConjointPrenom = 64;
constexpr int kConjointNomJF = 65;
constexpr int kConjointNaissance = 66;
constexpr int kConjointSexe = 67;

// SOCIETE fields.
constexpr int kNumCommer = 1;
constexpr int kNumSoc = 2;
constexpr int kCapital = 14;
constexpr int kStatutArticle36 = 30;
constexpr int kCodeConvention = 36;
constexpr int kEtatFiche = 70;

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
