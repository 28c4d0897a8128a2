// Checks shared by the tests of the built-in pictures and the skin pictures.
#pragma once

#include <cstdint>

#include "platform/Picture.h"

struct PatternGrid {
  int Width;   // pattern width in pixels
  int Height;  // pattern height in pixels
};

// Pixels of the pattern that are not the transparent colour after the
// conversion to the 16-bit display format (which decides what is drawn).
int LitPixels(const TPicture& picture, PatternGrid grid, int pattern, uint32_t transparent);

// The brightest channel among the pixels of the pattern's outermost ring.
int BrightestEdge(const TPicture& picture, PatternGrid grid, int pattern);

bool IsFuchsia(const TPicture& picture, int x, int y);
