#include "services/ConstantesAnnuelles.h"

#include <algorithm>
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
// 31 December 2023 in 2024, 2.25 and 3.3 times that of 1 January 2025 from
// 2025. A year after the last row takes it (no later year is known yet), a
// year before the first the first.
constexpr Seuils seuils[] = {
    {"2019", {45636.5, 63891.1}},
    {"2020", {46182.5, 64655.5}},
    {"2021", {46899.12, 65658.77}},
    {"2022", {49359.91, 69103.88}},
    {"2023", {52036.83, 72851.56}},
    {"2024", {52416, 73382.4}},
    {"2025", {48648.6, 71351.28}},
};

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

int AnneeReglesSociales(int annee)
{
    const int premiere = std::stoi(std::string(std::begin(seuils)->annee));
    const int derniere = std::stoi(std::string(std::prev(std::end(seuils))->annee));
    return std::clamp(annee, premiere, derniere);
}

std::string MentionReglesAppliquees(int annee)
{
    const int appliquee = AnneeReglesSociales(annee);
    if (appliquee == annee)
        return {};
    return "règles de " + std::to_string(appliquee) + " appliquées";
}
