// Small image-list items and surfaces for the drawing tests, a plain
// per-pixel reference of the additive draws to compare the fast ones with,
// and a fixture that runs a test on every drawing path.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DrawingPath.h"
#include "platform/ImageList.h"

inline void PrintTo(DrawingPath path, std::ostream* out) {
  *out << DrawingPathName(path);
}

// A test run once per drawing path, skipped where this CPU lacks it.
class DrawingPathTest : public ::testing::TestWithParam<DrawingPath> {
 protected:
  void SetUp() override {
    if (!SetDrawingPath(GetParam()))
      GTEST_SKIP() << DrawingPathName(GetParam()) << " is not available here";
  }
  void TearDown() override { SetDrawingPath(BestDrawingPath()); }
};

#define INSTANTIATE_FOR_EVERY_DRAWING_PATH(Suite)                                  \
  INSTANTIATE_TEST_SUITE_P(Paths, Suite, ::testing::ValuesIn(DrawingPaths),        \
                           [](const ::testing::TestParamInfo<DrawingPath>& info) { \
                             return std::string(DrawingPathName(info.param));      \
                           })

constexpr uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// An item of the given picture (0xRRGGBB, row by row) with its display copy.
inline TPictureCollectionItem MakeItem(int width, int height, const std::vector<uint32_t>& rgb,
                                       int patternWidth = 0, int patternHeight = 0,
                                       uint32_t transparent = clBlack) {
  TPictureCollectionItem item;
  item.Picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) item.Picture.SetPixel(x, y, rgb[y * width + x]);
  item.PatternWidth = patternWidth;
  item.PatternHeight = patternHeight;
  item.TransparentColor = transparent;
  item.BuildDisplayCopy();
  return item;
}

// A picture whose pixels all differ and none is black, with channel values
// the RGB565 copy keeps apart.
inline std::vector<uint32_t> DistinctPixels(int count) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < count; ++i) {
    const uint32_t n = static_cast<uint32_t>(i + 1);
    pixels.push_back(((n & 31) << 19) | (((n >> 5) & 63) << 10) | (((n >> 11) & 31) << 3));
  }
  return pixels;
}

inline std::unique_ptr<TDXSurface> MakeSurface(uint16_t fill = 0) {
  auto surface = std::make_unique<TDXSurface>();
  for (uint16_t& pixel : surface->Pixels) pixel = fill;
  return surface;
}

// dest + source * alpha / 256 per channel (in full from 255), capped.
inline uint16_t ReferenceAdd(uint16_t dest, uint16_t source, int32_t alpha) {
  uint32_t r = source >> 11, g = (source >> 5) & 63, b = source & 31;
  if (alpha < 255) r = r * alpha / 256, g = g * alpha / 256, b = b * alpha / 256;
  r = std::min<uint32_t>(31, r + (dest >> 11));
  g = std::min<uint32_t>(63, g + ((dest >> 5) & 63));
  b = std::min<uint32_t>(31, b + (dest & 31));
  return Rgb565(r, g, b);
}

// The index of the first differing pixel, or -1 when the surfaces agree.
inline int FirstDifference(const TDXSurface& a, const TDXSurface& b) {
  for (int i = 0; i < TDXSurface::Width * TDXSurface::Height; ++i)
    if (a.Pixels[i] != b.Pixels[i]) return i;
  return -1;
}
