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

// True when the total rate of an article 83 contribution (the sum of its
// four band rates) is above 1 %: its documents then say how much of it the
// company pays. Judged to the millionth: rates stored as singles that make
// exactly 1 % (0.004 + 0.006, 0.002 + 0.008) add up to a trifle more.
bool CotisationArticle83AuDelaDeUnPourCent(double total);
