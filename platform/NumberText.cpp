// Number texts for files, built on std::from_chars / std::to_chars so that no
// locale can change a '.' into a ','.
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t SkipSpaces(std::string_view text, size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The decimal exponent of the number's leading digit is about
// integerDigits - 1 + exponent; only its sign matters for telling an
// overflow from an underflow, and the exponent text may be arbitrarily long.
bool MagnitudeIsLarge(std::string_view mantissa, std::string_view exponentDigits,
                      bool exponentNegative) {
  long long exponent = 0;
  for (char c : exponentDigits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > 1000000000) break;
  }
  if (exponentNegative) exponent = -exponent;
  long long position = 0;  // integer digits after leading zeros, or minus leading fraction zeros
  size_t point = mantissa.find('.');
  std::string_view integer = mantissa.substr(0, point);
  size_t firstNonZero = integer.find_first_not_of('0');
  if (firstNonZero != std::string_view::npos) {
    position = static_cast<long long>(integer.size() - firstNonZero);
  } else if (point != std::string_view::npos) {
    std::string_view fraction = mantissa.substr(point + 1);
    size_t leading = fraction.find_first_not_of('0');
    position = -static_cast<long long>(leading == std::string_view::npos ? 0 : leading);
  }
  return position + exponent > 0;
}

}  // namespace

std::string IntegerText(int32_t value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

int32_t ReadIntegerText(std::string_view text) {
  size_t i = SkipSpaces(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

double ReadRealText(std::string_view text) {
  size_t i = SkipSpaces(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t mantissaStart = i;
  i = SkipDigits(text, i);
  bool haveDigits = i > mantissaStart;
  if (i < text.size() && text[i] == '.') {
    size_t fractionEnd = SkipDigits(text, i + 1);
    if (fractionEnd > i + 1 || haveDigits) {
      haveDigits = haveDigits || fractionEnd > i + 1;
      i = fractionEnd;
    }
  }
  if (!haveDigits) return 0.0;
  const size_t mantissaEnd = i;
  std::string_view exponentDigits;
  bool exponentNegative = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    size_t digitsEnd = SkipDigits(text, j);
    if (digitsEnd > j) {
      exponentDigits = text.substr(j, digitsEnd - j);
      i = digitsEnd;
    }
  }
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + i;
  double value = 0.0;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
    value = MagnitudeIsLarge(mantissa, exponentDigits, exponentNegative)
                ? std::numeric_limits<double>::max()
                : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::string ExponentText(double value) {
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value))
    value = std::signbit(value) ? -std::numeric_limits<double>::max()
                                : std::numeric_limits<double>::max();
  std::string out = " 0.00000000000000E+0000";
  if (value == 0.0) return out;
  if (value < 0) out[0] = '-';

  // Every double's exact decimal expansion has at most 767 significant
  // digits, so this precision prints it exactly and the rounding below is
  // decided on the true binary value.
  constexpr int ExactPrecision = 780;
  char buffer[ExactPrecision + 16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, ExactPrecision);
  std::string_view exact(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t e = exact.find('e');
  int exponent = 0;
  std::from_chars(exact.data() + e + (exact[e + 1] == '+' ? 2 : 1), exact.data() + exact.size(),
                  exponent);

  char digits[16];  // the first 16 significant digits
  digits[0] = exact[0];
  for (int k = 1; k < 16; ++k) digits[k] = exact[static_cast<size_t>(k) + 1];
  if (digits[15] >= '5') {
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
