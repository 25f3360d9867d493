/*
 * Computes the four factors that weight an indemnity or a medal: discounting, seniority ratio,
 * turnover and survival, each with the text that shows it. The functions on plain values do the
 * arithmetic; the private helpers call them and also leave the text in the shared TextesFacteurs;
 * the public functions feed those helpers from an entry or a medal row. The Texte functions run
 * the matching factor and then copy its text. Overloads taking an index read SOCIETE or MORTALIT
 * at each call, while those taking FacteursSociete work on values read once, which suits loops
 * over the staff.
 */
#include "ifc/FacteursIFC.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/TableauxIFC.h"
#include "services/Conversions.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>

namespace {

std::string cleMortalite(const std::string& lettre, int age)
{
    return std::string(kTableMortaliteIFC) + lettre + EntierEnChaine(age, 3);
}

// lx of one key read from MORTALIT; 0 when the row found does not carry
// exactly that key.
int32_t lxLu(const std::string& lettre, int age)
{
    const std::string cle = cleMortalite(lettre, age);
    HLitRecherche("MORTALIT", "SIGLE", cle);
    if (HEnDehors() || MORTALIT.keyText(1) != cle)
        return 0;
    return Arrondi(MORTALIT.real(mortalit::SURVIVANTS));
}

TauxTurnoverIFC turnoverSociete()
{
    TauxTurnoverIFC taux{};
    // The record's indexes count from 1 and the array from 0, so taux[0] comes from index 1.
    for (size_t k = 0; k < taux.size(); ++k)
        taux[k] = static_cast<float>(SOCIETE.real(societe::TauxTurnover, static_cast<int>(k) + 1));
    return taux;
}

// The company's rates alone: survival is read row by row.
FacteursSociete tauxSociete()
{
    // The survivants member is left unfilled, so this value must not be passed to a survival
    // calculation.
    FacteursSociete f;
    f.actu = static_cast<float>(SOCIETE.real(societe::ACTU));
    f.turnover = turnoverSociete();
    return f;
}

bool medailleValide(int medaille)
{
    return medaille >= 1 && medaille <= kMedailles;
}

// The factors of one entry or medal, their texts left in TextesFacteurs.
float actualisation(float taux, int age, int fin)
{
    const float f = FacteurActualisationIFC(taux, age, fin);
    TextesFacteurs.Actualisation = TexteFacteurIFC(f);
    return f;
}

float turnover(const TauxTurnoverIFC& taux, const std::string& categorie, int age, int fin)
{
    // The category is stored as text; one that does not convert to 1, 2 or 3 gives a probability
    // of 1.
    const float p = ProbaTurnoverIFC(taux, ChaineEnEntier(categorie), age, fin);
    TextesFacteurs.Turnover = TexteFacteurIFC(p);
    return p;
}

float survie(int32_t lxAge, int32_t lxFin)
{
    TextesFacteurs.Survie = TexteSurvieIFC(lxAge, lxFin);
    return ProbaSurvieIFC(lxAge, lxFin);
}

float survie(const SurvivantsIFC& s, const std::string& sexe, int age, int fin)
{
    const std::string lettre = LettreSexeIFC(sexe);
    // An end age already passed is raised to the current age: at 62 with an end of 60, both
    // readings are taken at 62 and the ratio is 1. The discount and turnover loops agree, as they
    // do not run in that case.
    return survie(s.lx(lettre, age), s.lx(lettre, std::max(age, fin)));
}

float survieLue(const std::string& sexe, int age, int fin)
{
    const std::string lettre = LettreSexeIFC(sexe);
    // Each lxLu call moves the MORTALIT position but returns a plain number, so the two readings
    // may happen in either order.
    return survie(lxLu(lettre, age), lxLu(lettre, std::max(age, fin)));
}

float prorata(float actuelle, float denominateur)
{
    TextesFacteurs.Prorata = TexteProrataIFC(actuelle, denominateur);
    return ProrataIFC(actuelle, denominateur);
}

// The age at which medal m of row r falls; the row's age for another m.
int ageMedaille(const R_SALMed& r, int medaille)
{
    // With an invalid medal the span is zero years, which makes discounting, turnover and survival
    // all come out as 1.
    return medailleValide(medaille) ? r.AgeMedaille[static_cast<size_t>(medaille)] : r.Age;
}

float seuilMedaille(const R_SALMed& r, int medaille)
{
    // A threshold of 0 makes ProrataIFC return 1 and leaves its text empty.
    return medailleValide(medaille) ? r.SeuilMedaille[static_cast<size_t>(medaille)] : 0.0f;
}

} // namespace

