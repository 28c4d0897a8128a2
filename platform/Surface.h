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
  // Off for frames that are run again without being shown (an online match's
  // rollback): fills, pattern draws and presents leave everything alone.
  bool Drawing = true;

  void Fill(uint16_t colour) {
    if (Drawing) std::fill_n(Pixels, Width * Height, colour);
  }
  uint16_t& At(int x, int y) { return Pixels[y * Width + x]; }
  uint16_t At(int x, int y) const { return Pixels[y * Width + x]; }
};
