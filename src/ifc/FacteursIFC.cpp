#include "ifc/FacteursIFC.h"

#include "ifc/DonneesMedailles.h"
#include "ifc/TableauxIFC.h"
#include "services/Conversions.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The cached rows: key text ("TD1416M045") to lx rounded.
struct CacheMortalite {
    bool charge = false;
    std::string dossier; // data folder the rows came from
    std::unordered_map<std::string, int32_t> survivants;
    // The same rows for "M" then "F" and the ages 0 to kAges - 1.
    static constexpr int kAges = 150;
    std::vector<int32_t> parAge;
};

CacheMortalite& cache()
{
    static CacheMortalite c;
    return c;
}

std::string cleMortalite(const std::string& lettre, int age)
{
    return std::string(kTableMortaliteIFC) + lettre + EntierEnChaine(age, 3);
}

std::string lettreSexe(const std::string& sexe)
{
    return sexe == "1" ? "M" : "F";
}

std::string sixDecimales(float valeur)
{
    return ReelEnChaine(1, 6, valeur);
}

// f = 1 / (1 + ACTU)^(fin - age), the product stored back to a single at
// each step.
float actualisation(int age, int fin)
{
    const long double taux = 1.0L + static_cast<float>(SOCIETE.real(societe::ACTU));
    float f = 1.0f;
    for (int k = age + 1; k <= fin; ++k)
        f = static_cast<float>(f * taux);
    if (f != 0.0f)
        f = static_cast<float>(1.0L / f);
    TextesFacteurs.Actualisation = sixDecimales(f);
    return f;
}

// Probability of staying from age + 1 to fin. Ages of 70 and more take the
// last band; a category outside "1" to "3" has no rates and gives 1. The
// running product stays in extended precision and becomes a single once.
float turnoverCalcule(const std::string& categorie, int age, int fin)
{
    const int c = ChaineEnEntier(categorie);
    long double produit = 1.0L;
    if (c >= 1 && c <= 3) {
        for (int k = age + 1; k <= fin; ++k) {
            const int bande = std::clamp(k / 10, 0, societe::kBandesTurnover - 1) + 1;
            const float taux = static_cast<float>(SOCIETE.real(societe::TauxTurnover, (c - 1) * societe::kBandesTurnover + bande));
            produit *= 1.0L - taux;
        }
    }
    const float p = static_cast<float>(produit);
    TextesFacteurs.Turnover = sixDecimales(p);
    return p;
}

// The probabilities worked out, with their texts, while the company's
// turnover rates keep the same bytes.
struct CacheTurnover {
    std::vector<uint8_t> taux;
    struct Resultat {
        float p = 0;
        std::string texte;
    };
    std::map<std::tuple<int, int, std::string>, Resultat, std::less<>> resultats;
};

float turnover(const std::string& categorie, int age, int fin)
{
    static CacheTurnover cache;
    const std::span<const uint8_t> taux = std::as_const(SOCIETE).fieldBytes(societe::TauxTurnover);
    if (!std::equal(taux.begin(), taux.end(), cache.taux.begin(), cache.taux.end())) {
        cache.taux.assign(taux.begin(), taux.end());
        cache.resultats.clear();
    }
    if (const auto trouve = cache.resultats.find(std::forward_as_tuple(age, fin, categorie)); trouve != cache.resultats.end()) {
        TextesFacteurs.Turnover = trouve->second.texte;
        return trouve->second.p;
    }
    const float p = turnoverCalcule(categorie, age, fin);
    if (cache.resultats.size() >= 4096)
        cache.resultats.clear();
    cache.resultats.emplace(std::make_tuple(age, fin, categorie), CacheTurnover::Resultat{p, TextesFacteurs.Turnover});
    return p;
}

// lx(fin) / lx(age); 1 with an empty text when lx(age) is missing.
float survie(const std::string& sexe, int age, int fin)
{
    const std::string lettre = lettreSexe(sexe);
    const int32_t lxAge = SurvivantsMortaliteIFC(lettre, age);
    const int32_t lxFin = SurvivantsMortaliteIFC(lettre, fin);
    if (lxAge <= 0) {
        TextesFacteurs.Survie.clear();
        return 1.0f;
    }
    TextesFacteurs.Survie = EntierEnChaine(lxFin, 5) + "/" + EntierEnChaine(lxAge, 5);
    return static_cast<float>(static_cast<long double>(lxFin) / lxAge);
}

