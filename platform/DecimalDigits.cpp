// Exact double <-> decimal conversions on a small fixed-size big integer. A
// double is m × 2^e with integer m, so its decimal expansion is the integer
// m × 2^e or m × 5^-e shifted by e places; reading compares the decimal
// number's exact binary expansion, so every decision is made on exact values.
#include "platform/DecimalDigits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Unsigned integer of up to Capacity 32-bit words, least significant first.
// 5120 bits hold every intermediate value below (at most about 3700 bits).
class BigInteger {
 public:
  static constexpr int Capacity = 160;

  explicit BigInteger(uint64_t value = 0) {
    words_[0] = static_cast<uint32_t>(value);
    words_[1] = static_cast<uint32_t>(value >> 32);
    size_ = 2;
    Trim();
  }

  bool IsZero() const { return size_ == 0; }

  int BitLength() const {
    if (size_ == 0) return 0;
    uint32_t top = words_[size_ - 1];
    int bits = 0;
    while (top) {
      ++bits;
      top >>= 1;
    }
    return (size_ - 1) * 32 + bits;
  }

  void MultiplyAdd(uint32_t factor, uint32_t addend = 0) {
    uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const uint64_t product = uint64_t{words_[i]} * factor + carry;
      words_[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) words_[size_++] = static_cast<uint32_t>(carry);
  }

