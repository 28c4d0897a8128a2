// Exact conversions between doubles and decimal digits, in integer arithmetic
// only, so every target gives the same digits and the same doubles whatever
// its C++ library offers and however its hardware evaluates floating point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A positive decimal number 0.D1 D2 D3 ... × 10^PointPosition, with D1 not
// zero and no trailing zeros; Digits is empty for zero.
struct DecimalDigits {
  std::string Digits;
  int PointPosition = 0;
};

// The exact decimal expansion of |value| (finite; at most 767 digits).
DecimalDigits ExactDecimalDigits(double value);

// The fewest digits that read back as |value| (finite), the closest such
// digits when there are several, ties to an even last digit.
DecimalDigits ShortestDecimalDigits(double value);

// The double nearest to 0.digits × 10^pointPosition, halves to the even
// neighbour; digits are '0'..'9', any length. Gives infinity beyond the double
// range and zero below half the smallest subnormal.
double NearestDouble(std::string_view digits, int64_t pointPosition);
