// TDXSurface: the 640 x 480 back buffer of 16-bit RGB565 pixels.
#pragma once

#include <algorithm>
#include <cstdint>

// Fixes the screen size at compile time and stores the pixels row by row inside the object itself,
// 614,400 bytes in all.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct TDXSurface {
  static constexpr int Width = ScreenWidth;
  static constexpr int Height = ScreenHeight;
  uint16_t Pixels[ScreenWidth * ScreenHeight] = {};

  void Fill(uint16_t colour) { std::fill_n(Pixels, Width * Height, colour); }
  // No range check: x = 640 on row 0 lands on the first pixel of row 1, so callers have to clip
  // first.
  uint16_t& At(int x, int y) { return Pixels[y * Width + x]; }
  uint16_t At(int x, int y) const { return Pixels[y * Width + x]; }
};
