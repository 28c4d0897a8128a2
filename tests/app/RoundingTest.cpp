// Rounding to the nearest integer, halves to even, saturating at the int32 range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Rounding.h"

namespace {

// Checks RoundToInt for double and long double, first on a table of ties, limits, infinities and
// NaN, then on a sweep compared with std::nearbyint. That comparison relies on the default
// rounding mode, to nearest with ties to even, which nothing here changes.
TEST(RoundingTest, HalvesGoToTheEvenNeighbourAndHugeValuesSaturate) {
  struct Case {
    double value;
    int32_t expected;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {639.6, 640},
      {-20.4, -20},
      {2147483647.4, INT32_MAX},
      {2147483647.5, INT32_MAX},
      {-2147483648.5, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {5e300, INT32_MAX},
      {-5e300, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MAX},
      {-std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    EXPECT_EQ(RoundToInt(static_cast<long double>(c.value)), c.expected) << c.value << " (long)";
  }
}

TEST(RoundingTest, AgreesWithNearbyintOverASweepOfFractions) {
  for (int64_t i = -4000; i <= 4000; ++i) {
    // Multiples of 3 stay exact eighths, the others move slightly away from zero: i = 12 gives the
    // tie 1.5, which goes to 2, while i = 4 gives 0.500000001, which goes to 1 and not to the even
    // 0.
    const double value = static_cast<double>(i) / 8 + (i % 3) * 1e-9;
    ASSERT_EQ(RoundToInt(value), static_cast<int32_t>(std::nearbyint(value))) << value;
    const long double extended = static_cast<long double>(i) / 8 + (i % 3) * 1e-12L;
    ASSERT_EQ(RoundToInt(extended), static_cast<int32_t>(std::nearbyint(extended))) << value;
  }
  // A fraction only extended precision can hold still decides the rounding.
  EXPECT_EQ(RoundToInt(10.5L + 1e-15L), 11);
  EXPECT_EQ(RoundToInt(10.5L), 10);
}

}  // namespace
