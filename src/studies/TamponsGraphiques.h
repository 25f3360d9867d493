#pragma once

#include <array>
#include <cstdint>
#include <string>

// Work areas of the working-capital and liquidity charts; only their chart
// writers fill and read them. Allocated (zero-filled) and released with the
// other global work buffers.
extern std::array<uint8_t, 900> TamponFondsRoulement;
extern std::array<uint8_t, 84> TamponLiquidite;

// TableauGraphe: the 150 amounts of TamponFondsRoulement, 6-byte reals;
// amount (bar 1 to 5, series 1 to 10, column 1 to 3) is element
// ((bar - 1) * 10 + series - 1) * 3 + column, from 1. Out of range: reads
// 0, writes nothing.
double TableauGraphe(int barre, int serie, int colonne);
void FixeTableauGraphe(int barre, int serie, int colonne, double valeur);
// Every amount of TableauGraphe at 0.
void VideTableauGraphe();

// LibellesGraphe: four bar labels of at most 20 characters in TamponLiquidite.
std::string LibelleGraphe(int numero);
void FixeLibelleGraphe(int numero, const std::string& libelle);
