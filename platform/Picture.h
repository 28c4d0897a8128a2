// TPicture: a 24-bit RGB bitmap held in memory, loaded from a BMP file or
// from bytes embedded in the executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

// Colours as 0xRRGGBB.
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clFuchsia = 0xFF00FF;

class TPicture {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;  // R, G, B per pixel, rows top to bottom

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t PixelAt(int x, int y) const;  // 0xRRGGBB
  void SetPixel(int x, int y, uint32_t rgb);
  void SetSize(int width, int height);  // black picture of that size
  void Clear();

  // Raises EPlatformError "Cannot open file <path>" when the file cannot be
  // opened and "Bitmap image is not valid" when it is no readable bitmap; the
  // picture is unchanged then. AsGiven: the path was found in a listing.
  void LoadFromFile(const std::string& path, NameCase nameCase = NameCase::Resolve);
  // Same for a bitmap file held in memory (embedded pictures, fuzzing).
  void LoadFromMemory(const void* data, size_t size);
};
