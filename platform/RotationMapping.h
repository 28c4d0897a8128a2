// The back-mapping of the rotating draw: which pattern pixel a destination
// pixel shows. Destination pixel (X, Y) of a sprite whose pivot sits at (x, y)
// samples the pattern at
//   u = U + (X - x) * UStepX + (Y - y) * UStepY
//   v = V + (X - x) * VStepX + (Y - y) * VStepY
// in 32.32 fixed-point pattern pixels, and is covered when 0 <= u < ULimit and
// 0 <= v < VLimit; it then shows pattern pixel (u >> 32, v >> 32). The
// fraction is wide enough that even a sprite scaled up to 2^31 pixels steps.
#pragma once

#include <cstdint>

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

// The mapping of a patternWidth x patternHeight pattern scaled to width x
// height, turned clockwise (on a y-down screen) by angle / 256 of a full turn
// about (centreX * width, centreY * height). Each destination pixel centre is
// turned back about the pivot; a sample exactly on a pixel boundary takes the
// pixel above and to the left, so an odd-sized pattern centred with fractions
// 0.5 at angle 0 puts its middle pixel on (x, y). False when nothing can be
// drawn (sizes out of range, a centre that is not finite, or a pivot so far
// from the sprite that the sprite cannot reach the screen).
bool MakeRotationMapping(int32_t patternWidth, int32_t patternHeight, int32_t width, int32_t height,
                         double centreX, double centreY, int32_t angle, RotationMapping& mapping);
