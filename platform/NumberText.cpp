// Number texts for files and the runner, in integer arithmetic on exact
// decimal digits (platform/DecimalDigits), so no locale can change a '.' into
// a ',' and every target writes and reads the same bytes.
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/DecimalDigits.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns i itself when no digit stands there, which is how the callers tell an empty run from a
// real one.
size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// A decimal real at the start of a text: sign, digits, an optional '.' with
// digits, an optional exponent taken only when it has digits.
struct ScannedReal {
  // Index just past the last character taken. It stays 0 when no digit was found, so HasDigits has
  // to be checked first.
  size_t End = 0;
  bool Negative = false;
  bool HasDigits = false;
  std::string Digits;  // integer and fraction digits together
  // The value is 0.Digits times ten to this power, exponent included: "12.5e1" gives Digits "125"
  // and position 3, hence 125. It can be negative or larger than the digit count.
  int64_t PointPosition = 0;
};

ScannedReal ScanReal(std::string_view text, size_t i, bool plusAllowed) {
  ScannedReal real;
  if (i < text.size() && (text[i] == '-' || (plusAllowed && text[i] == '+')))
    real.Negative = text[i++] == '-';
  const size_t integerEnd = SkipDigits(text, i);
  real.Digits.assign(text.substr(i, integerEnd - i));
  real.PointPosition = static_cast<int64_t>(real.Digits.size());
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const size_t fractionEnd = SkipDigits(text, i + 1);
    // A '.' needs a digit on at least one side: "5." and ".5" are taken whole, while a lone "."
    // leaves Digits empty and the scan fails.
    if (fractionEnd > i + 1 || !real.Digits.empty()) {
      real.Digits.append(text.substr(i + 1, fractionEnd - i - 1));
      i = fractionEnd;
    }
  }
  real.HasDigits = !real.Digits.empty();
  if (!real.HasDigits) return real;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    // j looks ahead and i moves only once an exponent digit is found. In "2e+" the scan therefore
    // ends before the 'e': ReadRealText still gives 2, and ParseRealText refuses the leftover.
    size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    const size_t exponentEnd = SkipDigits(text, j);
    if (exponentEnd > j) {
      int64_t exponent = 0;  // far beyond any double's range is all the same
      // Clamping at every digit, not after the loop, keeps the product within int64 however long
      // the exponent is.
      for (size_t k = j; k < exponentEnd; ++k)
        exponent = std::min<int64_t>(exponent * 10 + (text[k] - '0'), 1000000000);
      real.PointPosition += exponentNegative ? -exponent : exponent;
      i = exponentEnd;
    }
  }
  real.End = i;
  return real;
}

// lowerWord must already be in lower case, as only text is folded. Folding covers just A to Z by
// arithmetic, so the locale has no say.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lowerWord[i]) return false;
  }
  return true;
}

// Pads the exponent to at least two digits, as in "+05" or "-07"; a three-digit one is written as
// it is. The length estimate in ShortestRealText relies on this.
void AppendExponent(std::string& out, int exponent) {
  out += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

}  // namespace

std::string IntegerText(int32_t value) {
  // The longest result, "-2147483648", takes 11 characters. to_chars adds no terminator, so the
  // length comes from result.ptr.
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

int32_t ReadIntegerText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  // The negative side reaches one further, to 2147483648, so the lowest int32 is read exactly
  // instead of being clamped. The magnitude is held in int64 because that number does not fit in
  // int32.
  const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Once clamped, further digits push the magnitude over the limit again and it is clamped
    // again, so a digit run of any length saturates without overflowing.
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

double ReadRealText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const ScannedReal real = ScanReal(text, i, true);
  if (!real.HasDigits) return 0.0;
  double value = NearestDouble(real.Digits, real.PointPosition);
  if (std::isinf(value)) value = std::numeric_limits<double>::max();
  return real.Negative ? -value : value;
}

