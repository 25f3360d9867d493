#include "studies/TamponsGraphiques.h"

std::array<uint8_t, 900> TamponFondsRoulement{};
std::array<uint8_t, 84> TamponLiquidite{};
