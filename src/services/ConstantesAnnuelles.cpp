#include "services/ConstantesAnnuelles.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "platform/text/Encodage.h"
#include "services/Dates.h"

namespace {

struct Plafond {
    std::string_view annee;
    float montant;
};

// Official annual ceilings since the euro, one row per year.
constexpr Plafond plafonds[] = {
    {"2002", 28224},
    {"2003", 29184},
    {"2004", 29712},
    {"2005", 30192},
    {"2006", 31068},
    {"2007", 32184},
    {"2008", 33276},
    {"2009", 34308},
    {"2010", 34620},
    {"2011", 35352},
    {"2012", 36372},
    {"2013", 37032},
    {"2014", 37548},
    {"2015", 38040},
    {"2016", 38616},
    {"2017", 39228},
    {"2018", 39732},
    {"2019", 40524},
    {"2020", 41136},
    {"2021", 41136},
    {"2022", 41136},
    {"2023", 43992},
    {"2024", 46368},
    {"2025", 47100},
    {"2026", 48060},
};

struct Taux {
    std::string_view annee;
    float socialA;
    float crds;
    float socialB;
};

// Each row holds from its year until the next row's year.
constexpr Taux taux[] = {
    {"2017", 0.068f, 0.005f, 0.082f},
    {"2018", 0.068f, 0.005f, 0.099f},
    {"2019", 0.075f, 0.005f, 0.092f},
};

struct Seuils {
    std::string_view annee;
    SeuilsTauxReduits seuils;
};

// One row a year from 2019, the first year of the reduced sickness rate: 2.5
// and 3.5 times the year's SMIC (each month's) to 2023, the SMIC of
// 31 December 2023 in 2024, 2.25 and 3.3 times that of 1 January 2025 in
// 2025, none from 2026. A year after the last row takes it, a year before the
// first the first.
constexpr Seuils seuils[] = {
    {"2019", {45636.5, 63891.1}},
    {"2020", {46182.5, 64655.5}},
    {"2021", {46899.12, 65658.77}},
    {"2022", {49359.91, 69103.88}},
    {"2023", {52036.83, 72851.56}},
    {"2024", {52416, 73382.4}},
    {"2025", {48648.6, 71351.28}},
    {"2026", {0, 0}}, // abolished: the general reduction takes their place
};

using Formule = ReductionGenerale::Formule;

// One row a year from 2019 (data/param/reduction-generale.csv). In 2019 T
// rose by 0.0405 for the pay of October to December: each month counts a
// twelfth.
constexpr ReductionGenerale reductions[] = {
    {2019, Formule::Lineaire, 18254.60, 20, (0.2809 * 9 + 0.3214 * 3) / 12, (0.2849 * 9 + 0.3254 * 3) / 12, 0, 0,
     1.6},
    {2020, Formule::Lineaire, 18473.00, 50, 0.3205, 0.3245, 0, 0, 1.6},
    {2021, Formule::Lineaire, 18759.65, 50, 0.3206, 0.3246, 0, 0, 1.6},
    {2022, Formule::Lineaire, 19743.96, 50, 0.3195, 0.3235, 0, 0, 1.6},
    {2023, Formule::Lineaire, 20814.73, 50, 0.3191, 0.3231, 0, 0, 1.6},
    {2024, Formule::Lineaire, 21272.76, 50, 0.3194, 0.3234, 0, 0, 1.6},
    {2025, Formule::Lineaire, 21621.60, 50, 0.3194, 0.3234, 0, 0, 1.6},
    {2026, Formule::Puissance, 21876.40, 50, 0.3781, 0.3821, 0.02, 1.75, 3},
};

struct TauxDate {
    std::string_view date; // YYYY-MM-DD, the first day of a month
    TauxGeneralParDefaut taux;
};

// The default general rates that changed between the dates held, each from
// its date (data/param/taux-generaux-en-cours-d-annee.csv, param-2025.csv,
// param-2026.csv); the other entries are the same at every date from 2019.
constexpr TauxDate tauxParDate[] = {
    {"2017-01-01", {4, 0.023, 0.019, 0.004}},
    {"2024-01-01", {4, 0.0242, 0.0202, 0.004}},
    {"2025-01-01", {4, 0.0242, 0.0202, 0.004}},
    {"2026-01-01", {4, 0.0251, 0.0211, 0.004}},
    {"2017-07-01", {12, 0.0015, 0.0015, 0}},
    {"2024-01-01", {12, 0.002, 0.002, 0}},
    {"2024-07-01", {12, 0.0025, 0.0025, 0}},
    {"2025-01-01", {12, 0.0025, 0.0025, 0}},
    {"2025-01-01", {8, 0.0405, 0.0405, 0}},
    {"2025-01-01", {9, 0.0405, 0.0405, 0}},
    {"2025-05-01", {8, 0.04, 0.04, 0}},
    {"2025-05-01", {9, 0.04, 0.04, 0}},
};

// The row of `entree` in force on `date`: the last one dated on or before
// it, else the entry's first.
const TauxDate* tauxEnVigueur(int entree, const std::string& date)
{
    const TauxDate* trouve = nullptr;
    for (const TauxDate& t : tauxParDate) {
        if (t.taux.entree != entree)
            continue;
        if (!trouve || t.date <= date)
            trouve = &t;
    }
    return trouve;
}

std::string premierDuMois(int annee, int mois)
{
    std::string date = std::to_string(annee) + "-00-01";
    date[5] = static_cast<char>('0' + mois / 10);
    date[6] = static_cast<char>('0' + mois % 10);
    return date;
}

// The rate of `entree` for a year's pay of `annee`: each month at the rate in
// force on its first day.
TauxGeneralParDefaut tauxDeLAnnee(int entree, int annee)
{
    const TauxDate* mois[12];
    for (int m = 1; m <= 12; ++m)
        mois[m - 1] = tauxEnVigueur(entree, premierDuMois(annee, m));
    if (std::all_of(std::begin(mois), std::end(mois), [&](const TauxDate* t) { return t == mois[0]; }))
        return mois[0]->taux;
    TauxGeneralParDefaut somme{entree, 0, 0, 0};
    for (const TauxDate* t : mois) {
        somme.total += t->taux.total;
        somme.patronal += t->taux.patronal;
        somme.salarial += t->taux.salarial;
    }
    return {entree, somme.total / 12, somme.patronal / 12, somme.salarial / 12};
}

std::vector<int> entreesParDate()
{
    std::vector<int> entrees;
    for (const TauxDate& t : tauxParDate)
        if (std::find(entrees.begin(), entrees.end(), t.taux.entree) == entrees.end())
            entrees.push_back(t.taux.entree);
    return entrees;
}

std::string anneeDemandee(std::string_view annee)
{
    std::string texte = CoupeCaracteres(annee, 4);
    if (texte.find_first_not_of(' ') == std::string::npos)
        texte = CoupeCaracteres(DateDuJour(0), 4);
    return texte;
}

// The last row whose year is not after the one asked (text order), else the
// first row.
template <typename Row, size_t N>
const Row& rangeeDeLAnnee(const Row (&rangees)[N], std::string_view annee)
{
    const std::string texte = anneeDemandee(annee);
    const auto apres = std::upper_bound(std::begin(rangees), std::end(rangees), texte,
                                        [](const std::string& a, const Row& r) { return a < r.annee; });
    return apres == std::begin(rangees) ? rangees[0] : *std::prev(apres);
}

} // namespace

