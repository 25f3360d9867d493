#pragma once

#include <cstdint>
#include <map>

// The yearly social-security ceilings and salary revaluation coefficients,
// read once for a calculation; a year without its own row takes the last
// row's. A coefficient of 0 (none entered) leaves the salaries as they are.
class PlafondsSecu {
public:
    PlafondsSecu();

    struct Annee {
        double plafond = 0;
        double coefficient = 1;
    };
    Annee annee(int32_t annee) const;
    // The last row's (zeros and 1 when the table is empty).
    Annee derniere() const;

private:
    std::map<int32_t, Annee> annees_;
};