void SurvivantsIFC::fixe(const std::string& lettre, int age, int32_t survivants)
{
    // Both stores must be written: lx reads parAge_ alone for M and F within kAges, and parCle_
    // for any other key.
    parCle_[cleMortalite(lettre, age)] = survivants;
    if ((lettre == "M" || lettre == "F") && age >= 0 && age < kAges)
        parAge_[static_cast<size_t>((lettre == "M" ? 0 : kAges) + age)] = survivants;
}

int32_t SurvivantsIFC::lx(const std::string& lettre, int age) const
{
    // Men fill the first kAges slots and women the next, so a woman of 30 is at kAges + 30. The
    // fill in lus and the write in fixe rely on the same layout.
    if ((lettre == "M" || lettre == "F") && age >= 0 && age < kAges)
        return parAge_[static_cast<size_t>((lettre == "M" ? 0 : kAges) + age)];
    const auto trouve = parCle_.find(cleMortalite(lettre, age));
    return trouve == parCle_.end() ? 0 : trouve->second;
}

float SurvivantsIFC::survie(const std::string& lettre, int age, int fin) const
{
    return ProbaSurvieIFC(lx(lettre, age), lx(lettre, std::max(age, fin)));
}

SurvivantsIFC SurvivantsIFC::lus()
{
    SurvivantsIFC s;
    const std::string table = kTableMortaliteIFC;
    // The search lands on the first key at or after the table's name; the prefix test below stops
    // the scan when another table begins.
    for (HLitRecherche("MORTALIT", "SIGLE", table); !HEnDehors(); HLitSuivant("MORTALIT", "SIGLE")) {
        const std::string cle = MORTALIT.keyText(1);
        if (cle.compare(0, table.size(), table) != 0)
            break;
        // When a key occurs twice, emplace keeps the first record read.
        s.parCle_.emplace(cle, Arrondi(MORTALIT.real(mortalit::SURVIVANTS)));
    }
    // Copies the map into the direct array, so later lookups need not build a key text. Ages
    // without a record are skipped.
    for (int sexe = 0; sexe < 2; ++sexe)
        for (int age = 0; age < kAges; ++age)
            if (const auto trouve = s.parCle_.find(cleMortalite(sexe == 0 ? "M" : "F", age)); trouve != s.parCle_.end())
                s.parAge_[static_cast<size_t>(sexe * kAges + age)] = trouve->second;
    return s;
}

FacteursSociete FacteursSociete::lus()
{
    FacteursSociete f = tauxSociete();
    f.survivants = SurvivantsIFC::lus();
    return f;
}

// Compounds 1 + taux once per year from age + 1 to fin, then inverts. At 2 % from 60 to 62 the
// product is 1.0404 and the factor about 0.961169. The product is rounded to a single at every
// year, so replacing the loop with a power could change the last digits.
float FacteurActualisationIFC(float taux, int age, int fin)
{
    const long double facteur = 1.0L + taux;
    float f = 1.0f;
    for (int k = age + 1; k <= fin; ++k)
        f = static_cast<float>(f * facteur);
    // A rate of -1 brings the product to 0, which is returned as it is instead of being divided
    // by.
    if (f != 0.0f)
        f = static_cast<float>(1.0L / f);
    return f;
}

