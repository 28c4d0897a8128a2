// Round to the nearest integer, halves to the even neighbour, saturating at the
// int32 range (NaN gives 0), so any double from play or from a file is safe.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t RoundToInt(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0L) return INT32_MAX;
  if (value <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(value));
}

inline int32_t RoundToInt(double value) {
  return RoundToInt(static_cast<long double>(value));
}
