#pragma once

#include <string>

// Report values of "IWPIMRETG": the estimated retirement of the employees of
// CategorieCourante, with the existing contracts, then with the recommended
// ones, and the article 83 contract of the simulated rates with each
// employee's annuity options. Reads CLISOC, RETSURCO, PROFCLI, CHARSOC and
// SOCIETE; writes only the value store under `prefixe` (the request is queued
// first). The employees of row q (from 1, in name order) have "COL1" + q...
// with q written by rowNumber.
void ImpRetraiteSalaries(const std::string& prefixe);
