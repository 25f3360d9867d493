/*
 * Answers questions of date and amount on severance indemnities from constant tables and ceilings.
 * The functions keep no state and can be called in any order.
 */
#include "services/LoiIndemnitesRupture.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Rows must stay in ascending date order: the lookup keeps the last one that has begun.
constexpr ContributionMiseRetraite kContributions[] = {
    {"20071011", 0.25L, false, ""},
    {"20090101", 0.5L, false, ""},
    {"20230901", 0.3L, true, "loi n° 2023-270 du 14 avril 2023, article 4"},
    {"20251231", 0.4L, true, "loi n° 2025-1403 du 30 décembre 2025, article 15"},
};

constexpr std::array<std::string_view, 12> kMois = {"janvier", "février", "mars", "avril", "mai", "juin",
                                                    "juillet", "août", "septembre", "octobre", "novembre", "décembre"};

// Gives -1 as soon as a character is not a digit; an empty text gives 0.
int chiffres(std::string_view texte)
{
    int valeur = 0;
    for (const char c : texte) {
        if (c < '0' || c > '9')
            return -1;
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

} // namespace

std::span<const ContributionMiseRetraite> ContributionsMiseRetraite() { return kContributions; }

const ContributionMiseRetraite* ContributionMiseRetraiteAu(std::string_view date)
{
    // Text order equals date order for YYYYMMDD. "20090615" passes the first two rows and fails
    // the others, so the rate is 0.5.
    const ContributionMiseRetraite* enVigueur = nullptr;
    for (const ContributionMiseRetraite& c : kContributions)
        if (date >= c.depuis)
            enVigueur = &c;
    return enVigueur;
}

long double PartExonereeIndemniteRupture(long double montant, double plafond)
{
    // With a ceiling of 40000, an indemnity of 300000 gives 80000, exactly 400000 still gives
    // 80000, and anything above gives 0.
    if (montant <= 0 || montant > kPlafondsAssujettissementTotalIndemniteRupture * plafond)
        return 0;
    return std::min(montant, static_cast<long double>(kPlafondsExoneresIndemniteRupture * plafond));
}

std::string DateEnToutesLettres(std::string_view date)
{
    if (date.size() < 8)
        return std::string(date);
    const int jour = chiffres(date.substr(6, 2));
    const int mois = chiffres(date.substr(4, 2));
    // A date that cannot be read is returned as it came.
    if (jour < 1 || mois < 1 || mois > 12 || chiffres(date.substr(0, 4)) < 0)
        return std::string(date);
    return (jour == 1 ? std::string("1er") : std::to_string(jour)) + " " + std::string(kMois[static_cast<size_t>(mois - 1)])
        + " " + std::string(date.substr(0, 4));
}
