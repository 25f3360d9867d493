#pragma once

#include <string>

// The benefits that a person's mandatory scheme pays on death, invalidity or
// sick leave, one calculator per profession code or group of codes. Each
// takes the calculation key (person 9, company 8, profession 5) and the
// person's yearly income (read by "07000" and "08000" only), and writes the
// welfare fields of the key's PROFCLI row (PVCAPDC to PVDUREEMAX); nothing
// without a row. A row whose COTFUTURE is not "O" gets zeros, except under
// PrevoyanceGenerale.

// "07000": death capital, invalidity annuities up to 60 from the best
// revalued salaries, and a daily allowance with exactly one running period.
void PrevoyanceCode07000(const std::string& cle, float revenu);
// "08000": fixed invalidity annuities before 60, and a daily allowance with
// at least one running period.
void PrevoyanceCode08000(const std::string& cle, float revenu);
// "09006", "09043", "09030", "09025", "09022": amounts by the contribution
// class of the person in the company (600 for a private client), for every
// PROFCLI row of the person and company whatever its COTFUTURE. The planned
// age and the pensions stored are left as they were.
void PrevoyanceGenerale(const std::string& cle, float revenu);
// "10006", "10007": doctors, by the points of fund "MEDECINS" and the class
// of the line "PCMEDEC01".
void PrevoyanceMedecins(const std::string& cle, float revenu);
void PrevoyanceCode10001(const std::string& cle, float revenu);
void PrevoyanceCode10003(const std::string& cle, float revenu);
// "09009": invalidity by the years of the profession's periods.
void PrevoyanceCode09009(const std::string& cle, float revenu);
// "09023": amounts by the rank of the yearly points PTSCOMPL.
void PrevoyanceCode09023(const std::string& cle, float revenu);
