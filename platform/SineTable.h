// The 256-entry sine table of the rotating draw: sin(2 pi i / 256) in 16.16
// fixed point, computed at compile time so it is the same on every machine
// (the first quarter by a Taylor series, the rest mirrored, so quarter, half
// and full turns are exact).
#pragma once

#include <array>
#include <cstdint>

constexpr int SineTableSize = 256;
constexpr int32_t SineOne = 65536;

namespace sine_table_detail {

constexpr double Pi = 3.14159265358979323846;

constexpr double TaylorSine(double x) {
  double term = x, sum = x;
  for (int n = 1; n < 20; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr std::array<int32_t, SineTableSize> Make() {
  std::array<int32_t, SineTableSize> table{};
  for (int i = 0; i <= 64; ++i)
    table[i] = static_cast<int32_t>(TaylorSine(2 * Pi * i / SineTableSize) * SineOne + 0.5);
  for (int i = 65; i < 128; ++i) table[i] = table[128 - i];
  for (int i = 128; i < SineTableSize; ++i) table[i] = -table[i - 128];
  return table;
}

}  // namespace sine_table_detail

inline constexpr std::array<int32_t, SineTableSize> SineTable = sine_table_detail::Make();

// sin and cos of angle / 256 of a full turn; any angle, taken modulo 256.
constexpr int32_t SineOf(int32_t angle) {
  return SineTable[static_cast<uint32_t>(angle) & 255];
}
constexpr int32_t CosineOf(int32_t angle) {
  return SineTable[(static_cast<uint32_t>(angle) + 64) & 255];
}

static_assert(SineOf(0) == 0 && SineOf(64) == SineOne && SineOf(128) == 0 &&
              SineOf(192) == -SineOne && CosineOf(0) == SineOne);
static_assert(SineOf(32) == 46341);  // sin 45 degrees = 0.70710678 * 65536
