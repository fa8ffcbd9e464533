#include "rtl/Math.h"

#include <algorithm>

#include "rtl/SysUtils.h"

namespace {
// Whole numbers outside the 64-bit range (and NaN) cannot be returned: the original raises.
Int64 ToInt64(Extended whole) {
    if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<Int64>(whole);
}
Integer ToInteger(Extended whole) {
    if (!(whole >= -2147483648.0L && whole <= 2147483647.0L))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<Integer>(whole);
}
}  // namespace

Int64 Round(Extended value) {
    // remainder() rounds its quotient to nearest, halves to even, whatever the rounding mode.
    if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
    return ToInt64(value - std::remainder(value, 1.0L));
}

Int64 Trunc(Extended value) {
    return ToInt64(std::trunc(value));
}
Extended Frac(Extended value) {
    return value - std::trunc(value);
}
Extended Int(Extended value) {
    return std::trunc(value);
}
Integer Ceil(Extended value) {
    return ToInteger(std::ceil(value));
}
Integer Floor(Extended value) {
    return ToInteger(std::floor(value));
}

Extended IntPower(Extended base, int exponent) {
    // Repeated squaring; a negative exponent gives the reciprocal of the positive power.
    unsigned n = exponent < 0 ? static_cast<unsigned>(-exponent) : static_cast<unsigned>(exponent);
    Extended result = 1.0L, b = base;
    while (n != 0) {
        if ((n & 1U) != 0) result *= b;
        b *= b;
        n >>= 1U;
    }
    return exponent < 0 ? 1.0L / result : result;
}

Extended Power(Extended base, Extended exponent) {
    if (exponent == 0.0L) return 1.0L;
    if (base == 0.0L && exponent > 0.0L) return 0.0L;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L)
        return IntPower(base, static_cast<int>(exponent));
    return std::pow(base, exponent);
}

Extended RoundTo(Extended value, int digit) {
    Extended factor = IntPower(10.0L, digit);
    Extended scaled = value / factor;
    return (scaled - std::remainder(scaled, 1.0L)) * factor;
}

Extended RoundHalfEven(Extended value, int decimals) {
    const Extended scale = std::pow(10.0L, static_cast<Extended>(decimals));
    return std::nearbyint(value * scale) / scale;
}

Extended SimpleRoundTo(Extended value, int digit) {
    Extended factor = IntPower(10.0L, digit);
    if (value < 0) return std::trunc(value / factor - 0.5L) * factor;
    return std::trunc(value / factor + 0.5L) * factor;
}

namespace {
constexpr Extended FuzzFactor = 1000.0L;
constexpr Extended DoubleResolution = 1e-15L * FuzzFactor;
}  // namespace

bool SameValue(Extended a, Extended b, Extended epsilon) {
    if (epsilon == 0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * DoubleResolution, DoubleResolution);
    return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

bool IsZero(Extended value, Extended epsilon) {
    if (epsilon == 0) epsilon = DoubleResolution;
    return std::fabs(value) <= epsilon;
}

int CompareValue(Extended a, Extended b, Extended epsilon) {
    if (SameValue(a, b, epsilon)) return 0;
    return a < b ? -1 : 1;
}
