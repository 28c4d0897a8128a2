// Number texts of the settings file: the exponent form, the read forms, their
// round trip and their independence of the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/NumberText.h"

namespace {

struct ExponentCase {
  double Value;
  const char* Text;
};

const ExponentCase kExponentCases[] = {
    {0.8, " 8.00000000000000E-0001"},
    {1.5, " 1.50000000000000E+0000"},
    {0.0275, " 2.75000000000000E-0002"},
    {1.5225, " 1.52250000000000E+0000"},
    {0.0, " 0.00000000000000E+0000"},
    {-0.0, " 0.00000000000000E+0000"},
    {-0.8, "-8.00000000000000E-0001"},
    {123456.0, " 1.23456000000000E+0005"},
    // The 15-digit rounding carries into a new leading digit.
    {9.999999999999999, " 1.00000000000000E+0001"},
    {-0.09999999999999999, "-1.00000000000000E-0001"},
    // An exact tie (the integer is exact in binary) rounds up, not to even.
    {1000000000000005.0, " 1.00000000000001E+0015"},
    {1000000000000025.0, " 1.00000000000003E+0015"},
    // Reads as ...145 but lies below it in binary: rounds down.
    {1.000000000000145, " 1.00000000000014E+0000"},
    // Lies just above the tie in binary: rounds up.
    {1.000000000000005, " 1.00000000000001E+0000"},
    {1e300, " 1.00000000000000E+0300"},
    {5e-300, " 5.00000000000000E-0300"},
    {std::numeric_limits<double>::max(), " 1.79769313486232E+0308"},
    {std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-0324"},
};

TEST(ExponentText, WritesTheTwentyThreeCharacterForm) {
  for (const ExponentCase& c : kExponentCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExponentText(c.Value), c.Text);
  }
}

TEST(ExponentText, NonFiniteValuesWriteSomethingReadable) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ExponentText(inf), " 1.79769313486232E+0308");
  EXPECT_EQ(ExponentText(-inf), "-1.79769313486232E+0308");
  EXPECT_EQ(ExponentText(std::nan("")), " 0.00000000000000E+0000");
}

TEST(ExponentText, RoundTripsToFifteenDigits) {
  const double values[] = {0.8,    0.0275, 1.5225,    1.0 / 3.0, -2.0 / 7.0,   1e300,
                           5e-300, 1e-310, 123.456e7, 0.1,       9.99999999e-5};
  for (double value : values) {
    SCOPED_TRACE(value);
    const std::string text = ExponentText(value);
    ASSERT_EQ(text.size(), 23u);
    const double back = ReadRealText(text);
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-14);
    EXPECT_EQ(ExponentText(back), text);
  }
}

struct RealCase {
  const char* Text;
  double Value;
};

TEST(ReadRealText, AcceptsTheListedForms) {
  const RealCase cases[] = {
      {"1.2", 1.2},
      {"  0.5", 0.5},
      {"", 0.0},
      {"7", 7.0},
      {"-3.25", -3.25},
      {"+3.25", 3.25},
      {" 8.00000000000000E-0001", 0.8},
      {"2.5e2", 250.0},
      {"2.5E+2", 250.0},
      {"25e-1", 2.5},
      // What is not a number in those forms gives the value read so far.
      {"1.5abc", 1.5},
      {"1,5", 1.0},
      {"1.5 ", 1.5},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"abc", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"\t1", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"0x10", 0.0},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadRealText(c.Text), c.Value);
  }
}

TEST(ReadRealText, OutOfRangeMagnitudesStayFinite) {
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(ReadRealText("1e400"), max);
  EXPECT_EQ(ReadRealText("-1e400"), -max);
  EXPECT_EQ(ReadRealText("1e99999999999999999999999999"), max);
  EXPECT_EQ(ReadRealText("0.00001e-99999"), 0.0);
  EXPECT_EQ(ReadRealText("1e-400"), 0.0);
  EXPECT_EQ(ReadRealText(std::string(400, '9')), max);
  EXPECT_EQ(ReadRealText("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_GT(ReadRealText("1e-320"), 0.0);  // a subnormal is still a value
}

struct IntegerCase {
  const char* Text;
  int32_t Value;
};

TEST(ReadIntegerText, AcceptsTheListedForms) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"1", 1},
      {"  42", 42},
      {"-7", -7},
      {"+7", 7},
      {"007", 7},
      {"", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      // Beyond the int32 range the value saturates.
      {"2147483648", INT32_MAX},
      {"99999999999999999999999", INT32_MAX},
      {"-2147483649", INT32_MIN},
      // Stops at the first character outside the form.
      {"12abc", 12},
      {"3 ", 3},
      {"1.9", 1},
      {"abc", 0},
      {"- 1", 0},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ReadIntegerText(c.Text), c.Value);
  }
}

TEST(IntegerText, RoundTripsExactly) {
  const int32_t values[] = {0, 1, 2, -1, 1000, INT32_MAX, INT32_MIN};
  for (int32_t value : values) EXPECT_EQ(ReadIntegerText(IntegerText(value)), value);
  EXPECT_EQ(IntegerText(-12), "-12");
  EXPECT_EQ(IntegerText(0), "0");
}

// A locale with a decimal comma must change nothing in either direction.
TEST(NumberText, GermanLocaleChangesNothing) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* set = nullptr;
  for (const char* name : names)
    if ((set = std::setlocale(LC_ALL, name))) break;
  if (!set) GTEST_SKIP() << "no German locale installed (tried de_DE.UTF-8, de_DE.utf8, de_DE)";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  EXPECT_EQ(ExponentText(0.8), " 8.00000000000000E-0001");
  EXPECT_EQ(ExponentText(-1234.5), "-1.23450000000000E+0003");
  EXPECT_EQ(ReadRealText("1.2"), 1.2);
  EXPECT_EQ(ReadRealText("  0.5"), 0.5);
  EXPECT_EQ(ReadRealText("1,5"), 1.0);
  EXPECT_EQ(ReadRealText(" 8.00000000000000E-0001"), 0.8);
  EXPECT_EQ(ReadIntegerText("  -12"), -12);
  EXPECT_EQ(IntegerText(-1234567), "-1234567");
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