float PlafondSecuAnnee(std::string_view annee) { return rangeeDeLAnnee(plafonds, annee).montant; }
float PlafondSecuAnnuel() { return PlafondSecuAnnee({}); }

float TauxSocialAAnnee(std::string_view annee) { return rangeeDeLAnnee(taux, annee).socialA; }
float TauxSocialA() { return TauxSocialAAnnee({}); }
float TauxCrdsAnnee(std::string_view annee) { return rangeeDeLAnnee(taux, annee).crds; }
float TauxCrds() { return TauxCrdsAnnee({}); }
float TauxSocialBAnnee(std::string_view annee) { return rangeeDeLAnnee(taux, annee).socialB; }
float TauxSocialB() { return TauxSocialBAnnee({}); }

SeuilsTauxReduits SeuilsTauxReduitsAnnee(std::string_view annee) { return rangeeDeLAnnee(seuils, annee).seuils; }

const ReductionGenerale& ReductionGeneraleAnnee(int annee)
{
    const int appliquee = AnneeReglesSociales(annee);
    for (const ReductionGenerale& r : reductions)
        if (r.annee == appliquee)
            return r;
    return reductions[0];
}

std::vector<TauxGeneralParDefaut> TauxGenerauxParDefautAnnee(int annee)
{
    std::vector<TauxGeneralParDefaut> taux;
    for (const int entree : entreesParDate())
        taux.push_back(tauxDeLAnnee(entree, AnneeReglesSociales(annee)));
    return taux;
}

bool EstTauxGeneralParDefaut(int entree, float patronal, float salarial)
{
    const auto egal = [&](const TauxGeneralParDefaut& t) {
        return static_cast<float>(t.patronal) == patronal && static_cast<float>(t.salarial) == salarial;
    };
    for (const TauxDate& t : tauxParDate)
        if (t.taux.entree == entree && egal(t.taux))
            return true;
    for (int annee = std::begin(reductions)->annee; annee <= std::prev(std::end(reductions))->annee; ++annee)
        for (const TauxGeneralParDefaut& t : TauxGenerauxParDefautAnnee(annee))
            if (t.entree == entree && egal(t))
                return true;
    return false;
}

int AnneeReglesSociales(int annee)
{
    return std::clamp(annee, std::begin(reductions)->annee, std::prev(std::end(reductions))->annee);
}

int AnneeNumerique(std::string_view annee)
{
    const std::string texte = anneeDemandee(annee);
    int valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size() ? valeur : 0;
}

std::string MentionReglesAppliquees(int annee)
{
    const int appliquee = AnneeReglesSociales(annee);
    if (appliquee == annee)
        return {};
    return "règles de " + std::to_string(appliquee) + " appliquées";
}