// actuelle / denominateur; 1 with an empty text when the denominator rounds
// to 0.
float prorata(float actuelle, float denominateur)
{
    if (Arrondi(denominateur) == 0) {
        TextesFacteurs.Prorata.clear();
        return 1.0f;
    }
    TextesFacteurs.Prorata = ReelEnChaine(1, 2, actuelle) + "/" + ReelEnChaine(1, 2, denominateur);
    return static_cast<float>(static_cast<long double>(actuelle) / denominateur);
}

bool medailleValide(int medaille)
{
    return medaille >= 1 && medaille <= kMedailles;
}

} // namespace

void ChargeMortaliteIFC()
{
    CacheMortalite& c = cache();
    c.survivants.clear();
    c.dossier = hfDataFolder();
    c.charge = true;
    const std::string table = kTableMortaliteIFC;
    for (HLitRecherche("MORTALIT", "SIGLE", table); !HEnDehors(); HLitSuivant("MORTALIT", "SIGLE")) {
        const std::string cle = MORTALIT.keyText(1);
        if (cle.compare(0, table.size(), table) != 0)
            break;
        c.survivants.emplace(cle, Arrondi(MORTALIT.real(mortalit::SURVIVANTS)));
    }
    c.parAge.assign(2 * CacheMortalite::kAges, 0);
    for (int s = 0; s < 2; ++s)
        for (int age = 0; age < CacheMortalite::kAges; ++age)
            if (const auto trouve = c.survivants.find(cleMortalite(s == 0 ? "M" : "F", age)); trouve != c.survivants.end())
                c.parAge[static_cast<size_t>(s * CacheMortalite::kAges + age)] = trouve->second;
}

int32_t SurvivantsMortaliteIFC(const std::string& sexe, int age)
{
    CacheMortalite& c = cache();
    if (!c.charge || c.dossier != hfDataFolder())
        ChargeMortaliteIFC();
    if ((sexe == "M" || sexe == "F") && age >= 0 && age < CacheMortalite::kAges)
        return c.parAge[static_cast<size_t>((sexe == "M" ? 0 : 1) * CacheMortalite::kAges + age)];
    const auto trouve = c.survivants.find(cleMortalite(sexe, age));
    return trouve == c.survivants.end() ? 0 : trouve->second;
}

void VideMortaliteIFC()
{
    cache() = CacheMortalite{};
}

float FacteurActualisation(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return actualisation(e.Age, e.AgeDepart);
}

float ProrataAnciennete(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return prorata(e.AncienneteActuelle, e.AncienneteDepart);
}

float ProbaTurnover(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return turnover(e.Categorie, e.Age, e.AgeDepart);
}

float ProbaSurvie(int32_t i)
{
    const EntreeIFC& e = TableauxIFC[i];
    return survie(e.Sexe, e.Age, e.AgeDepart);
}

void TexteActualisation(int32_t i, std::string& texte)
{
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

float FacteurActualisationMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    const int fin = medailleValide(medaille) ? r.AgeMedaille[static_cast<size_t>(medaille)] : r.Age;
    return actualisation(r.Age, fin);
}

float ProrataMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    const float seuil = medailleValide(medaille) ? r.SeuilMedaille[static_cast<size_t>(medaille)] : 0.0f;
    return prorata(r.AncienneteActuelle, seuil);
}

float ProbaTurnoverMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    const int fin = medailleValide(medaille) ? r.AgeMedaille[static_cast<size_t>(medaille)] : r.Age;
    return turnover(r.Categorie, r.Age, fin);
}

float ProbaSurvieMedaille(int32_t i, int medaille)
{
    const R_SALMed& r = MedaillesSalaries[i];
    const int fin = medailleValide(medaille) ? r.AgeMedaille[static_cast<size_t>(medaille)] : r.Age;
    return survie(r.Sexe, r.Age, fin);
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
