#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct EntreeIFC;
struct R_SALMed;

// The four factors that turn an indemnity due at departure into a liability
// today: discount, seniority prorata, turnover (probability of still being in
// the company) and survival.
//
// The factors themselves are functions of their arguments: the company's
// rates and the survivors table are read once by the caller (FacteursSociete
// below) and passed in; no record buffer is read. They compute in single
// precision. Their texts, asked apart, use a point as decimal separator and
// no thousands separator.

// The mortality table that the valuation uses.
inline constexpr const char* kTableMortaliteIFC = "TD1416";

// Turnover rates in ten-year bands: entry (category - 1) * 7 + band - 1, band
// 1 for ages 0-9 to band 7 for ages 60-69.
inline constexpr int kBandesTurnoverIFC = 7;
using TauxTurnoverIFC = std::array<float, 3 * kBandesTurnoverIFC>;

// lx, the survivors of table "TD1416" by sex letter and age, rounded to a
// whole number; 0 for a key the table has not.
class SurvivantsIFC {
public:
    // The rows of table "TD1416" read from MORTALIT (one walk).
    static SurvivantsIFC lus();
    // The row of key "TD1416" + letter + age on three digits.
    void fixe(const std::string& lettre, int age, int32_t survivants);
    int32_t lx(const std::string& lettre, int age) const;
    // The survival from `age` to a departure at `fin` (ProbaSurvieIFC); a
    // departure at or before `age` has nothing left to survive: 1.
    float survie(const std::string& lettre, int age, int fin) const;

private:
    static constexpr int kAges = 150;
    std::array<int32_t, 2 * kAges> parAge_{}; // "M" then "F", ages 0 to 149
    std::map<std::string, int32_t> parCle_; // every row, by key text
};

// What the factors read of the open company and of the mortality table.
struct FacteursSociete {
    float actu = 0; // yearly discount rate (ACTU), fraction
    TauxTurnoverIFC turnover{};
    SurvivantsIFC survivants;

    // ACTU and the turnover rates of the SOCIETE buffer, the survivors of
    // MORTALIT.
    static FacteursSociete lus();
};

// 1 / (1 + taux)^(fin - age), the product stored back to a single at each
// step; 1 when fin <= age.
float FacteurActualisationIFC(float taux, int age, int fin);
// Probability of staying from age + 1 to fin: the product of (1 - rate) of
// the band of each age. Ages of 70 and more take the last band; a category
// outside 1 to 3 has no rates and gives 1.
float ProbaTurnoverIFC(const TauxTurnoverIFC& taux, int categorie, int age, int fin);
// lx(fin) / lx(age); 1 when lx(age) is not above 0. The ages' forms take
// lx(age) for a departure at or before the age (fin <= age), as the discount
// and turnover give 1 there.
float ProbaSurvieIFC(int32_t lxAge, int32_t lxFin);
// actuelle / denominateur; 1 when the denominator rounds to 0.
float ProrataIFC(float actuelle, float denominateur);
// The sex letter of the mortality table: "M" for "1", else "F".
std::string LettreSexeIFC(const std::string& sexe);

// The texts of the factors: a discount or turnover factor with 6 decimals
// ("0.862609"); "81000/90000" for lx(fin) / lx(age) on at least 5 digits,
// empty when lx(age) is not above 0; "12.35/30.10", empty when the
// denominator rounds to 0.
std::string TexteFacteurIFC(float facteur);
std::string TexteSurvieIFC(int32_t lxAge, int32_t lxFin);
std::string TexteProrataIFC(float actuelle, float denominateur);

// The same factors for an entry `e` and for medal m (1 to 4) of a medal row
// `r`, on the company's factors `f`; the forms with an index take entry i of
// TableauxIFC or row i of MedaillesSalaries. Each leaves its working as a
// text in TextesFacteurs; the Texte... twins compute the factor and copy that
// text out. The forms without `f` read the SOCIETE buffer and the two
// MORTALIT rows they need, for a window that shows one entry.
float FacteurActualisation(const FacteursSociete& f, const EntreeIFC& e);
float ProrataAnciennete(const FacteursSociete& f, const EntreeIFC& e);
float ProbaTurnover(const FacteursSociete& f, const EntreeIFC& e);
float ProbaSurvie(const FacteursSociete& f, const EntreeIFC& e);
float FacteurActualisation(int32_t i);
float ProrataAnciennete(int32_t i);
float ProbaTurnover(int32_t i);
float ProbaSurvie(int32_t i);
void TexteActualisation(int32_t i, std::string& texte);
void TexteProrata(int32_t i, std::string& texte);
void TexteTurnover(int32_t i, std::string& texte);
void TexteSurvie(int32_t i, std::string& texte);
void TexteActualisation(const FacteursSociete& f, const EntreeIFC& e, std::string& texte);
void TexteProrata(const FacteursSociete& f, const EntreeIFC& e, std::string& texte);
void TexteTurnover(const FacteursSociete& f, const EntreeIFC& e, std::string& texte);
void TexteSurvie(const FacteursSociete& f, const EntreeIFC& e, std::string& texte);

float FacteurActualisationMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille);
float ProrataMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille);
float ProbaTurnoverMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille);
float ProbaSurvieMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille);
float FacteurActualisationMedaille(int32_t i, int medaille);
float ProrataMedaille(int32_t i, int medaille);
float ProbaTurnoverMedaille(int32_t i, int medaille);
float ProbaSurvieMedaille(int32_t i, int medaille);
void TexteActualisationMedaille(int32_t i, int medaille, std::string& texte);
void TexteProrataMedaille(int32_t i, int medaille, std::string& texte);
void TexteTurnoverMedaille(int32_t i, int medaille, std::string& texte);
void TexteSurvieMedaille(int32_t i, int medaille, std::string& texte);
void TexteActualisationMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte);
void TexteProrataMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte);
void TexteTurnoverMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte);
void TexteSurvieMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte);
