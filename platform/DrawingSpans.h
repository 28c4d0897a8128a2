// The covered columns of each row of a rotated draw, tracked from row to row
// without a division: set up once per draw, narrowed and stepped by the row
// loops of every instruction set.
#pragma once

#include <algorithm>
#include <cstdint>

// Quotient rounded down and remainder in [0, d) of n / d, d > 0. A truncated
// double quotient is within one of it while n is exact as a double, and much
// cheaper than a 64-bit division.
inline void FloorDivide(int64_t n, int64_t d, int64_t& quotient, int64_t& remainder) {
  constexpr int64_t Exact = int64_t{1} << 52;
  int64_t q;
  if (n > -Exact && n < Exact) {
    q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));  // truncated
  } else {
    q = n / d;
  }
  // The estimate is floor(n / d) or one more; corrected without branches,
  // since the signs of the numerators vary from draw to draw.
  int64_t r = n - q * d;
  const bool over = r < 0;
  r += over ? d : 0;
  q -= over;
  const bool under = r >= d;
  r -= under ? d : 0;
  q += under;
  quotient = q;
  remainder = r;
}

// floor(N / B) while N moves by a fixed amount each row, kept as quotient and
// remainder so no row needs a division.
class FloorTracker {
 public:
  void Start(int64_t n, int64_t b, int64_t perRow) {
    b_ = b;
    FloorDivide(n, b, q_, r_);
    FloorDivide(perRow, b, dq_, dr_);
  }
  void NextRow() {
    q_ += dq_;
    r_ += dr_;
    const bool carry = r_ >= b_;  // branch-free: the carry pattern is irregular
    r_ -= carry ? b_ : 0;
    q_ += carry;
  }
  int64_t Quotient() const { return q_; }
  int64_t Remainder() const { return r_; }
  int64_t Divisor() const { return b_; }

 private:
  int64_t q_ = 0, r_ = 0, b_ = 1, dq_ = 0, dr_ = 0;
};

// The columns k of a row where low <= a + k * b < high, with a growing by
// perRow from row to row, for b != 0. With L = high - low - 1 >= 0 and
// A = a - low, a falling coordinate (b < 0) is the rising one L - A with -b,
// and for b > 0 the columns are ceil(-A / b) <= k <= floor((L - A) / b): both
// ends from one tracked quotient, the second shifted by L's quotient plus
// one when the remainders carry. A coordinate that does not change along a
// row (b == 0) leaves every column: its rows are chosen by RowsInside.
class SpanBound {
 public:
  void Start(int64_t a, int64_t b, int64_t perRow, int64_t low, int64_t high) {
    if (b == 0) {  // a quotient that stays 0 with no carry, and an end far out
      tracker_.Start(0, 1, 0);
      spanQuotient_ = int64_t{1} << 40;
      spanRemainder_ = 0;
      return;
    }
    const int64_t limit = high - low - 1;
    int64_t rising = a - low;
    if (b < 0) rising = limit - rising, b = -b, perRow = -perRow;
    tracker_.Start(-rising, b, -perRow);
    FloorDivide(limit, b, spanQuotient_, spanRemainder_);
  }
  void Narrow(int64_t& first, int64_t& last) const {
    const int64_t q = tracker_.Quotient(), r = tracker_.Remainder();
    first = std::max(first, q + (r != 0));
    last = std::min(last, q + spanQuotient_ + (r + spanRemainder_ >= tracker_.Divisor()));
  }
  void NextRow() { tracker_.NextRow(); }

 private:
  int64_t spanQuotient_ = 0, spanRemainder_ = 0;  // of L by |b|
  FloorTracker tracker_;
};
