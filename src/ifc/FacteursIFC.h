#pragma once

#include <cstdint>
#include <string>

// The four factors that turn an indemnity due at departure into a liability
// today, for entry i of TableauxIFC and for medal m (1 to 4) of row i of
// MedaillesSalaries: discount, seniority prorata, turnover (probability of
// still being in the company) and survival. Each is computed on demand from
// the entry and the open company's SOCIETE buffer (ACTU, turnover rates), in
// single precision, and leaves its working as a text in TextesFacteurs; the
// Texte... twins compute the factor and copy that text out. Texts use a point
// as decimal separator and no thousands separator.
//
// Survival reads lx from the mortality cache below.

float FacteurActualisation(int32_t i);
float ProrataAnciennete(int32_t i);
float ProbaTurnover(int32_t i);
float ProbaSurvie(int32_t i);
void TexteActualisation(int32_t i, std::string& texte);
void TexteProrata(int32_t i, std::string& texte);
void TexteTurnover(int32_t i, std::string& texte);
void TexteSurvie(int32_t i, std::string& texte);

float FacteurActualisationMedaille(int32_t i, int medaille);
float ProrataMedaille(int32_t i, int medaille);
float ProbaTurnoverMedaille(int32_t i, int medaille);
float ProbaSurvieMedaille(int32_t i, int medaille);
void TexteActualisationMedaille(int32_t i, int medaille, std::string& texte);
void TexteProrataMedaille(int32_t i, int medaille, std::string& texte);
void TexteTurnoverMedaille(int32_t i, int medaille, std::string& texte);
void TexteSurvieMedaille(int32_t i, int medaille, std::string& texte);

// The mortality table that the valuation uses.
inline constexpr const char* kTableMortaliteIFC = "TD1416";

// Loads the rows of table "TD1416" from MORTALIT (about 210) into the cache;
// a valuation calls it when it starts. A lookup from another data folder than
// the one loaded reloads it.
void ChargeMortaliteIFC();
// lx of that sex letter ("M" or "F") and age, rounded to a whole number; 0
// when the table has no row of exactly that key.
int32_t SurvivantsMortaliteIFC(const std::string& sexe, int age);
// Forgets the cache (the next lookup reloads it).
void VideMortaliteIFC();
