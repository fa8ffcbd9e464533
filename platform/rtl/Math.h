// Rounding and arithmetic helpers of the original's Math unit (and Round/Trunc/Frac/Int of its
// System unit). Work is done in extended precision (long double), as the original does.
#pragma once

#include <cmath>
#include <type_traits>

#include "rtl/System.h"

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the original's Round.
Int64 Round(Extended value);
Int64 Trunc(Extended value);    // toward zero
Extended Frac(Extended value);  // value - Int(value), keeps the sign
Extended Int(Extended value);   // the integer part, toward zero
Integer Ceil(Extended value);
Integer Floor(Extended value);

// RoundTo(1234.5678, -2) = 1234.57; RoundTo(1234, 2) = 1200. Halves to even on the scaled value.
Extended RoundTo(Extended value, int digit);
// As RoundTo, but halves go away from zero (SimpleRoundTo(2.345) = 2.35 when the product is exact).
Extended SimpleRoundTo(Extended value, int digit = -2);
// value x 10^decimals in extended precision, to the nearest whole number with halves to even (the
// processor's default rounding), divided back by 10^decimals: the one rounding of a price or a total
// to its decimals. A value rounds as it is stored: 2.675 to 2 decimals is 2.67 and 1.005 is 1.00 (both
// lie just below), 0.125 is 0.12 and 0.375 is 0.38 (exact halves).
Extended RoundHalfEven(Extended value, int decimals);

Extended Power(Extended base, Extended exponent);
Extended IntPower(Extended base, int exponent);

template <class A, class B>
constexpr std::common_type_t<A, B> Max(A a, B b) {
    using T = std::common_type_t<A, B>;
    return static_cast<T>(a) > static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
}
template <class A, class B>
constexpr std::common_type_t<A, B> Min(A a, B b) {
    using T = std::common_type_t<A, B>;
    return static_cast<T>(a) < static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
}
template <class T>
constexpr int Sign(T value) {
    return value > T{} ? 1 : (value < T{} ? -1 : 0);
}

// Floating comparison with the original's default tolerance (relative, from the operands' size
// when epsilon is 0).
bool SameValue(Extended a, Extended b, Extended epsilon = 0);
bool IsZero(Extended value, Extended epsilon = 0);
int CompareValue(Extended a, Extended b, Extended epsilon = 0);  // -1, 0, 1

template <class T>
constexpr T IfThen(bool condition, T whenTrue, T whenFalse = T{}) {
    return condition ? whenTrue : whenFalse;
}
