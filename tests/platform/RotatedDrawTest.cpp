// The rotated draw's fast path (row spans, stepping, clipping, black skipping)
// against a per-pixel reference that evaluates the same back-mapping at every
// screen pixel; and no drawing operation allocates.
#include <gtest/gtest.h>

#include <random>

#include "platform/ImageList.h"
#include "platform/RotationMapping.h"
#include "tests/platform/DrawingFixtures.h"
#include "tests/support/AllocationCounter.h"

namespace {

struct Sprite {
  int32_t x, y, width, height, pattern;
  double centreX, centreY;
  int32_t angle, alpha;
};

void ReferenceRotateAdd(const TPictureCollectionItem& item, TDXSurface& dest, const Sprite& s) {
  const int pw = item.EffectivePatternWidth(), ph = item.EffectivePatternHeight();
  const int columns = item.DisplayWidth / pw;
  const int left = (s.pattern % columns) * pw, top = (s.pattern / columns) * ph;
  RotationMapping m;
  if (s.alpha <= 0 ||
      !MakeRotationMapping(pw, ph, s.width, s.height, s.centreX, s.centreY, s.angle, m))
    return;
  for (int Y = 0; Y < TDXSurface::Height; ++Y)
    for (int X = 0; X < TDXSurface::Width; ++X) {
      const __int128 u = m.U + __int128{X - s.x} * m.UStepX + __int128{Y - s.y} * m.UStepY;
      const __int128 v = m.V + __int128{X - s.x} * m.VStepX + __int128{Y - s.y} * m.VStepY;
      if (u < 0 || u >= m.ULimit || v < 0 || v >= m.VLimit) continue;
      const int sx = left + static_cast<int>(u >> MappingFractionBits);
      const int sy = top + static_cast<int>(v >> MappingFractionBits);
      const uint16_t pixel = item.DisplayPixels[sy * item.DisplayWidth + sx];
      if (pixel != item.DisplayTransparent)
        dest.At(X, Y) = ReferenceAdd(dest.At(X, Y), pixel, s.alpha);
    }
}

// A 12 x 9 picture of 4 x 3 patterns with random colours, some of them black
// or the transparent colour, some bright enough to saturate.
TPictureCollectionItem RandomItem(std::mt19937& random, uint32_t transparent) {
  std::vector<uint32_t> pixels(12 * 9);
  for (uint32_t& p : pixels) {
    const unsigned kind = random() % 8;
    p = kind == 0 ? 0 : kind == 1 ? transparent : kind == 2 ? 0xFFFFFF : random() & 0xFFFFFF;
  }
  return MakeItem(12, 9, pixels, 4, 3, transparent);
}

class RotatedDrawTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(RotatedDrawTest);

TEST_P(RotatedDrawTest, MatchesThePerPixelReference) {
  std::mt19937 random(20240607);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 160; ++round) {
    const auto item = RandomItem(random, round % 2 ? clFuchsia : clBlack);
    Sprite s;
    s.x = pick(-60, 700);
    s.y = pick(-60, 540);
    // Own size, doubled, or anything; right angles or anything: the exact
    // sample boundaries are where a span can be off by one.
    const int sizeKind = pick(0, 2), angleKind = pick(0, 2);
    s.width = sizeKind == 0 ? 4 : sizeKind == 1 ? 8 : pick(1, 60);
    s.height = sizeKind == 0 ? 3 : sizeKind == 1 ? 6 : pick(1, 60);
    s.angle = angleKind == 0   ? 64 * pick(-4, 4)
              : angleKind == 1 ? 32 * pick(-8, 8)
                               : pick(-600, 600);
    const double centres[] = {0, 0.5, 1, pick(-60, 160) / 100.0};
    s.centreX = centres[pick(0, 3)];
    s.centreY = centres[pick(0, 3)];
    s.pattern = pick(0, 8);
    s.alpha = pick(0, 2) == 0 ? 255 : pick(1, 300);

    auto fast = MakeSurface(), reference = MakeSurface();
    for (int i = 0; i < TDXSurface::Width * TDXSurface::Height; ++i)
      fast->Pixels[i] = reference->Pixels[i] = static_cast<uint16_t>(random() & 0x7BEF);
    DrawPatternRotateAdd(item, *fast, s.x, s.y, s.width, s.height, s.pattern, s.centreX, s.centreY,
                         s.angle, s.alpha);
    ReferenceRotateAdd(item, *reference, s);
    const int difference = FirstDifference(*fast, *reference);
    ASSERT_EQ(difference, -1) << "round " << round << ": at (" << difference % 640 << ", "
                              << difference / 640 << ") sprite at " << s.x << ", " << s.y << " "
                              << s.width << " x " << s.height << " centre " << s.centreX << ", "
                              << s.centreY << " angle " << s.angle << " alpha " << s.alpha;
  }
}

