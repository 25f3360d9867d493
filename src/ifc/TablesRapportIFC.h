#pragma once

#include <string>

// Report values of the turnover and mortality tables.

// Turnover table of the open company (SOCIETE buffer) for the liability
// document, under `prefixe`.
void PrepareTurnover(const std::string& prefixe);
// Mortality tables "TD1416" of both sexes for the liability document: rows of
// three ages, the last one or two ages on a row of their own with empty cells;
// "MORTNB1" + sex is the number of rows plus one.
void PrepareMortalite(const std::string& prefixe);
// Print callback of "IWIMPMORT": "M" or any other text for the female table.
// "MORTNB1" is the number of rows written plus one.
void ImpTableMortalite(const std::string& sexe);
// Print callback of "IWIMPTURN": the rates of the turnover window on screen.
void ImpTurnover(const std::string&);