  void MultiplyByPowerOf(uint32_t base, int64_t exponent) {
    // base^k for the largest k whose power fits 32 bits, then the rest.
    uint32_t chunk = 1;
    int chunkExponent = 0;
    while (uint64_t{chunk} * base <= 0xFFFFFFFFu) {
      chunk *= base;
      ++chunkExponent;
    }
    for (; exponent >= chunkExponent; exponent -= chunkExponent) MultiplyAdd(chunk);
    uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    if (rest != 1) MultiplyAdd(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int wordShift = bits / 32, bitShift = bits % 32;
    words_[size_] = 0;
    for (int i = size_; i >= 0; --i) {
      uint32_t word = words_[i] << bitShift;
      if (bitShift && i > 0) word |= words_[i - 1] >> (32 - bitShift);
      words_[i + wordShift] = word;
    }
    std::fill(words_.begin(), words_.begin() + wordShift, 0u);
    size_ += wordShift + 1;
    Trim();
  }

  void ShiftRightOne() {
    for (int i = 0; i < size_; ++i) {
      words_[i] >>= 1;
      if (i + 1 < size_) words_[i] |= words_[i + 1] << 31;
    }
    Trim();
  }

  // Divides in place and gives the remainder.
  uint32_t DivideSmall(uint32_t divisor) {
    uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const uint64_t part = (remainder << 32) | words_[i];
      words_[i] = static_cast<uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    Trim();
    return static_cast<uint32_t>(remainder);
  }

  // *this -= other, where other <= *this.
  void Subtract(const BigInteger& other) {
    int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      int64_t difference = int64_t{words_[i]} - borrow - (i < other.size_ ? other.words_[i] : 0);
      borrow = difference < 0;
      words_[i] = static_cast<uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  friend int Compare(const BigInteger& a, const BigInteger& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    return 0;
  }

 private:
  void Trim() {
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  std::array<uint32_t, Capacity + 1> words_{};
  int size_ = 0;
};

// floor(dividend / divisor) for a quotient below 2^63; the remainder is left
// in dividend.
uint64_t DivideToQuotient(BigInteger& dividend, BigInteger divisor) {
  divisor.ShiftLeft(62);
  uint64_t quotient = 0;
  for (int bit = 62; bit >= 0; --bit) {
    if (Compare(dividend, divisor) >= 0) {
      dividend.Subtract(divisor);
      quotient |= uint64_t{1} << bit;
    }
    divisor.ShiftRightOne();
  }
  return quotient;
}

void TrimTrailingZeros(DecimalDigits& number) {
  const size_t last = number.Digits.find_last_not_of('0');
  number.Digits.resize(last == std::string::npos ? 0 : last + 1);
}

// The decimal expansion of mantissa × 2^exponent (mantissa > 0).
DecimalDigits DigitsOfBinary(uint64_t mantissa, int exponent) {
  while (mantissa % 2 == 0 && exponent < 0) {
    mantissa /= 2;
    ++exponent;
  }
  BigInteger integer(mantissa);
  if (exponent >= 0)
    integer.ShiftLeft(exponent);
  else
    integer.MultiplyByPowerOf(5, -exponent);  // m × 2^e = m × 5^-e × 10^e

  std::string reversed;
  while (!integer.IsZero()) {
    uint32_t chunk = integer.DivideSmall(1000000000);
    for (int k = 0; k < 9; ++k, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
  }
  DecimalDigits number;
  number.Digits.assign(reversed.rbegin(), reversed.rend());
  number.Digits.erase(0, number.Digits.find_first_not_of('0'));
  number.PointPosition = static_cast<int>(number.Digits.size()) + std::min(exponent, 0);
  TrimTrailingZeros(number);
  return number;
}

struct BinaryParts {
  uint64_t Mantissa;
  int Exponent;  // |value| = Mantissa × 2^Exponent
  int BiasedExponent;
};

BinaryParts PartsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074, 0};
  return {fraction | (uint64_t{1} << 52), biased - 1075, biased};
}

// Both nonzero, without trailing zeros.
int CompareDecimal(const DecimalDigits& a, const DecimalDigits& b) {
  if (a.PointPosition != b.PointPosition) return a.PointPosition < b.PointPosition ? -1 : 1;
  const int order = a.Digits.compare(b.Digits);
  return order < 0 ? -1 : order > 0;
}

// The first count digits of number, raised by one unit in the last place.
DecimalDigits RoundedUp(const DecimalDigits& number, size_t count) {
  DecimalDigits up{number.Digits.substr(0, count), number.PointPosition};
  size_t k = count;
  while (k > 0 && up.Digits[k - 1] == '9') up.Digits[--k] = '0';
  if (k == 0) {
    up.Digits = "1";
    ++up.PointPosition;
  } else {
    ++up.Digits[k - 1];
  }
  TrimTrailingZeros(up);
  return up;
}

}  // namespace

DecimalDigits ExactDecimalDigits(double value) {
  const BinaryParts parts = PartsOf(value);
  if (parts.Mantissa == 0) return {};
  return DigitsOfBinary(parts.Mantissa, parts.Exponent);
}

DecimalDigits ShortestDecimalDigits(double value) {
  const BinaryParts parts = PartsOf(value);
  if (parts.Mantissa == 0) return {};
  const DecimalDigits exact = DigitsOfBinary(parts.Mantissa, parts.Exponent);

  // Decimals strictly between the midpoints to the neighbouring doubles read
  // back as value; the midpoints themselves do when the mantissa is even.
  const uint64_t m = parts.Mantissa;
  const DecimalDigits upper = DigitsOfBinary(2 * m + 1, parts.Exponent - 1);
  const bool narrowBelow = m == (uint64_t{1} << 52) && parts.BiasedExponent > 1;
  const DecimalDigits lower = narrowBelow ? DigitsOfBinary(4 * m - 1, parts.Exponent - 2)
                                          : DigitsOfBinary(2 * m - 1, parts.Exponent - 1);
  const bool midpointsReadBack = m % 2 == 0;
  auto readsBack = [&](const DecimalDigits& candidate) {
    const int below = CompareDecimal(lower, candidate), above = CompareDecimal(candidate, upper);
    return midpointsReadBack ? below <= 0 && above <= 0 : below < 0 && above < 0;
  };

  for (size_t count = 1;; ++count) {
    if (exact.Digits.size() <= count) return exact;
    DecimalDigits down{exact.Digits.substr(0, count), exact.PointPosition};
    TrimTrailingZeros(down);
    const DecimalDigits up = RoundedUp(exact, count);
    const bool downFits = readsBack(down), upFits = readsBack(up);
    if (downFits && upFits) {
      const char next = exact.Digits[count];
      const bool beyondHalf = next > '5' || (next == '5' && exact.Digits.size() > count + 1);
      const bool half = next == '5' && exact.Digits.size() == count + 1;
      const bool lastOdd = (exact.Digits[count - 1] - '0') % 2 != 0;
      return beyondHalf || (half && lastOdd) ? up : down;
    }
    if (downFits) return down;
    if (upFits) return up;
  }
}

double NearestDouble(std::string_view digits, int64_t pointPosition) {
  while (!digits.empty() && digits.front() == '0') {
    digits.remove_prefix(1);
    --pointPosition;
  }
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (digits.empty()) return 0.0;
  if (pointPosition > 310) return HUGE_VAL;  // at least 10^309
  if (pointPosition < -324) return 0.0;      // below 10^-325, under half of 2^-1074

  // A midpoint between doubles has at most 767 significant digits, so the
  // digits past 768 matter only as being there: one stands in for all.
  constexpr size_t KeptDigits = 768;
  const bool dropped = digits.size() > KeptDigits;
  if (dropped) digits = digits.substr(0, KeptDigits);

  // value = numerator / denominator exactly.
  BigInteger numerator;
  for (char c : digits) numerator.MultiplyAdd(10, static_cast<uint32_t>(c - '0'));
  if (dropped) numerator.MultiplyAdd(10, 1);
  const int64_t scale = pointPosition - static_cast<int64_t>(digits.size() + dropped);
  BigInteger denominator(1);
  if (scale >= 0)
    numerator.MultiplyByPowerOf(10, scale);
  else
    denominator.MultiplyByPowerOf(10, -scale);

  // Scale by 2^shift so that the quotient lies in [2^61, 2^63).
  const int shift = 62 - (numerator.BitLength() - denominator.BitLength());
  if (shift > 0)
    numerator.ShiftLeft(shift);
  else
    denominator.ShiftLeft(-shift);
  const uint64_t quotient = DivideToQuotient(numerator, denominator);
  const bool inexact = !numerator.IsZero();

  int quotientBits = 0;
  for (uint64_t q = quotient; q; q >>= 1) ++quotientBits;
  const int exponent = quotientBits - 1 - shift;  // 2^exponent <= value < 2^(exponent + 1)
  const int precision = exponent >= -1022 ? 53 : exponent + 1075;  // fewer bits when subnormal
  const int dropBits = quotientBits - precision;
  if (dropBits >= 64) return 0.0;

  uint64_t mantissa = quotient >> dropBits;
  const uint64_t rest = quotient & ((uint64_t{1} << dropBits) - 1);
  const uint64_t half = uint64_t{1} << (dropBits - 1);
  if (rest > half || (rest == half && (inexact || mantissa % 2 != 0))) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), dropBits - shift);
}
