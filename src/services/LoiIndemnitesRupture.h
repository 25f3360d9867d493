#pragma once

#include <span>
#include <string>
#include <string_view>

// The social law of the indemnities of a retirement by the employer and of a
// dismissal, by date: the rows of data/ifc/contribution-mise-a-la-retraite.csv
// (a test holds them equal), with their sources there.

// The employer's contribution on the indemnity of a retirement at the
// employer's initiative (Code de la sécurité sociale L137-12): its rate from
// a departure date (YYYYMMDD) to the next row's, none before the first; on the
// whole indemnity, or from 1 September 2023 on the part of it excluded from the
// base of the social-security contributions.
struct ContributionMiseRetraite {
    std::string_view depuis; // YYYYMMDD
    long double taux;
    bool surPartExoneree;
    std::string_view loi; // the law that set the rate, as a page cites it; empty when not cited
};
std::span<const ContributionMiseRetraite> ContributionsMiseRetraite();
// The row in force on `date` (YYYYMMDD); null before the first.
const ContributionMiseRetraite* ContributionMiseRetraiteAu(std::string_view date);

// The indemnity of a dismissal or of a retirement by the employer is excluded
// from the base of the social-security contributions up to 2 annual ceilings
// (PASS), and wholly included in it above 10 (CSS art. L242-1, II, 7°: 2 PASS
// from 2012, 10 PASS from 1 September 2012, applied at every date).
inline constexpr double kPlafondsExoneresIndemniteRupture = 2;
inline constexpr double kPlafondsAssujettissementTotalIndemniteRupture = 10;

// The part of an indemnity `montant` excluded from the contributions' base,
// the annual ceiling being `plafond`: up to 2 ceilings, none above 10.
long double PartExonereeIndemniteRupture(long double montant, double plafond);

// A date (YYYYMMDD) as a sentence writes it: "1er septembre 2023",
// "31 décembre 2025".
std::string DateEnToutesLettres(std::string_view date);
