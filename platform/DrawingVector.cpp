// The row loops in the compiler's 128-bit vector types: eight 16-bit pixels
// per step, each channel apart in its lane, so the same source becomes NEON
// on arm64 and SIMD128 in the browser (and SSE2 on x86-64, where it is
// checked natively beside the other paths).
#include "platform/DrawingTargets.h"

#if defined(TIVOLUX_VECTOR_DRAWING)
#include <cstring>

#include "platform/DrawingRowLoops.h"

namespace {

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef int16_t I16x8 __attribute__((vector_size(16)));

TIVOLUX_INLINE U16x8 Splat8(uint16_t value) {
  return U16x8{value, value, value, value, value, value, value, value};
}

// Lanes above `limit` brought down to it.
TIVOLUX_INLINE U16x8 AtMost(U16x8 v, uint16_t limit) {
  const U16x8 cap = Splat8(limit);
  return v < cap ? v : cap;
}

struct VectorLanes {
  static constexpr bool Vectored = true;
  using Vec = U16x8;
  static TIVOLUX_INLINE Vec Splat(uint16_t value) { return Splat8(value); }
  static TIVOLUX_INLINE Vec Alphas(int32_t alpha) { return Splat8(static_cast<uint16_t>(alpha)); }
  static TIVOLUX_INLINE Vec Load(const uint16_t* at) {
    Vec v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  static TIVOLUX_INLINE void Store(uint16_t* at, Vec v) { std::memcpy(at, &v, sizeof v); }
  // A braced list evaluates its elements in order.
  template <typename Next>
  static TIVOLUX_INLINE Vec Gather(Next&& next) {
    return Vec{next(), next(), next(), next(), next(), next(), next(), next()};
  }
  static TIVOLUX_INLINE Vec KeepFirst(Vec v, int64_t count) {
    const I16x8 lanes = {0, 1, 2, 3, 4, 5, 6, 7};
    const auto n = static_cast<int16_t>(count);
    return v & reinterpret_cast<Vec>(lanes < I16x8{n, n, n, n, n, n, n, n});
  }
  // AddPixel per lane: each channel apart, scaled by alpha / 256 rounded
  // down (a 6-bit channel times alpha below 255 stays within 16 bits), added
  // and capped at its full value.
  template <bool Scaled, bool BlackKey>
  static TIVOLUX_INLINE Vec Add(Vec d, Vec s, Vec keys, Vec alphas) {
    if constexpr (!BlackKey) s &= ~reinterpret_cast<Vec>(s == keys);
    Vec r = s >> 11, g = (s >> 5) & 63, b = s & 31;
    if constexpr (Scaled) {
      r = (r * alphas) >> 8;
      g = (g * alphas) >> 8;
      b = (b * alphas) >> 8;
    }
    r = AtMost(r + (d >> 11), 31);
    g = AtMost(g + ((d >> 5) & 63), 63);
    b = AtMost(b + (d & 31), 31);
    return (r << 11) | (g << 5) | b;
  }
};

using Loops = drawing_rows::RowLoops<VectorLanes>;

}  // namespace

const DrawingLoops VectorLoops = {Loops::AddBlock, Loops::AddStretched, Loops::AddRotated, nullptr};

#endif
