#pragma once

#include <string>

// Base-scheme pensions of the self-employed and of public servants for the
// profession of `cle` (person 9, company 8, profession 5), from the person's
// periods of that profession. Each writes the base results of the key's
// PROFCLI row (nothing without a row): acquired and projected pensions, the
// reduction and the increases, the spouse's reversions now and after
// retirement, and its retirement age in AGERET. A person past the planned age
// gets zeros.

// Liberal professions: points priced at 0.654, yearly base points projected
// for each running period.
void RetraiteBasePROFLIB(const std::string& cle);

// A full pension of 18964 in proportion of the quarters over those required,
// or 4023.51 in proportion of the years for a career of 15 years at most;
// nothing before 60.
void RetraiteBaseProrata(const std::string& cle);

// Farmers: a flat pension of at most 4023.51 in proportion of the quarters,
// and proportional points priced at 4.49.
void RetraiteBaseEXPLAGR1(const std::string& cle);

// Public service: 1.807 % of the last salary a year of service, 40 years at
// most.
void RetraiteBaseFONCTION01(const std::string& cle);
