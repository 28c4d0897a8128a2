// Sparkles: the 15 x 15 light sprites of sparks and menu clicks, drawn for
// additive blending: bright cores fading to black well inside the cell edge.
#pragma once

#include <cstdint>

#include "tools/assetgen/Canvas.h"

constexpr int SparkCell = 15;

enum class SparkShape {
  RaggedBurst,  // uneven spikes around a hot core
  RoundGlow,    // a soft round light
  ThinStar,     // a few long thin rays
  CrossGlint,   // a small sharp cross
  RaggedFlame,  // a flickering flame with torn edges
  SoftFlame,    // a smooth flame
  IcySparkle,   // a crisp four-point sparkle with short diagonals
  Snowflake,    // six thin rays with small side branches
  FivePointStar,
  SixPointStar,
  PixelCross,    // blocky, unsmoothed: for the retro look
  PixelDiamond,  // blocky rings of light around a white pixel
  RingGlow,      // a hollow neon ring
};

struct SparkStyle {
  SparkShape Shape = SparkShape::RoundGlow;
  Rgb Colour;
  float Brightness = 1.0f;  // overall light; the faint sprites use less
  uint64_t Seed = 1;        // varies the ragged shapes
  float Turn = 0;           // turns the rays, in radians
};

// Paints one sprite into the cell whose top-left corner is (left, top).
void PaintSparkle(Image& image, int left, int top, const SparkStyle& style);