// Right angles with pivots one fixed-point unit off a pixel boundary put
// samples exactly on the pattern's first or last row and column.
TEST_P(RotatedDrawTest, SamplesExactlyOnThePatternEdgeMatchTheReference) {
  std::mt19937 random(7);
  const auto item = RandomItem(random, clBlack);
  for (const int32_t angle : {0, 64, 128, 192})
    for (const int scale : {1, 2})
      for (int k = 0; k <= 8; ++k) {
        const double tie = (k / 2.0 + 0x1p-32);
        const Sprite s{100, 80, 4 * scale, 3 * scale, 4, tie / 4, tie / 3, angle, 255};
        auto fast = MakeSurface(), reference = MakeSurface();
        DrawPatternRotateAdd(item, *fast, s.x, s.y, s.width, s.height, s.pattern, s.centreX,
                             s.centreY, s.angle, s.alpha);
        ReferenceRotateAdd(item, *reference, s);
        EXPECT_EQ(FirstDifference(*fast, *reference), -1)
            << "angle " << angle << " scale " << scale << " k " << k;
      }
}

// A wide pattern with a small lit box, shrunk to a few pixels: steps of
// hundreds of pattern pixels per screen pixel, beyond the range the vector
// lanes are proven exact for (the generic loop draws those) and within it.
TEST_P(RotatedDrawTest, ShrunkWidePatternsMatchTheReference) {
  constexpr int Width = 1200, Height = 4;
  std::vector<uint32_t> pixels(Width * Height, 0);
  for (int y = 0; y < Height; ++y)
    for (int x = 600; x < 611; ++x) pixels[y * Width + x] = 0x102030 * (1 + (x + y) % 7);
  const auto item = MakeItem(Width, Height, pixels, 1, 1, clBlack);
  for (const int width : {1, 2, 4, 5, 6, 9})
    for (const int32_t angle : {0, 3, 64, 100, 200}) {
      const Sprite s{320, 240, width, 40, 0, 0.5, 0.5, angle, 200};
      auto fast = MakeSurface(0x0841), reference = MakeSurface(0x0841);
      DrawPatternRotateAdd(item, *fast, s.x, s.y, s.width, s.height, s.pattern, s.centreX,
                           s.centreY, s.angle, s.alpha);
      ReferenceRotateAdd(item, *reference, s);
      EXPECT_EQ(FirstDifference(*fast, *reference), -1) << "width " << width << " angle " << angle;
    }
}

class DrawingAllocationTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(DrawingAllocationTest);

TEST_P(DrawingAllocationTest, NoDrawingOperationAllocates) {
  const auto item = MakeItem(12, 9, DistinctPixels(12 * 9), 4, 3);
  auto surface = MakeSurface();
  const long before = AllocationCount();
  for (int angle = -300; angle < 300; angle += 7) {
    DrawPattern(item, *surface, angle, angle / 2, angle & 7);
    DrawPatternAdd(item, *surface, {angle, 20, angle + 37, 60}, angle & 7, angle);
    DrawPatternRotateAdd(item, *surface, 320 + angle, 240, 5 + (angle & 31), 9, angle & 7, 0.5, 0.5,
                         angle, 128);
    DrawPatternRotateAdd(item, *surface, -9999, 0, 1 << 30, 1 << 29, 0, 0, 0, angle, 300);
  }
  const long after = AllocationCount();
  EXPECT_EQ(after, before);
}

}  // namespace
