// One pixel of the additive draws, the reference every vector loop matches,
// and the choice of loop variant by alpha and key colour.
#pragma once

#include <array>
#include <cstdint>

// The per-pixel helpers must melt into their loops, or the loop state ends
// up in memory behind every vector store.
#define TIVOLUX_INLINE inline __attribute__((always_inline))
// The same for the lambdas of the loops.
#define TIVOLUX_INLINE_LAMBDA __attribute__((always_inline))

namespace drawing_pixels {

// Saturating per-channel sum of two RGB565 pixels.
TIVOLUX_INLINE uint16_t AddSaturated(uint32_t d, uint32_t s) {
  uint32_t r = (d & 0xF800) + (s & 0xF800);
  uint32_t g = (d & 0x07E0) + (s & 0x07E0);
  uint32_t b = (d & 0x001F) + (s & 0x001F);
  r = r > 0xF800 ? 0xF800 : r;
  g = g > 0x07E0 ? 0x07E0 : g;
  b = b > 0x001F ? 0x001F : b;
  return static_cast<uint16_t>(r | g | b);
}

// Each channel of an RGB565 pixel times alpha / 256, rounded down: the three
// channels are spread 16 bits apart so one multiply scales them all.
TIVOLUX_INLINE uint32_t ScaledChannels(uint32_t s, uint32_t alpha) {
  const uint64_t spread =
      (s & 0x001F) | (uint64_t{s & 0x07E0} << 11) | (uint64_t{s & 0xF800} << 21);
  const uint64_t product = spread * alpha;
  return static_cast<uint32_t>(((product >> 8) & 0x001F) | ((product >> 19) & 0x07E0) |
                               ((product >> 29) & 0xF800));
}

// Adds one source pixel unless it is the key colour. Branch-free: sprites
// mix black and lit pixels too unpredictably for a test per pixel to pay,
// and black adds nothing.
template <bool Scaled, bool BlackKey>
TIVOLUX_INLINE void AddPixel(uint16_t& dest, uint32_t s, uint32_t key, uint32_t alpha) {
  if constexpr (!BlackKey) s = s == key ? 0 : s;
  if constexpr (Scaled) s = ScaledChannels(s, alpha);
  dest = AddSaturated(dest, s);
}

// Calls body.template operator()<Scaled, BlackKey>() for the loop variant of
// this alpha (known to be positive) and key colour.
template <typename Body>
TIVOLUX_INLINE void WithAddVariant(int32_t alpha, uint16_t key, Body&& body) {
  const bool scaled = alpha < 255;
  if (key == 0) {
    scaled ? body.template operator()<true, true>() : body.template operator()<false, true>();
  } else {
    scaled ? body.template operator()<true, false>() : body.template operator()<false, false>();
  }
}

// TailLaneMasks[n][i]: all ones for the first n of eight lanes, else 0.
inline constexpr auto TailLaneMasks = [] {
  std::array<std::array<int64_t, 8>, 8> masks{};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 8; ++i) masks[n][i] = i < n ? -1 : 0;
  return masks;
}();

}  // namespace drawing_pixels
