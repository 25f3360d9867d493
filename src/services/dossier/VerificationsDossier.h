#pragma once

#include <string>

// Checks of what a window is about to save.

// The age pyramid window: for each category (directors, executives, article
// 36, non-executives, others) the user changed from what the window showed
// (the staff of the working date of the company in the SOCIETE buffer), when
// its age bands are filled in and do not add up to its total, the user is
// asked whether to correct them. True when the figures may be saved; false as
// soon as the user chooses to correct.
bool VerifieTranchesAge();

// A career period being entered ("DATEDEB", "YES_NO" for a running period,
// "DATEFIN"), for the person, company and profession prefix `cle` (its first
// 22 characters); `mode` "NEW" also refuses a period that overlaps another
// one of the same prefix. The faults found are shown as one list (codes
// "0062", "0071" of MESSAGES) and the cursor goes to the first faulty date;
// then false. The PERIOCLI buffer is kept.
bool VerifiePeriode(const std::string& cle, const std::string& mode);
