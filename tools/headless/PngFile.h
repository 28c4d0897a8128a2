// Writes an RGB565 picture as an 8-bit RGB PNG file (libpng).
#pragma once

#include <cstdint>
#include <string>

struct Rgb888 {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
};

// Each channel widened to 8 bits by bit replication, so 0 stays 0 and the
// channel's maximum becomes 255.
constexpr Rgb888 ExpandRgb565(uint16_t pixel) {
  const unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
          static_cast<uint8_t>((b << 3) | (b >> 2))};
}

// Writes `width` x `height` pixels, rows top to bottom. The file holds no time
// stamp or other varying data, so the same pixels give the same bytes. On
// failure returns false with the reason in `error`.
bool WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height,
                    std::string& error);