// Multiplies the chances of staying, one per year of age reached. From 38 to 41 the years are 39,
// 40 and 41: with 5 % in the thirties and 2 % in the forties, 0.95 * 0.98 * 0.98 gives about
// 0.9124.
float ProbaTurnoverIFC(const TauxTurnoverIFC& taux, int categorie, int age, int fin)
{
    if (categorie < 1 || categorie > 3)
        return 1.0f;
    // The running product stays in extended precision and becomes a single once.
    long double produit = 1.0L;
    for (int k = age + 1; k <= fin; ++k) {
        // The clamp puts high ages in the last band; without it the index would run into the next
        // category's rates.
        const int bande = std::clamp(k / 10, 0, kBandesTurnoverIFC - 1);
        produit *= 1.0L - taux[static_cast<size_t>((categorie - 1) * kBandesTurnoverIFC + bande)];
    }
    return static_cast<float>(produit);
}

float ProbaSurvieIFC(int32_t lxAge, int32_t lxFin)
{
    // No survivors at the current age means no usable ratio, so the factor is neutral. A zero at
    // the end age alone gives 0.
    if (lxAge <= 0)
        return 1.0f;
    return static_cast<float>(static_cast<long double>(lxFin) / lxAge);
}

float ProrataIFC(float actuelle, float denominateur)
{
    // The test is on the rounded value, so a small fraction such as 0.3 also counts as zero.
    // Otherwise 12.5 over 40 gives 0.3125, and the result is not capped at 1.
    if (Arrondi(denominateur) == 0)
        return 1.0f;
    return static_cast<float>(static_cast<long double>(actuelle) / denominateur);
}

std::string LettreSexeIFC(const std::string& sexe)
{
    // Only "1" is read as male; any other text, even an empty one, selects the F rows.
    return sexe == "1" ? "M" : "F";
}

std::string TexteFacteurIFC(float facteur)
{
    return ReelEnChaine(1, 6, facteur);
}

std::string TexteSurvieIFC(int32_t lxAge, int32_t lxFin)
{
    // Same test as in ProbaSurvieIFC: the text is empty exactly when the factor fell back to 1.
    // Change both together.
    if (lxAge <= 0)
        return {};
    return EntierEnChaine(lxFin, 5) + "/" + EntierEnChaine(lxAge, 5);
}

std::string TexteProrataIFC(float actuelle, float denominateur)
{
    // Must stay in step with the test in ProrataIFC, so that no fraction is shown for a fallback
    // of 1.
    if (Arrondi(denominateur) == 0)
        return {};
    return ReelEnChaine(1, 2, actuelle) + "/" + ReelEnChaine(1, 2, denominateur);
}

float FacteurActualisation(const FacteursSociete& f, const EntreeIFC& e)
{
    return actualisation(f.actu, e.Age, e.AgeDepart);
}

// The factors are not needed here; the parameter keeps the call alike for all four.
float ProrataAnciennete(const FacteursSociete&, const EntreeIFC& e)
{
    return prorata(e.AncienneteActuelle, e.AncienneteDepart);
}

float ProbaTurnover(const FacteursSociete& f, const EntreeIFC& e)
{
    return turnover(f.turnover, e.Categorie, e.Age, e.AgeDepart);
}

float ProbaSurvie(const FacteursSociete& f, const EntreeIFC& e)
{
    return survie(f.survivants, e.Sexe, e.Age, e.AgeDepart);
}

float FacteurActualisation(int32_t i)
{
    // Takes the rate from the SOCIETE buffer as it stands now, so the wanted company must be
    // loaded there.
    return FacteurActualisation(tauxSociete(), TableauxIFC[i]);
}

float ProrataAnciennete(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return prorata(e.AncienneteActuelle, e.AncienneteDepart);
}

float ProbaTurnover(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return turnover(turnoverSociete(), e.Categorie, e.Age, e.AgeDepart);
}

float ProbaSurvie(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    // Makes two keyed reads instead of loading the whole table, which is cheaper for a single
    // entry.
    return survieLue(e.Sexe, e.Age, e.AgeDepart);
}

void TexteActualisation(int32_t i, std::string& texte)
{
    // The returned number is dropped; the call is made for the text it leaves, which the next
    // factor of the same kind overwrites. Copy it straight away.
    FacteurActualisation(i);
    texte = TextesFacteurs.Actualisation;
}

