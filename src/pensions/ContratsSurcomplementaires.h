#pragma once

#include <string>

class TableMortaliteLue;

// The recommended supplementary-pension contracts of a person: rubric "82002"
// (article 82) and "83002" (article 83) of RETSURCO.
//
// The yearly premium (field 4), net of the social levies, is paid at the
// start of each year from the working year to the year before retirement (at
// least once) and grows at the contract's revaluation rate (field 11) until
// the retirement year. The capital goes to field 12, and the six annuities it
// buys at the planned retirement age to field 13, at the technical rate of
// the first character of the rate-and-option code (field 14): 1 to 3 paid
// once a year, 4 to 6 paid monthly; 1 and 4 on a single life, 2 and 5 with
// 60 % reversion, 3 and 6 with 100 % reversion to a spouse of the spouse's
// birth year (the person's own when unknown).
//
// A premium of 0 removes the row. Without the person's CLISOC row or the
// rubric row nothing is done. The CLISOC buffer and position are given back.
// The annuities convert on the caller's mortality table.
void ChargeContratsArt82(const std::string& Societe, const std::string& Personne, TableMortaliteLue& mortalite);
void ChargeContratsArt83(const std::string& Societe, const std::string& Personne, TableMortaliteLue& mortalite);
