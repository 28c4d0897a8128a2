// Round to the nearest integer, halves to the even neighbour, saturating at the
// int32 range (NaN gives 0), so any value from play or from a file is safe.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace rounding_detail {

// The whole part by truncation and the fraction it leaves are both exact in
// any binary format (64-bit, x87 80-bit or 128-bit long double) and under any
// evaluation precision, so the comparisons with one half decide exactly; no
// magic constant depends on the width of the mantissa.
//
// An odd whole part takes a fraction of exactly one half away from itself,
// an even one keeps it: the threshold a fraction must pass is one half for
// an even whole part and the value just below one half for an odd one, so
// one ordered compare decides each direction.
template <typename Real>
int32_t RoundHalfToEven(Real value) {
  if (!(value > Real(-2147483648.5) && value < Real(2147483647.5))) {  // out of range, or NaN
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
  }
  // The spacing just below one half is a quarter of the spacing at one.
  static constexpr Real JustBelowHalf = Real(0.5) - std::numeric_limits<Real>::epsilon() / 4;
  static constexpr Real Thresholds[2] = {Real(0.5), JustBelowHalf};
  const int64_t whole = static_cast<int64_t>(value);
  const Real fraction = value - static_cast<Real>(whole);
  const Real threshold = Thresholds[whole & 1];
  return static_cast<int32_t>(whole + (fraction > threshold) - (fraction < -threshold));
}

}  // namespace rounding_detail

inline int32_t RoundToInt(double value) {
  return rounding_detail::RoundHalfToEven(value);
}

inline int32_t RoundToInt(long double value) {
  return rounding_detail::RoundHalfToEven(value);
}