void TexteProrata(int32_t i, std::string& texte)
{
    ProrataAnciennete(i);
    texte = TextesFacteurs.Prorata;
}

void TexteTurnover(int32_t i, std::string& texte)
{
    ProbaTurnover(i);
    texte = TextesFacteurs.Turnover;
}

void TexteSurvie(int32_t i, std::string& texte)
{
    ProbaSurvie(i);
    texte = TextesFacteurs.Survie;
}

void TexteActualisation(const FacteursSociete& f, const EntreeIFC& e, std::string& texte)
{
    FacteurActualisation(f, e);
    texte = TextesFacteurs.Actualisation;
}

void TexteProrata(const FacteursSociete& f, const EntreeIFC& e, std::string& texte)
{
    ProrataAnciennete(f, e);
    texte = TextesFacteurs.Prorata;
}

void TexteTurnover(const FacteursSociete& f, const EntreeIFC& e, std::string& texte)
{
    ProbaTurnover(f, e);
    texte = TextesFacteurs.Turnover;
}

void TexteSurvie(const FacteursSociete& f, const EntreeIFC& e, std::string& texte)
{
    ProbaSurvie(f, e);
    texte = TextesFacteurs.Survie;
}

float FacteurActualisationMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille)
{
    // The age at which the medal falls takes the place of the departure age; the arithmetic is the
    // same as for an entry.
    return actualisation(f.actu, r.Age, ageMedaille(r, medaille));
}

float ProrataMedaille(const FacteursSociete&, const R_SALMed& r, int medaille)
{
    // The ratio is current seniority over the medal's own threshold, not over seniority at
    // departure.
    return prorata(r.AncienneteActuelle, seuilMedaille(r, medaille));
}

float ProbaTurnoverMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille)
{
    return turnover(f.turnover, r.Categorie, r.Age, ageMedaille(r, medaille));
}

float ProbaSurvieMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille)
{
    return survie(f.survivants, r.Sexe, r.Age, ageMedaille(r, medaille));
}

float FacteurActualisationMedaille(int32_t i, int medaille)
{
    return FacteurActualisationMedaille(tauxSociete(), MedaillesSalaries[i], medaille);
}

float ProrataMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    return prorata(r.AncienneteActuelle, seuilMedaille(r, medaille));
}

float ProbaTurnoverMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    return turnover(turnoverSociete(), r.Categorie, r.Age, ageMedaille(r, medaille));
}

float ProbaSurvieMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    return survieLue(r.Sexe, r.Age, ageMedaille(r, medaille));
}

void TexteActualisationMedaille(int32_t i, int medaille, std::string& texte)
{
    FacteurActualisationMedaille(i, medaille);
    texte = TextesFacteurs.Actualisation;
}

void TexteProrataMedaille(int32_t i, int medaille, std::string& texte)
{
    ProrataMedaille(i, medaille);
    texte = TextesFacteurs.Prorata;
}

void TexteTurnoverMedaille(int32_t i, int medaille, std::string& texte)
{
    ProbaTurnoverMedaille(i, medaille);
    texte = TextesFacteurs.Turnover;
}

void TexteSurvieMedaille(int32_t i, int medaille, std::string& texte)
{
    ProbaSurvieMedaille(i, medaille);
    texte = TextesFacteurs.Survie;
}

void TexteActualisationMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte)
{
    // Each kind of factor has its own field in TextesFacteurs, so the four texts of a medal can be
    // asked for in any order.
    FacteurActualisationMedaille(f, r, medaille);
    texte = TextesFacteurs.Actualisation;
}

void TexteProrataMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte)
{
    ProrataMedaille(f, r, medaille);
    texte = TextesFacteurs.Prorata;
}

void TexteTurnoverMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte)
{
    ProbaTurnoverMedaille(f, r, medaille);
    texte = TextesFacteurs.Turnover;
}

void TexteSurvieMedaille(const FacteursSociete& f, const R_SALMed& r, int medaille, std::string& texte)
{
    ProbaSurvieMedaille(f, r, medaille);
    texte = TextesFacteurs.Survie;
}
