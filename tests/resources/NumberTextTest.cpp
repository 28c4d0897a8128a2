// Number texts of the settings file: the exponent form, the read forms, their
// round trip and their independence of the locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Hard cases of the exact conversions: ties at the 15th digit, the ends of the
// double range, shortest forms whose neighbours are unevenly spaced.
TEST(ExponentText, DecidesTiesAndRangeEndsOnTheExactBinaryValue) {
  const ExponentCase cases[] = {
      // The largest subnormal and the smallest normal double.
      {2.225073858507201e-308, " 2.22507385850720E-0308"},
      {2.2250738585072014e-308, " 2.22507385850720E-0308"},
      // Exact ties at the 16th digit round up, and may carry into the exponent.
      {999999999999999.5, " 1.00000000000000E+0015"},
      {-999999999999999.4, "-9.99999999999999E+0014"},
      {8.98846567431158e307, " 8.98846567431158E+0307"},
      {1e23, " 1.00000000000000E+0023"},
  };
  for (const ExponentCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExponentText(c.Value), c.Text);
  }
}

TEST(ShortestRealText, WritesWhatToCharsWrites) {
  struct Case {
    double Value;
    const char* Text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {35.0, "35"},
      {314.0, "314"},
      // Plain notation while it is no longer than the exponent form.
      {10000.0, "10000"},
      {100000.0, "1e+05"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {123456789012.0, "123456789012"},
      {1e15, "1e+15"},
      // A large integer in plain notation keeps its exact digits.
      {1152921504606846976.0, "1152921504606846976"},
      {9007199254740993.0, "9007199254740992"},
      {1e23, "1e+23"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {2.225073858507201e-308, "2.225073858507201e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {1e-323, "1e-323"},
      // Powers of two, whose lower neighbour is half as far as the upper one.
      {8.98846567431158e307, "8.98846567431158e+307"},
      {9007199254740992.0, "9007199254740992"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortestRealText(c.Value), c.Text);
  }
}

// The double just above a (positive, finite) one.
double Next(double value) {
  return std::nextafter(value, std::numeric_limits<double>::infinity());
}

TEST(ReadRealText, RoundsToTheNearestDoubleHalvesToEven) {
  struct Case {
    std::string Text;
    double Value;
  };
  // 2^53 + 1 lies halfway between 2^53 (even) and 2^53 + 2 (odd mantissa);
  // 2^53 + 3 halfway between 2^53 + 2 and 2^53 + 4 (even).
  const std::string tail(800, '0');
  const Case cases[] = {
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"9007199254740993.0000000000000000000000001", 9007199254740994.0},
      {"9007199254740992.9999999999999999999999999", 9007199254740992.0},
      // A digit past the 800th still tips a tie.
      {"9007199254740993." + tail + "1", 9007199254740994.0},
      {"9007199254740993." + tail, 9007199254740992.0},
      // The largest subnormal and the smallest normal, and between them.
      {"2.2250738585072011e-308", 2.225073858507201e-308},
      {"2.2250738585072012e-308", 2.2250738585072014e-308},
      {"4.9406564584124654e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},
      {"2.4703282292062327e-324", 0.0},
      {"1.7976931348623158e308", std::numeric_limits<double>::max()},
      {"1.7976931348623159e308", std::numeric_limits<double>::max()},  // beyond: the largest
      {"0." + std::string(310, '0') + "1e310", 0.1},
      {std::string(320, '0') + "1e-320", 1e-320},
      {"1" + std::string(22, '0'), 1e22},
      {"1" + std::string(23, '0'), 1e23},
      {"7.2057594037927933e16", 72057594037927936.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 60));
    EXPECT_EQ(ReadRealText(c.Text), c.Value);
  }
  EXPECT_EQ(Next(9007199254740992.0), 9007199254740994.0);  // the table's premise
}

TEST(ParseRealText, ReadsWholeTextsAsFromCharsDoes) {
  struct Case {
    const char* Text;
    bool Accepted;
    double Value;
  };
  const Case cases[] = {
      {"12.5", true, 12.5},     {"-0.25", true, -0.25}, {".5", true, 0.5},   {"5.", true, 5.0},
      {"1e3", true, 1000.0},    {"1E-3", true, 0.001},  {"0", true, 0.0},    {"-0", true, -0.0},
      {"1e-320", true, 1e-320}, {"+1", false, 0},       {" 1", false, 0},    {"1 ", false, 0},
      {"1e", false, 0},         {"1e+", false, 0},      {".", false, 0},     {"", false, 0},
      {"-", false, 0},          {"0x10", false, 0},     {"1e400", false, 0}, {"1e-400", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    double value = 12345.0;
    EXPECT_EQ(ParseRealText(c.Text, value), c.Accepted);
    if (c.Accepted) {
      EXPECT_EQ(value, c.Value);
      EXPECT_EQ(std::signbit(value), std::signbit(c.Value));
    }
  }
  double value = 0;
  ASSERT_TRUE(ParseRealText("-INF", value));
  EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(ParseRealText("infinity", value));
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
  ASSERT_TRUE(ParseRealText("NaN", value));
  EXPECT_TRUE(std::isnan(value));
}

// Doubles from every part of the range: random bit patterns, powers of two,
// neighbours of powers of ten, small integers and short decimals.
std::vector<double> SampleDoubles() {
  std::vector<double> values;
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 6000; ++i) {
    uint64_t bits = random() & ~(uint64_t{1} << 63);
    if ((bits >> 52) == 0x7FF) continue;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
  for (int e = -320; e <= 308; e += 3) {
    const double power = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    values.push_back(power);
    values.push_back(Next(power));
    values.push_back(std::nextafter(power, 0.0));
  }
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<double>(random() % 100000) / 1000);
  return values;
}

TEST(ShortestRealText, ReadsBackAsTheSameDouble) {
  for (double value : SampleDoubles()) {
    const std::string text = ShortestRealText(value);
    double back = -1;
    ASSERT_TRUE(ParseRealText(text, back)) << text;
    ASSERT_EQ(back, value) << text;
    ASSERT_EQ(ReadRealText(text), value) << text;
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the C++ library has floating to_chars / from_chars, they are an
// independent reference for every sample.
TEST(NumberTextReference, AgreesWithTheLibrarysFloatingConversions) {
  for (double value : SampleDoubles()) {
    char buffer[800];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string shortest(buffer, end);
    ASSERT_EQ(ShortestRealText(value), shortest);

    end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 20).ptr;
    const std::string longer(buffer, end);  // 21 digits: not the shortest, exact decimal rounding
    double fromLibrary = 0, fromOurs = 1;
    std::from_chars(longer.data(), longer.data() + longer.size(), fromLibrary);
    ASSERT_TRUE(ParseRealText(longer, fromOurs));
    ASSERT_EQ(fromOurs, fromLibrary) << longer;
  }
}

TEST(NumberTextReference, MidpointsBetweenDoublesReadAsTheLibraryReadsThem) {
  if (std::numeric_limits<long double>::digits < 54)
    GTEST_SKIP() << "long double holds no midpoint";
  std::mt19937_64 random(7);
  for (int i = 0; i < 3000; ++i) {
    uint64_t bits = random() % (uint64_t{0x7FE} << 52);
    double low;
    std::memcpy(&low, &bits, sizeof low);
    const long double midpoint = (static_cast<long double>(low) + Next(low)) / 2;
    char buffer[1200];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, midpoint, std::chars_format::scientific, 800)
            .ptr;
    const std::string text(buffer, end);
    double fromLibrary = 0;
    std::from_chars(text.data(), text.data() + text.size(), fromLibrary);
    ASSERT_EQ(ReadRealText(text), fromLibrary) << low;
  }
}
#endif

}  // namespace
