#pragma once

#include <cstdint>
#include <string>

// The bar charts of the finance section, each drawn by the external grapher
// from a descriptor written through the graph channel into the work folder.
//
// The balance-sheet and income-statement charts read one amount column of
// TableauFinancier as ChargeBilan / ChargeCompteResultat left it. The
// functional and liquidity charts read TableauGraphe, which their value
// operation fills for the last three study years (column 3 the last year).
// `ImprimeSansVoir` keeps its first character ("1": no window).

// "BIL" + year: assets and liabilities, 13 series.
void GrapheBilan(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee);
// "RES" + year: charges and income, with the profit or the loss.
void GrapheCompteResultat(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee);

// Working capital, its need and the treasury, into TableauGraphe and the
// four bar labels. The flag is not used.
void ValeursFondsRoulement(const std::string& ImprimeSansVoir);
// "FONC" + year, from ValeursFondsRoulement.
void GrapheFondsRoulement(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee);

// Assets and liabilities by term and the financial working capital, into
// TableauGraphe and three bar labels. The flag is not used.
void ValeursLiquidite(const std::string& ImprimeSansVoir);
// "LIQ" + year, from ValeursLiquidite.
void GrapheLiquidite(const std::string& ImprimeSansVoir, int16_t Colonne, int16_t Annee);

// The colour text of series s as each chart's "#COULEURS" line writes it:
// an element of CouleursGraphe, a palette number or "$" and a theme chart
// colour, by StyleImpression2015. The document legends take theirs from here.
std::string CouleurSerieBilan(int serie); // 1 to 13
std::string CouleurSerieCompteResultat(int serie); // 1 to 10
std::string CouleurSerieFondsRoulement(int serie); // 1 to 8
std::string CouleurSerieLiquidite(int serie); // 1 to 6
