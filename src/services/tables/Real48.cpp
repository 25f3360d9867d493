#include "services/tables/Real48.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kMantissaMask = (uint64_t(1) << 39) - 1;

// The six bytes, exponent first, then the mantissa's low byte to its high byte
// with the sign in the top bit: the low 48 bits of one little-endian word.
void store(uint8_t bytes[6], int exponent, uint64_t mantissa, bool negative)
{
    const uint64_t word = static_cast<uint64_t>(exponent) | (mantissa << 8) | (uint64_t(negative) << 47);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &word, 6);
    } else {
        for (int i = 0; i < 6; ++i)
            bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

} // namespace

double real48ToDouble(const uint8_t bytes[6])
{
    if (bytes[0] == 0)
        return 0.0;
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, 6);
    } else {
        for (int i = 5; i >= 0; --i)
            word = (word << 8) | bytes[i];
    }
    const uint64_t mantissa = (word >> 8) & kMantissaMask;
    // (1 + mantissa / 2^39) * 2^(exponent - 129), always a normal double:
    // its bits are put together directly.
    uint64_t bits = (static_cast<uint64_t>(bytes[0] - 129 + 1023) << 52) | (mantissa << 13);
    bits |= (word >> 47) << 63;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void doubleToReal48(double value, uint8_t bytes[6])
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // Zero and the subnormals are below the smallest magnitude.
    if (e == 0) {
        store(bytes, 0, 0, false);
        return;
    }
    if (e == 0x7FF) {
        if (fraction == 0) // infinity; not a number stays 0
            store(bytes, 255, kMantissaMask, negative);
        else
            store(bytes, 0, 0, false);
        return;
    }
    // |value| = (1 + fraction / 2^52) * 2^(e - 1023), so the biased exponent
    // is e - 1023 + 129; the 52 bits rounded to 39, an exact half to even.
    int exponent = e - 1023 + 129;
    uint64_t m = fraction >> 13;
    const uint64_t rest = fraction & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (m & 1) != 0))
        ++m;
    if (m > kMantissaMask) {
        m = 0;
        ++exponent;
    }
    if (exponent < 1) { // below the smallest magnitude
        store(bytes, 0, 0, false);
        return;
    }
    if (exponent > 255) {
        store(bytes, 255, kMantissaMask, negative);
        return;
    }
    store(bytes, exponent, m, negative);
}
