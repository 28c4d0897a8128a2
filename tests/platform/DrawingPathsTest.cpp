// Every vector path against the portable one on the game's own pictures and
// draw mixes: sparks of every size, angle and alpha, glyphs copied and
// stretched, the turned banner, placed all over the screen and across its
// edges. Pixel for pixel.
#include <gtest/gtest.h>

#include <random>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "resources/Resources.h"
#include "tests/platform/DrawingFixtures.h"

namespace {

// Built once at the first call and never deleted, so the reference stays valid for each test and
// both paths draw from the same pictures.
const TDXImageList& Images() {
  static const TDXImageList* list = [] {
    auto* images = new TDXImageList;
    SetupImageList(*images);
    images->BuildDisplayCopies();
    return images;
  }();
  return *list;
}

// The same random mix of draws for the same seed, on whatever path is active.
std::unique_ptr<TDXSurface> DrawMix(uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto surface = MakeSurface();
  // The mask leaves at most 7 of 31 in red and blue and 15 of 63 in green, so additive draws have
  // room to show their sums before the cap: 7 + 20 gives 27, while 7 + 31 stops at 31.
  for (int i = 0; i < TDXSurface::Width * TDXSurface::Height; ++i)
    surface->Pixels[i] = static_cast<uint16_t>(random() & 0x39E7);
  const TPictureCollectionItem& sparks = Images().Items[ItemFireIce];
  const TPictureCollectionItem& font = Images().Items[ItemFont];
  const TPictureCollectionItem& banner = Images().Items[ItemWinners];
  const TPictureCollectionItem& cursor = Images().Items[ItemCursor];
  // Alphas at the edges: from 255 a draw adds in full, at 5 the brightest green still adds 63 * 5
  // / 256 = 1, and at 4 nothing is left, as 63 * 4 / 256 rounds down to 0.
  const int alphas[] = {255, 300, 128, 5, 4, 1};
  for (int i = 0; i < 3000; ++i) {
    const int alpha = pick(0, 3) == 0 ? alphas[pick(0, 5)] : pick(1, 254);
    const int size = pick(0, 9) == 0 ? pick(1, 90) : pick(7, 33);
    // C++ leaves the order of the pick calls within one argument list open, so another compiler
    // may give another mix for the same seed.
    DrawPatternRotateAdd(sparks, *surface, pick(-40, 680), pick(-40, 520), size,
                         pick(0, 5) == 0 ? pick(1, 40) : size, pick(0, 35),
                         pick(0, 3) == 0 ? pick(0, 100) / 100.0 : 0.5, 0.5,
                         pick(0, 2) == 0 ? 64 * pick(0, 3) : pick(0, 255), alpha);
  }
  for (int i = 0; i < 300; ++i) {
    const int x = pick(-30, 650), y = pick(-30, 490), pattern = pick(0, font.PatternCount() - 1);
    // Width and height are chosen apart, so a glyph may keep its size, stretch one way only or
    // stretch both ways.
    const int width = pick(0, 1) ? font.EffectivePatternWidth() : pick(1, 60);
    const int height = pick(0, 1) ? font.EffectivePatternHeight() : pick(1, 60);
    DrawPatternAdd(font, *surface, {x, y, x + width, y + height}, pattern, pick(1, 300));
  }
  for (int i = 0; i < 20; ++i) {
    DrawPatternRotateAdd(banner, *surface, pick(0, 639), pick(0, 479), pick(90, 400), pick(25, 120),
                         pick(0, banner.PatternCount() - 1), 0.5, 0.5, pick(0, 255), pick(1, 255));
    DrawPatternRotateAdd(cursor, *surface, pick(-5, 645), pick(-5, 485), 12, 21, 0, 0, 0,
                         pick(0, 255), 255);
  }
  return surface;
}

class DrawingPathsTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(DrawingPathsTest);

TEST_P(DrawingPathsTest, DrawTheGamesPicturesExactlyAsThePortablePathDoes) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    const auto fast = DrawMix(seed);
    ASSERT_TRUE(SetDrawingPath(DrawingPath::Portable));
    const auto portable = DrawMix(seed);
    // Back to the tested path: without this, seeds 2 and 3 would compare the portable path with
    // itself.
    ASSERT_TRUE(SetDrawingPath(GetParam()));
    const int difference = FirstDifference(*fast, *portable);
    // The index runs row by row over 640 pixels, so 1283 is reported as (3, 2).
    EXPECT_EQ(difference, -1) << "seed " << seed << ": first at (" << difference % 640 << ", "
                              << difference / 640 << ")";
  }
}

}  // namespace
