#pragma once

#include <array>
#include <cstdint>

// Work areas of the working-capital and liquidity charts; only their chart
// writers fill and read them. Allocated (zero-filled) and released with the
// other global work buffers.
extern std::array<uint8_t, 900> TamponFondsRoulement;
extern std::array<uint8_t, 84> TamponLiquidite;
