#include "services/tables/Real48.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kMantissaScale = 549755813888.0; // 2^39
constexpr uint64_t kMantissaMask = (uint64_t(1) << 39) - 1;

void store(uint8_t bytes[6], int exponent, uint64_t mantissa, bool negative)
{
    bytes[0] = static_cast<uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<uint8_t>(mantissa & 0xFF);
        mantissa >>= 8;
    }
    if (negative)
        bytes[5] |= 0x80;
}

} // namespace

double real48ToDouble(const uint8_t bytes[6])
{
    if (bytes[0] == 0)
        return 0.0;
    uint64_t mantissa = 0;
    for (int i = 5; i >= 1; --i)
        mantissa = (mantissa << 8) | bytes[i];
    mantissa &= kMantissaMask;
    const double magnitude = std::ldexp(1.0 + static_cast<double>(mantissa) / kMantissaScale, bytes[0] - 129);
    return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

void doubleToReal48(double value, uint8_t bytes[6])
{
    std::memset(bytes, 0, 6);
    if (value == 0.0 || std::isnan(value))
        return;
    const bool negative = value < 0;
    if (std::isinf(value)) {
        store(bytes, 255, kMantissaMask, negative);
        return;
    }
    int e2 = 0;
    const double fraction = std::frexp(std::fabs(value), &e2); // [0.5, 1)
    // |value| = (2 * fraction) * 2^(e2 - 1), so the biased exponent is e2 + 128.
    int exponent = e2 + 128;
    double m = std::nearbyint((2.0 * fraction - 1.0) * kMantissaScale);
    if (m >= kMantissaScale) {
        m = 0;
        ++exponent;
    }
    if (exponent < 1)
        return; // below the smallest magnitude
    if (exponent > 255) {
        store(bytes, 255, kMantissaMask, negative);
        return;
    }
    store(bytes, exponent, static_cast<uint64_t>(m), negative);
}
