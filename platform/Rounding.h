// Round to the nearest integer, halves to the even neighbour, saturating at the
// int32 range (NaN gives 0), so any value from play or from a file is safe.
#pragma once

#include <cmath>
#include <cstdint>

// Adding and taking away 1.5 * 2^(mantissa bits - 1) leaves no fraction bits,
// so the hardware's round-to-nearest-even does the rounding; this is exact for
// every value in the int32 range and much cheaper than nearbyint, which saves
// and restores the floating-point environment on every call.
inline int32_t RoundToInt(double value) {
  if (!(value > -2147483648.5 && value < 2147483647.5)) {  // out of range, or NaN
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
  }
  constexpr double Shift = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<int32_t>((value + Shift) - Shift);
}

inline int32_t RoundToInt(long double value) {
  if (!(value > -2147483648.5L && value < 2147483647.5L)) {
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
  }
  constexpr long double Shift = 13835058055282163712.0L;  // 1.5 * 2^63
  return static_cast<int32_t>((value + Shift) - Shift);
}
