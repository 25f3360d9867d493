#pragma once

#include <string>

// The finance document ("IWPIMPFIN"): its chapter selection from the print
// options, the amount unit and the values of each ticked section, all under
// the document prefix (its first 14 characters).

void ImpFinances(const std::string& prefixe);

// Balance-sheet chapters (1"FBI…" to 3"FBI…", "FBIGRNBANNE") from the "BIL"
// rows of the open company, for the last study year and the two before it
// whose options "EBILAN1" to "EBILAN3" are ticked.
void PrepareBilan(const std::string& prefixe);
// Income-statement chapters (p"CRS…", "CRSNBANNE") from the "CPR" rows, by
// the options "ECPTERESULT1" to "ECPTERESULT3".
void PrepareCompteResultat(const std::string& prefixe);
