#pragma once

#include <cstdint>

// The 6-byte real of the in-memory work arrays: byte 0 the exponent biased by
// 129 (0 means zero), bytes 1 to 5 the 39-bit mantissa, least significant
// first, the top bit of byte 5 the sign. Value: (1 + m / 2^39) * 2^(e - 129).

double real48ToDouble(const uint8_t bytes[6]);
// Rounded to the nearest mantissa; values below the smallest magnitude
// (2^-128) become 0, values above the largest and infinities become the
// largest of their sign; NaN becomes 0.
void doubleToReal48(double value, uint8_t bytes[6]);