bool ParseRealText(std::string_view text, double& value) {
  // Only '-' is stripped before the word comparison, so "+inf" matches no word and then fails the
  // scan too, which allows no plus sign here.
  std::string_view word = text;
  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  if (EqualsIgnoringCase(word, "inf") || EqualsIgnoringCase(word, "infinity")) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (EqualsIgnoringCase(word, "nan")) {
    value = negative ? -std::numeric_limits<double>::quiet_NaN()
                     : std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const ScannedReal real = ScanReal(text, 0, false);
  if (!real.HasDigits || real.End != text.size()) return false;
  const double magnitude = NearestDouble(real.Digits, real.PointPosition);
  const bool allZeros = real.Digits.find_first_not_of('0') == std::string::npos;
  // A zero result is accepted only when it was written as zero: "0e5" passes, but "1e-400" has a
  // nonzero digit and is refused as too small. On failure value is left untouched.
  if (std::isinf(magnitude) || (magnitude == 0.0 && !allZeros)) return false;
  value = real.Negative ? -magnitude : magnitude;
  return true;
}

std::string ExponentText(double value) {
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value))
    value = std::signbit(value) ? -std::numeric_limits<double>::max()
                                : std::numeric_limits<double>::max();
  // Template filled in by position: sign at 0, first digit at 1, '.' at 2, fourteen digits at 3 to
  // 16, 'E' at 17, exponent sign at 18 and its digits at 19 to 22. Either zero returns it
  // unchanged, so negative zero loses its sign.
  std::string out = " 0.00000000000000E+0000";
  if (value == 0.0) return out;
  if (value < 0) out[0] = '-';

  // The rounding is decided on the exact binary value's digits.
  const DecimalDigits exact = ExactDecimalDigits(value);
  int exponent = exact.PointPosition - 1;
  char digits[16];  // the first 16 significant digits
  for (size_t k = 0; k < 16; ++k) digits[k] = k < exact.Digits.size() ? exact.Digits[k] : '0';
  // The digits are exact, so the 16th alone decides: from 5 up, the remainder is at least half a
  // unit of the 15th.
  if (digits[15] >= '5') {
    // Carries through trailing nines. If all fifteen are nines, k drops to -1 and the number
    // becomes 1 followed by zeros with the exponent raised by one: 9.99...96 turns into
    // 1.00...0E+0001.
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }

  out[1] = digits[0];
  for (int k = 1; k < 15; ++k) out[static_cast<size_t>(k) + 2] = digits[k];
  out[18] = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  for (int k = 22; k >= 19; --k) {
    out[static_cast<size_t>(k)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  return out;
}

std::string ShortestRealText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string out = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return out + "inf";
  if (value == 0.0) return out + "0";

  const DecimalDigits shortest = ShortestDecimalDigits(value);
  const std::string& digits = shortest.Digits;
  const int count = static_cast<int>(digits.size());
  const int exponent = shortest.PointPosition - 1;

  // Plain decimal notation unless the exponent form is shorter.
  const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
  // Both lengths leave out the minus sign, which is common to them. For 0.001 (one digit, exponent
  // -3) each comes to 5, and the tie goes to plain notation; for 1.5e-07 it is 7 against 10, so
  // the exponent form is used.
  const int scientificLength = count + (count > 1) + 2 + exponentDigits;
  const int fixedLength = exponent >= count - 1 ? exponent + 1
                          : exponent >= 0       ? count + 1
                                                : count + 1 - exponent;
  if (fixedLength > scientificLength) {
    out += digits[0];
    if (count > 1) out.append(".").append(digits, 1);
    out += 'e';
    AppendExponent(out, exponent);
  } else if (exponent >= count - 1) {
    // An integer: its exact digits, as long as the shortest digits and zeros
    // but without the distance to the value.
    const DecimalDigits exact = ExactDecimalDigits(value);
    out += exact.Digits;
    out.append(static_cast<size_t>(exact.PointPosition) - exact.Digits.size(), '0');
  } else if (exponent >= 0) {
    out.append(digits, 0, static_cast<size_t>(exponent) + 1)
        .append(".")
        .append(digits, static_cast<size_t>(exponent) + 1);
  } else {
    out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  }
  return out;
}
