// The back-mapping of the rotating draw: which pattern pixel a destination
// pixel shows. Destination pixel (X, Y) of a sprite whose pivot sits at (x, y)
// samples the pattern at
//   u = U + (X - x) * UStepX + (Y - y) * UStepY
//   v = V + (X - x) * VStepX + (Y - y) * VStepY
// in 32.32 fixed-point pattern pixels, and is covered when 0 <= u < ULimit and
// 0 <= v < VLimit; it then shows pattern pixel (u >> 32, v >> 32). The
// fraction is wide enough that even a sprite scaled up to 2^31 pixels steps.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/SineTable.h"

constexpr int MappingFractionBits = 32;
// Larger patterns are not drawn rotated; loaded pictures are at most 8192 a side.
constexpr int32_t MaxRotatedPatternSize = 32767;

struct RotationMapping {
  // At the pivot's pixel, pixel centre and tie rule included. Wide, because a
  // pivot far off the screen can still place a large sprite on it.
  __int128 U = 0, V = 0;
  int64_t UStepX = 0, UStepY = 0, VStepX = 0, VStepY = 0;
  int64_t ULimit = 0, VLimit = 0;
};

// Inline, so that a draw's set-up overlaps its divisions with the rest.
namespace rotation_mapping_detail {

// The sprite lies within its own size of the pivot; with positions and sizes
// below 2^31 a pivot further out than this from the sprite leaves it off the
// screen, in scaled pixels.
inline constexpr double MaxPivotOffset = 0x1p34;

// x rounded to nearest, halves away from zero, for |x| < 2^62. Without a
// branch: the sign of a step is as random as the angle.
inline int64_t RoundHalfAway(double x) {
  return static_cast<int64_t>(x + std::copysign(0.5, x));
}

// Sine-table value (16 fraction bits) times pattern / scaled size, with the
// mapping's fraction bits, rounded to nearest (halves away from zero). The
// numerator stays below 2^48, so the double quotient is exact enough to
// round correctly: no tie can be mistaken for a non-tie or the other way.
inline int64_t Step(int64_t sine, int32_t patternSize, int32_t scaledSize) {
  constexpr int Widen = MappingFractionBits - 16;
  const double quotient = static_cast<double>((sine * patternSize) << Widen) / scaledSize;
  return RoundHalfAway(quotient);
}

// fraction * size (below 2^50) in the mapping's fixed point, rounded to
// nearest.
inline __int128 FixedPoint(double fraction, int32_t size) {
  const double product = fraction * size;
  if (std::fabs(product) < 0x1p20) {  // a double holds it to the last unit
    return RoundHalfAway(product * 0x1p32);
  }
  const long double value = static_cast<long double>(fraction) * size;
  const long double whole = std::floor(value);
  const auto rest = std::llround((value - whole) * (int64_t{1} << MappingFractionBits));
  return (static_cast<__int128>(static_cast<int64_t>(whole)) << MappingFractionBits) + rest;
}

}  // namespace rotation_mapping_detail

// The mapping of a patternWidth x patternHeight pattern scaled to width x
// height, turned clockwise (on a y-down screen) by angle / 256 of a full turn
// about (centreX * width, centreY * height). Each destination pixel centre is
// turned back about the pivot; a sample exactly on a pixel boundary takes the
// pixel above and to the left, so an odd-sized pattern centred with fractions
// 0.5 at angle 0 puts its middle pixel on (x, y). False when nothing can be
// drawn (sizes out of range, a centre that is not finite, or a pivot so far
// from the sprite that the sprite cannot reach the screen).
inline __attribute__((always_inline)) bool MakeRotationMapping(int32_t patternWidth,
                                                               int32_t patternHeight, int32_t width,
                                                               int32_t height, double centreX,
                                                               double centreY, int32_t angle,
                                                               RotationMapping& m) {
  using namespace rotation_mapping_detail;
  if (patternWidth <= 0 || patternHeight <= 0 || width <= 0 || height <= 0) return false;
  if (patternWidth > MaxRotatedPatternSize || patternHeight > MaxRotatedPatternSize) return false;
  if (!(std::fabs(centreX * width) <= MaxPivotOffset) ||
      !(std::fabs(centreY * height) <= MaxPivotOffset))
    return false;  // also not finite

  const int64_t sine = SineOf(angle), cosine = CosineOf(angle);
  // Turning a destination offset (dx, dy) back by the angle gives
  // (dx cos + dy sin, -dx sin + dy cos) in scaled pixels; times pattern/scaled.
  m.UStepX = Step(cosine, patternWidth, width);
  m.UStepY = Step(sine, patternWidth, width);
  if (patternHeight == patternWidth && height == width) {  // square, like every spark
    m.VStepX = -m.UStepY;                                  // the rounding is symmetric about zero
    m.VStepY = m.UStepX;
  } else {
    m.VStepX = Step(-sine, patternHeight, height);
    m.VStepY = Step(cosine, patternHeight, height);
  }

  const __int128 pivotU = FixedPoint(centreX, patternWidth);
  const __int128 pivotV = FixedPoint(centreY, patternHeight);
  // Destination pixels are sampled at their centres (half a step on), less
  // one unit so that samples on a boundary fall to the upper-left pixel.
  m.U = pivotU + ((m.UStepX + m.UStepY) >> 1) - 1;
  m.V = pivotV + ((m.VStepX + m.VStepY) >> 1) - 1;
  m.ULimit = int64_t{patternWidth} << MappingFractionBits;
  m.VLimit = int64_t{patternHeight} << MappingFractionBits;
  return true;
}
