// Rounding to the nearest integer, halves to even, saturating at the int32
// range, for double and long double. This file is also built with a 64-bit
// long double and with x87 double arithmetic where the compiler offers them,
// so it avoids the C library's long double functions (their ABI differs there).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Rounding.h"

namespace {

TEST(RoundingTest, HalvesGoToTheEvenNeighbourAndHugeValuesSaturate) {
  struct Case {
    double value;
    int32_t expected;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {2.7, 3},
      {-0.5, 0},
      {-1.5, -2},
      {-2.7, -3},
      {639.6, 640},
      {-20.4, -20},
      {0.49999999999999994, 0},
      // The neighbours of halves, after odd and even whole parts.
      {1.4999999999999998, 1},
      {-1.4999999999999998, -1},
      {2.5000000000000004, 3},
      {-2.5000000000000004, -3},
      {3.4999999999999996, 3},
      {495.5, 496},
      {2147483646.5, 2147483646},
      {-2147483647.5, INT32_MIN},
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

// Eighths from -500 to 500, exactly and nudged either way, against the
// rounding done in integers.
TEST(RoundingTest, AgreesWithIntegerRoundingOverASweepOfEighths) {
  for (int64_t i = -4000; i <= 4000; ++i) {
    const int64_t floorQuotient = (i >= 0 ? i : i - 7) / 8, remainder = i - 8 * floorQuotient;
    for (int nudge = -1; nudge <= 1; ++nudge) {
      int64_t expected = floorQuotient + (remainder > 4);
      if (remainder == 4)
        expected =
            nudge > 0 || (nudge == 0 && floorQuotient % 2 != 0) ? floorQuotient + 1 : floorQuotient;
      const double value = static_cast<double>(i) / 8 + nudge * 1e-9;
      ASSERT_EQ(RoundToInt(value), expected) << value;
      const long double extended = static_cast<long double>(i) / 8 + nudge * 1e-12L;
      ASSERT_EQ(RoundToInt(extended), expected) << value << " (long)";
    }
  }
}

TEST(RoundingTest, LongDoubleKeepsTheFractionOnlyItsFormatCanHold) {
  EXPECT_EQ(RoundToInt(10.5L + 1e-15L), 11);
  EXPECT_EQ(RoundToInt(10.5L), 10);
  // 1073741822.5 + 2^-30 needs 61 mantissa bits: above the tie where the
  // format holds it, the tie itself (to even) where it does not.
  const long double justAboveTie = 1073741822.5L + std::ldexp(1.0, -30);
  const int32_t expected = std::numeric_limits<long double>::digits >= 61 ? 1073741823 : 1073741822;
  EXPECT_EQ(RoundToInt(justAboveTie), expected);
}

}  // namespace
