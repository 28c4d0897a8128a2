// Round to the nearest integer, halves to the even neighbour, saturating at the
// int32 range (NaN gives 0), so any value from play or from a file is safe.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t RoundToInt(double value) {
  if (!(value > -2147483648.5 && value < 2147483647.5)) {  // out of range, or NaN
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
  }
  return static_cast<int32_t>(std::nearbyint(value));
}

inline int32_t RoundToInt(long double value) {
  if (!(value > -2147483648.5L && value < 2147483647.5L)) {
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
  }
  return static_cast<int32_t>(std::nearbyint(value));
}
