#pragma once

#include <cstdint>
#include <string>

// Lookups about a person's career that every pension and welfare calculator
// needs: quarters of insurance, quarters of activity, children, and the
// yearly social-security ceiling. None of them writes a row.

// Quarters of insurance of person `client` (9) in company `societe` (8):
// salaried periods ("03000", "07000", "08000") count the quarters of their
// SALCLI years, other periods the calendar quarters they touch; a running
// period ends when the person reaches the planned retirement age. At most 4
// a year, years counted from the start of the first period up to 100 years
// later (other years are ignored). The PERIOCLI buffer and position are
// left as found.
int32_t TrimestresCotises(const std::string& client, const std::string& societe);

// Distinct quarters covered by the person's periods in the company, counted
// from the start of the first period (at most 400); a running period ends at
// the working date. The PERIOCLI buffer and position are left as found.
int32_t TrimestresActivite(const std::string& client, const std::string& societe);

// Children of the person (of the person's rank or of both parents) among the
// household's ENFANT rows; with `aChargeSeulement`, only those younger than
// their age limit and than 25. Without rows: the counts of the person's
// situation in company `societe` (blank: a private client).
int32_t NombreEnfants(const std::string& client, const std::string& societe, bool aChargeSeulement);

// The same count from the household's ENFANT rows alone: 0 without rows.
int32_t EnfantsDuFoyer(const std::string& client);

// The yearly ceiling of year `annee` (4 characters): that year's PLAFSECU
// row, else the next year present, else the last row; 0 when the table is
// empty. The PLAFSECU buffer stays on the row read.
double LitPlafondSecu(const std::string& annee);
