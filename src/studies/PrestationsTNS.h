#pragma once

#include <array>
#include <string>

// The mandatory welfare benefits of a self-employed person for one
// profession and one year's income.

// Elements 1 to 21 (index 0 unused): 1 death capital, 2 disability capital,
// 3 death annuity, 5 to 7 the three annuities of the second group (6 the
// disability annuity), 8 the daily allowance; 4 and 12 to 21 are always 0,
// 9 to 11 are left as the caller gave them.
struct PrestationsTNS {
    std::array<float, 22> elements{};

    float& operator[](int i) { return elements[static_cast<size_t>(i)]; }
    float operator[](int i) const { return elements[static_cast<size_t>(i)]; }
};

// The points a year's income `revenu` gives in the scheme of profession
// `code`, with `plafond` the year's social-security ceiling: "07000" and
// "08000" by their contribution, "09006", "09043", "09030", "09025",
// "09022" and "09023" by their tables. False for any other code, and for an
// income past the tables' last bound (the points then stay as they were).
bool PointsAnneeTNS(const std::string& code, float revenu, double plafond, float& points);

// The benefits of the person's profession `code` for the year's income
// `revenu`, into `prestations`: the profession's welfare calculator run on
// the person's profession row of `code` marked "O" with the year's points
// of that income (PointsAnneeTNS) in place of its own, computed without a
// write, each element the sum of the first group's amount stored on the
// row and the calculator's. Whether the company may be written or not, the
// same figures: the calculator's are then written on its rows as the record
// of the last figures given (skipped for a read-only company); a failed
// write stops an enclosing unit, a print's. Without such a row the
// calculator still runs and no points stand in. The ceiling is that of the
// working year, else the latest year's.
void PointsRetraiteTNS(const std::string& code, const std::string& personne, PrestationsTNS& prestations,
                       float revenu);
