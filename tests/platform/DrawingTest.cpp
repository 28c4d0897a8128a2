// The three drawing operations on small items: transparency, pattern choice,
// clipping, additive saturation, stretching, turning, and the cases that
// draw nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/platform/DrawingFixtures.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Converted colour of a picture pixel of the item.
uint16_t DisplayPixel(const TPictureCollectionItem& item, int x, int y) {
  // Display pixels lie row by row, so (x, y) sits at y * DisplayWidth + x. There is no bounds
  // check: the item needs a display copy, and x and y must lie inside it.
  return item.DisplayPixels[y * item.DisplayWidth + x];
}

// The surface `background` with the item's pattern 0 (its whole picture)
// pasted at (x, y), transparent pixels left out, cut to the screen.
std::unique_ptr<TDXSurface> Pasted(const TPictureCollectionItem& item, int64_t x, int64_t y,
                                   uint16_t background) {
  // The paste replaces pixels instead of adding them. It can stand in for an additive draw when
  // the background is 0 and alpha is 255, because adding a colour to black gives that colour.
  auto expected = MakeSurface(background);
  for (int j = 0; j < item.DisplayHeight; ++j)
    for (int i = 0; i < item.DisplayWidth; ++i) {
      // The sums are 64-bit because callers pass positions up to INT_MAX: INT_MAX + 1 is
      // 2147483648 here and fails the range check, where a 32-bit sum would overflow.
      const int64_t X = x + i, Y = y + j;
      const uint16_t pixel = DisplayPixel(item, i, j);
      // The range check has to come first: it makes the narrowing casts to int below lossless and
      // keeps At inside the surface.
      if (X >= 0 && X < TDXSurface::Width && Y >= 0 && Y < TDXSurface::Height &&
          pixel != item.DisplayTransparent)
        expected->At(static_cast<int>(X), static_cast<int>(Y)) = pixel;
    }
  return expected;
}

TEST(DrawPatternTest, LeavesOutPixelsWhoseConvertedColourIsTheTransparentOne) {
  // 0x070307 is not black, but converts to RGB565 0 like black does.
  const auto item = MakeItem(3, 1, {0x070307, 0xFF0000, 0x102030});
  // A background other than 0 tells a skipped pixel, which stays 0x1234, from one written as
  // black.
  auto surface = MakeSurface(0x1234);
  DrawPattern(item, *surface, 10, 20, 0);
  EXPECT_EQ(surface->At(10, 20), 0x1234);
  EXPECT_EQ(surface->At(11, 20), Rgb565(31, 0, 0));
  // 0x102030 loses its low bits in the conversion: 0x10 >> 3 = 2, 0x20 >> 2 = 8, 0x30 >> 3 = 6. In
  // the same way 7 >> 3 and 3 >> 2 are 0, which turns the first pixel black.
  EXPECT_EQ(surface->At(12, 20), Rgb565(2, 8, 6));
  // The columns just left and right of the three-pixel picture must keep the background.
  EXPECT_EQ(surface->At(9, 20), 0x1234);
  EXPECT_EQ(surface->At(13, 20), 0x1234);
}

TEST(DrawPatternTest, PicksPatternsRowByRowIgnoringRemainders) {
  // 5 x 5 in 2 x 2 patterns: two columns and two rows, the fifth column and
  // row are left over.
  const auto item = MakeItem(5, 5, DistinctPixels(25), 2, 2);
  // Whole patterns count: 5 / 2 = 2 columns times 5 / 2 = 2 rows. The loop below relies on this
  // number.
  ASSERT_EQ(item.PatternCount(), 4);
  for (int pattern = 0; pattern < 4; ++pattern) {
    auto surface = MakeSurface();
    DrawPattern(item, *surface, 7, 9, pattern);
    // Patterns are numbered along the top row first. Pattern 3 gives left = (3 % 2) * 2 = 2 and
    // top = (3 / 2) * 2 = 2, so it reads columns and rows 2 and 3; column and row 4 are not
    // reached.
    const int left = (pattern % 2) * 2, top = (pattern / 2) * 2;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(surface->At(7 + i, 9 + j), DisplayPixel(item, left + i, top + j))
            << "pattern " << pattern;
    // (9, 9) is the first pixel right of the 2 x 2 pattern drawn at (7, 9) and (7, 11) the first
    // below it. Both stay black unless the draw runs on into the next pattern.
    EXPECT_EQ(surface->At(9, 9), 0);
    EXPECT_EQ(surface->At(7, 11), 0);
  }
}

// Pattern settings or a picture changed after the display copy was built
// take effect only with the next copy; until then draws use the built grid.
TEST(DrawPatternTest, KeepsThePatternGridOfTheDisplayCopy) {
  auto item = MakeItem(6, 2, DistinctPixels(12), 3, 0);  // two 3 x 2 patterns
  auto expected = MakeSurface();
  DrawPattern(item, *expected, 10, 10, 1);
  // Pattern 1 must leave a visible mark, otherwise the final comparison would also hold for draws
  // that do nothing.
  ASSERT_NE(FirstDifference(*expected, *MakeSurface()), -1);
  // Both changes are made without rebuilding the display copy, so they must have no effect on the
  // draws that follow.
  item.PatternWidth = 1;
  item.Picture.SetSize(1, 1);
  auto surface = MakeSurface();
  DrawPattern(item, *surface, 10, 10, 1);
  // The built grid holds patterns 0 and 1, so 2 here and 3 in the rotated draw are out of range
  // and draw nothing. A grid taken from the new width of 1 over the six-pixel copy would have six
  // patterns and let both through.
  DrawPattern(item, *surface, 20, 10, 2);
  DrawPatternRotateAdd(item, *surface, 30, 10, 3, 2, 5, 0, 0, 0, 255);
  EXPECT_EQ(FirstDifference(*surface, *expected), -1);
}

TEST(DrawPatternTest, ClipsAtEveryEdgeAndOffScreen) {
  const auto item = MakeItem(4, 3, DistinctPixels(12));
  // The positions leave a part of the 4 x 3 picture at an edge or corner, or nothing. At (-3, -2)
  // the single pixel from column 3, row 2 remains; x = -4 and x = 640 are the first positions
  // fully outside. At INT_MAX, adding the picture's size overflows 32 bits unless the draw clips
  // first.
  const struct {
    int32_t x, y;
  } positions[] = {{-2, 100},      {637, 100},     {100, -2},    {100, 478},  {-3, -2},
                   {638, 479},     {-4, 100},      {640, 100},   {100, -3},   {100, 480},
                   {INT_MIN, 100}, {INT_MAX, 100}, {0, INT_MIN}, {0, INT_MAX}};
  for (const auto& p : positions) {
    auto surface = MakeSurface(0x0841);
    DrawPattern(item, *surface, p.x, p.y, 0);
    EXPECT_EQ(FirstDifference(*surface, *Pasted(item, p.x, p.y, 0x0841)), -1)
        << "at " << p.x << ", " << p.y;
  }
}

// The empty subclass gives these tests a suite of their own, which the instantiation below names;
// a parameterised test runs only through such an instantiation.
class DrawingTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(DrawingTest);

// Every way of asking for a draw that must leave the surface untouched.
TEST_P(DrawingTest, DrawsNothingForInvalidRequests) {
  const auto item = MakeItem(6, 2, DistinctPixels(12), 3, 0);  // two patterns
  // The copy keeps its pattern settings but loses the converted pixels, so pattern 0 looks valid
  // while there is nothing to read.
  auto undisplayed = item;
  undisplayed.DropDisplayCopy();
  const TPictureCollectionItem empty;
  // Each entry pairs a label with a draw. The lambdas hold the items above by reference, so they
  // must run before this test body ends.
  const std::pair<const char*, std::function<void(TDXSurface&)>> cases[] = {
      {"plain, pattern -1", [&](TDXSurface& s) { DrawPattern(item, s, 5, 5, -1); }},
      {"plain, pattern 2", [&](TDXSurface& s) { DrawPattern(item, s, 5, 5, 2); }},
      {"plain, no display copy", [&](TDXSurface& s) { DrawPattern(undisplayed, s, 5, 5, 0); }},
      {"plain, empty item", [&](TDXSurface& s) { DrawPattern(empty, s, 5, 5, 0); }},
      {"add, pattern -1",
       [&](TDXSurface& s) {
         // A rectangle is left, top, right, bottom, with right and bottom exclusive. This one is
         // valid, so the pattern number alone has to stop the draw.
         DrawPatternAdd(item, s, {0, 0, 9, 9}, -1, 255);
       }},
      {"add, pattern 2",
       [&](TDXSurface& s) {
         DrawPatternAdd(item, s, {0, 0, 9, 9}, 2, 255);
       }},
      {"add, no copy",
       [&](TDXSurface& s) {
         DrawPatternAdd(undisplayed, s, {0, 0, 9, 9}, 0, 255);
       }},
      {"add, alpha 0",
       [&](TDXSurface& s) {
         DrawPatternAdd(item, s, {0, 0, 9, 9}, 0, 0);
       }},
      {"add, alpha -1",
       [&](TDXSurface& s) {
         // A negative alpha counts as 0; it must not subtract from the surface.
         DrawPatternAdd(item, s, {0, 0, 9, 9}, 0, -1);
       }},
      {"add, zero width",
       [&](TDXSurface& s) {
         // Left equals right, so the width is 0. Stretching divides by the width, so this request
         // has to be turned away before the column mapping.
         DrawPatternAdd(item, s, {4, 0, 4, 9}, 0, 255);
       }},
      {"add, right < left",
       [&](TDXSurface& s) {
         DrawPatternAdd(item, s, {9, 0, 4, 9}, 0, 255);
       }},
      {"add, bottom < top",
       [&](TDXSurface& s) {
         DrawPatternAdd(item, s, {0, 9, 9, 3}, 0, 255);
       }},
      {"add, off screen",
       [&](TDXSurface& s) {
         // Column 640 is the first one past the right edge, so clipping leaves an empty range.
         DrawPatternAdd(item, s, {640, 0, 700, 9}, 0, 255);
       }},
      {"rotate, pattern -1",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, -1, 0.5, 0.5, 3, 255); }},
      {"rotate, pattern 2",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, 2, 0.5, 0.5, 3, 255); }},
      {"rotate, no copy",
       [&](TDXSurface& s) {
         DrawPatternRotateAdd(undisplayed, s, 50, 50, 9, 9, 0, 0.5, 0.5, 3, 255);
       }},
      {"rotate, alpha 0",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, 0, 0.5, 0.5, 3, 0); }},
      {"rotate, alpha -1",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, 0, 0.5, 0.5, 3, -1); }},
      {"rotate, width 0",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 0, 9, 0, 0.5, 0.5, 3, 255); }},
      {"rotate, height -4",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, -4, 0, 0.5, 0.5, 3, 255); }},
      {"rotate, centre NaN",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, 0, NAN, 0.5, 3, 255); }},
      {"rotate, centre far away",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, 50, 50, 9, 9, 0, 1e300, 0.5, 3, 255); }},
      {"rotate, off screen",
       [&](TDXSurface& s) { DrawPatternRotateAdd(item, s, -20, 50, 9, 9, 0, 0.5, 0.5, 3, 255); }},
      {"rotate, far off screen",
       [&](TDXSurface& s) {
         // Position arithmetic near both ends of the int32 range must not wrap around and bring
         // the sprite back onto the screen.
         DrawPatternRotateAdd(item, s, INT_MIN, INT_MAX, 9, 9, 0, 0.5, 0.5, 3, 255);
       }},
  };
  // A fresh surface per case keeps a stray pixel of one case from failing the next, and the label
  // in the message tells which request drew something.
  for (const auto& [name, draw] : cases) {
    auto surface = MakeSurface(0x0841);
    draw(*surface);
    EXPECT_EQ(FirstDifference(*surface, *MakeSurface(0x0841)), -1) << name;
  }
}

class DrawPatternAddTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(DrawPatternAddTest);

TEST_P(DrawPatternAddTest, AddsEachChannelWithSaturationScaledByAlpha) {
  const uint16_t source = Rgb565(20, 40, 10);
  // Below 255 each source channel is scaled by alpha / 256, rounded down, then added and capped at
  // 31, or 63 for green. At alpha 128, (20, 40, 10) becomes (10, 20, 5), and on (5, 10, 25) that
  // gives (15, 30, 30). At 254 it becomes (19, 39, 9), and blue 25 + 9 = 34 is capped at 31. From
  // 255 up the source is added unscaled: 5 + 20 = 25, where 20 * 255 / 256 would add just 19.
  const struct {
    int32_t alpha;
    uint16_t dest, expected;
  } cases[] = {
      {-1, Rgb565(5, 10, 25), Rgb565(5, 10, 25)},    {0, Rgb565(5, 10, 25), Rgb565(5, 10, 25)},
      {1, Rgb565(5, 10, 25), Rgb565(5, 10, 25)},  // every channel * 1/256 rounds to 0
      {128, Rgb565(5, 10, 25), Rgb565(15, 30, 30)},  {254, Rgb565(5, 10, 25), Rgb565(24, 49, 31)},
      {255, Rgb565(5, 10, 25), Rgb565(25, 50, 31)},  {300, Rgb565(5, 10, 25), Rgb565(25, 50, 31)},
      {255, Rgb565(30, 2, 3), Rgb565(31, 42, 13)},   {255, Rgb565(1, 60, 3), Rgb565(21, 63, 13)},
      {128, Rgb565(31, 63, 31), Rgb565(31, 63, 31)},
  };
  // The shifts put each value into the top bits of its byte: 20 << 3 in red, 40 << 2 in green, 10
  // << 3 in blue. Conversion to RGB565 drops the low bits, which are 0, and returns exactly 20, 40
  // and 10.
  const auto item = MakeItem(1, 1, {(20u << 19) | (40u << 10) | (10u << 3)});
  ASSERT_EQ(item.DisplayPixels[0], source);
  for (const auto& c : cases) {
    auto surface = MakeSurface(c.dest);
    // The rectangle covers the single pixel (3, 4), so its right neighbour (4, 4), checked below,
    // must keep the background.
    DrawPatternAdd(item, *surface, {3, 4, 4, 5}, 0, c.alpha);
    EXPECT_EQ(surface->At(3, 4), c.expected) << "alpha " << c.alpha << " onto " << c.dest;
    EXPECT_EQ(surface->At(4, 4), c.dest);
    auto rotated = MakeSurface(c.dest);
    // At angle 0, size 1 x 1 and centre 0 the rotated draw covers that same pixel, so the table
    // holds for both operations.
    DrawPatternRotateAdd(item, *rotated, 3, 4, 1, 1, 0, 0, 0, 0, c.alpha);
    EXPECT_EQ(rotated->At(3, 4), c.expected) << "rotated, alpha " << c.alpha;
  }
}

TEST_P(DrawPatternAddTest, CopiesOverlapToAddUp) {
  const auto item = MakeItem(1, 1, {0x404040});
  auto surface = MakeSurface();
  // Each copy is rounded down before it is added, so three draws at 85 do not equal one at 255:
  // red ends at 3 * 2 = 6, while a single full draw would give 8.
  for (int i = 0; i < 3; ++i) DrawPatternAdd(item, *surface, {0, 0, 1, 1}, 0, 85);
  // 8 * 85 / 256 = 2 per copy of the 5-bit channels, 16 * 85 / 256 = 5 of green.
  EXPECT_EQ(surface->At(0, 0), Rgb565(6, 15, 6));
}

TEST_P(DrawPatternAddTest, StretchesByOffsetTimesPatternOverRectangle) {
  const auto item = MakeItem(4, 3, DistinctPixels(12));
  // A target offset reads source column offset * pattern width / rectangle width, rounded down,
  // and rows work likewise. Four columns stretched to five give 0, 4 / 5 = 0, 8 / 5 = 1, 12 / 5 =
  // 2 and 16 / 5 = 3; shrunk to two they give 0 and 4 / 2 = 2, so columns 1 and 3 are dropped.
  const struct {
    TRect rect;
    std::vector<int> columns, rows;  // source column / row of each offset
  } cases[] = {
      {{10, 20, 14, 23}, {0, 1, 2, 3}, {0, 1, 2}},
      {{10, 20, 18, 26}, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1, 2, 2}},
      {{10, 20, 15, 24}, {0, 0, 1, 2, 3}, {0, 0, 1, 2}},
      {{10, 20, 12, 21}, {0, 2}, {0}},
      {{10, 20, 11, 22}, {0}, {0, 1}},
  };
  for (const auto& c : cases) {
    auto surface = MakeSurface();
    DrawPatternAdd(item, *surface, c.rect, 0, 255);
    auto expected = MakeSurface();
    for (size_t j = 0; j < c.rows.size(); ++j)
      for (size_t i = 0; i < c.columns.size(); ++i)
        expected->At(c.rect.Left + i, c.rect.Top + j) = DisplayPixel(item, c.columns[i], c.rows[j]);
    EXPECT_EQ(FirstDifference(*surface, *expected), -1)
        << c.rect.Right - c.rect.Left << " x " << c.rect.Bottom - c.rect.Top;
  }
}

TEST_P(DrawPatternAddTest, ClipsStretchedRectanglesAtEveryEdge) {
  const auto item = MakeItem(5, 4, DistinctPixels(20));
  // Besides cuts at the four edges there is a rectangle larger than the screen, one that ends at
  // the exclusive right edge 0 and so shows nothing, and two whose extent does not fit into 32
  // bits.
  const TRect rects[] = {{-7, 100, 13, 110},   {630, 100, 650, 111},     {100, -9, 117, 3},
                         {100, 470, 113, 490}, {-3, -3, 700, 500},       {639, 479, 645, 483},
                         {-100, 0, 0, 10},     {INT_MIN, 0, INT_MAX, 9}, {0, INT_MIN, 3, INT_MAX}};
  for (const TRect& r : rects) {
    auto surface = MakeSurface(Rgb565(1, 1, 1));
    DrawPatternAdd(item, *surface, r, 0, 255);
    auto expected = MakeSurface(Rgb565(1, 1, 1));
    // INT_MAX - INT_MIN is 4294967295, so the operands are widened before the subtraction.
    const int64_t width = int64_t{r.Right} - r.Left, height = int64_t{r.Bottom} - r.Top;
    for (int Y = 0; Y < TDXSurface::Height; ++Y)
      for (int X = 0; X < TDXSurface::Width; ++X)
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
          // The offset counts from the uncut left edge, so clipping must not shift the picture.
          // For the rectangle from -7 to 13 the first visible column, X = 0, reads source column 7
          // * 5 / 20 = 1, not 0.
          const int64_t sx = (X - int64_t{r.Left}) * 5 / width;
          const int64_t sy = (Y - int64_t{r.Top}) * 4 / height;
          // No transparency check is needed here: the default transparent colour converts to 0,
          // and adding 0 changes nothing.
          expected->At(X, Y) = ReferenceAdd(expected->At(X, Y), DisplayPixel(item, sx, sy), 255);
        }
    EXPECT_EQ(FirstDifference(*surface, *expected), -1)
        << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
  }
}

TEST_P(DrawPatternAddTest, UnstretchedRowsAddTheirOwnPatternWhereverTheyAreCut) {
  // Two patterns side by side, with some black and fuchsia pixels: an
  // unstretched draw of pattern 1 must read only pattern 1, many at a time,
  // whatever the row length left over for the last vector step.
  for (const int width : {5, 16, 21, 37}) {
    // The picture is two patterns wide and three rows high.
    std::vector<uint32_t> rgb = DistinctPixels(2 * width * 3);
    for (size_t i = 0; i < rgb.size(); i += 5) rgb[i] = 0x000000;
    // Fuchsia is written after black and wins where both steps meet, as at index 10.
    for (size_t i = 3; i < rgb.size(); i += 7) rgb[i] = clFuchsia;
    // With either key one of the two special colours is skipped and the other is an ordinary
    // colour: fuchsia is added in full under the black key, and black adds 0 under the fuchsia
    // key.
    for (const uint32_t key : {clBlack, clFuchsia}) {
      const auto item = MakeItem(2 * width, 3, rgb, width, 0, key);
      for (const int32_t alpha : {255, 128}) {
        // The positions mix whole and cut rows. Width 16 at -13 leaves three pixels, width 16 at
        // 625 loses one, and width 5 at -5 is completely outside.
        for (const int32_t left : {100, -5, -13, 625, 630}) {
          // The rectangle has the pattern's own size, so nothing is stretched, and it covers the
          // last three rows, where a row cut at the right edge also ends the surface.
          const TRect rect = {left, 477, left + width, 480};
          auto surface = MakeSurface(Rgb565(3, 5, 7));
          DrawPatternAdd(item, *surface, rect, 1, alpha);
          auto expected = MakeSurface(Rgb565(3, 5, 7));
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < width; ++i) {
              const int X = left + i, Y = rect.Top + j;
              // Pattern 1 begins at column width of the picture; reading column i alone would give
              // pattern 0.
              const uint16_t pixel = DisplayPixel(item, width + i, j);
              if (X < 0 || X >= TDXSurface::Width || Y >= TDXSurface::Height) continue;
              if (pixel == item.DisplayTransparent) continue;
              expected->At(X, Y) = ReferenceAdd(expected->At(X, Y), pixel, alpha);
            }
          EXPECT_EQ(FirstDifference(*surface, *expected), -1)
              << "width " << width << ", left " << left << ", alpha " << alpha << ", key " << key;
        }
      }
    }
  }
}

TEST_P(DrawPatternAddTest, SkipsTheTransparentColourButAddsEverythingElse) {
  // Black is an ordinary colour here because the key is fuchsia. It still leaves its pixel
  // unchanged, since it adds 0 to each channel, while 0x080000 adds one step of red.
  const auto item = MakeItem(3, 1, {clFuchsia, 0x000000, 0x080000}, 0, 0, clFuchsia);
  auto surface = MakeSurface(Rgb565(1, 2, 3));
  DrawPatternAdd(item, *surface, {0, 0, 3, 1}, 0, 255);
  EXPECT_EQ(surface->At(0, 0), Rgb565(1, 2, 3));
  EXPECT_EQ(surface->At(1, 0), Rgb565(1, 2, 3));
  EXPECT_EQ(surface->At(2, 0), Rgb565(2, 2, 3));
}

class DrawPatternRotateAddTest : public DrawingPathTest {};
INSTANTIATE_FOR_EVERY_DRAWING_PATH(DrawPatternRotateAddTest);

TEST_P(DrawPatternRotateAddTest, AngleZeroAtOwnSizeCopiesThePatternExactly) {
  // The position is the pivot, and the centre fractions say which point of the sprite lies on it.
  // Half of 4 moves the sprite by -2; half of 5 is 2.5, and the first column lands at -2, not -3.
  // Fractions of 1 put the bottom-right corner on the pivot, hence -6, -5 for 6 x 5.
  const struct {
    int width, height;
    double centreX, centreY;
    int left, top;  // where the pattern's top-left pixel lands, from (x, y)
  } cases[] = {
      {4, 4, 0, 0, 0, 0},       {5, 3, 0, 0, 0, 0},         {4, 4, 0.5, 0.5, -2, -2},
      {5, 3, 0.5, 0.5, -2, -1}, {15, 15, 0.5, 0.5, -7, -7}, {6, 5, 1, 1, -6, -5},
      {1, 1, 0.5, 0.5, 0, 0},
  };
  for (const auto& c : cases) {
    const auto item = MakeItem(c.width, c.height, DistinctPixels(c.width * c.height));
    auto surface = MakeSurface();
    DrawPatternRotateAdd(item, *surface, 300, 200, c.width, c.height, 0, c.centreX, c.centreY, 0,
                         255);
    EXPECT_EQ(FirstDifference(*surface, *Pasted(item, 300 + c.left, 200 + c.top, 0)), -1)
        << c.width << " x " << c.height << " centred " << c.centreX << ", " << c.centreY;
  }
}

TEST_P(DrawPatternRotateAddTest, QuarterTurnIsClockwiseAboutThePivot) {
  const auto item = MakeItem(4, 2, DistinctPixels(8));
  auto surface = MakeSurface();
  // A full turn is 256 angle steps, so 64 is a quarter.
  DrawPatternRotateAdd(item, *surface, 100, 50, 4, 2, 0, 0, 0, 64, 255);
  // Turned a quarter clockwise about its top-left corner the picture hangs
  // down to the left of the pivot: its top row becomes the right column.
  auto expected = MakeSurface();
  // Source (sx, sy) lands at (99 - sy, 50 + sx), because the first column left of the pivot is 99.
  // The last pixel (3, 1) goes to (98, 53).
  for (int sy = 0; sy < 2; ++sy)
    for (int sx = 0; sx < 4; ++sx) expected->At(100 - 1 - sy, 50 + sx) = DisplayPixel(item, sx, sy);
  EXPECT_EQ(FirstDifference(*surface, *expected), -1);

  // About its centre a square stays in place: the top-left pixel goes to the
  // top-right corner.
  const auto square = MakeItem(4, 4, DistinctPixels(16));
  auto turned = MakeSurface();
  DrawPatternRotateAdd(square, *turned, 100, 50, 4, 4, 0, 0.5, 0.5, 64, 255);
  auto expectedSquare = MakeSurface();
  // The square begins at 100 - 2 = 98 and 50 - 2 = 48. Target (3, 0) reads source (0, 0), and
  // target (0, 0) reads (0, 3), the bottom-left pixel.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) expectedSquare->At(98 + x, 48 + y) = DisplayPixel(square, y, 3 - x);
  EXPECT_EQ(FirstDifference(*turned, *expectedSquare), -1);
}

TEST_P(DrawPatternRotateAddTest, AnglesAreTakenModulo256) {
  const auto item = MakeItem(6, 4, DistinctPixels(24));
  const auto draw = [&](int32_t angle) {
    auto surface = MakeSurface(Rgb565(2, 3, 4));
    DrawPatternRotateAdd(item, *surface, 320, 240, 17, 9, 0, 0.3, 0.7, angle, 200);
    return surface;
  };
  // Negative angles wrap upwards: -5 + 256 = 251. INT_MIN is a multiple of 256 and so equals 0,
  // and INT_MAX leaves 255, the same as -1.
  const struct {
    int32_t a, b;
  } same[] = {{0, 256}, {0, -256}, {-5, 251}, {64, 64 + 3 * 256}, {INT_MIN, 0}, {-1, INT_MAX}};
  for (const auto& pair : same)
    EXPECT_EQ(FirstDifference(*draw(pair.a), *draw(pair.b)), -1) << pair.a << " vs " << pair.b;
  // Without this check a draw that ignores its angle would pass the comparisons above.
  EXPECT_NE(FirstDifference(*draw(0), *draw(-5)), -1);
}

TEST_P(DrawPatternRotateAddTest, HugeSpritesCoverTheScreenWithoutOverflow) {
  const auto item = MakeItem(2, 2, {0x080000, 0x100000, 0x180000, 0x200000});
  auto surface = MakeSurface();
  // Each of the two source columns covers 2^29 screen pixels. The screen starts 1000 pixels into
  // the sprite, so it lies wholly inside source pixel (0, 0).
  DrawPatternRotateAdd(item, *surface, -1000, -1000, 1 << 30, 1 << 30, 0, 0, 0, 0, 255);
  EXPECT_EQ(FirstDifference(*surface, *MakeSurface(DisplayPixel(item, 0, 0))), -1);
}

class RealItemsTest : public GameTest {};

TEST_F(RealItemsTest, PaddleDrawsBlackButLeavesOutFuchsia) {
  TPictureCollectionItem paddle = G().Images().Items[ItemPaddle];
  ASSERT_EQ(paddle.TransparentColor, clFuchsia);
  // This ensures a black pixel in the picture; the last check looks for it at (200 + 4, 100 + 5).
  paddle.Picture.SetPixel(4, 5, clBlack);
  // Draws read the display copy, so the edited pixel shows up only after this rebuild.
  paddle.BuildDisplayCopy();
  int fuchsia = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) fuchsia += paddle.Picture.PixelAt(x, y) == clFuchsia;
  // With no fuchsia pixel in the area the comparison below would not test transparency at all.
  ASSERT_GT(fuchsia, 0);

  auto surface = MakeSurface(Rgb565(3, 7, 3));
  DrawPattern(paddle, *surface, 200, 100, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t rgb = paddle.Picture.PixelAt(x, y);
      EXPECT_EQ(surface->At(200 + x, 100 + y), rgb == clFuchsia ? Rgb565(3, 7, 3) : ToRgb565(rgb))
          << x << ", " << y;
    }
  EXPECT_EQ(surface->At(204, 105), 0);
}

TEST_F(RealItemsTest, CentreFractionsZeroPutTheCursorTipAtThePosition) {
  const TPictureCollectionItem& cursor = G().Images().Items[ItemCursor];
  // The surface starts black, so a black tip could not be told from a missing one.
  ASSERT_NE(DisplayPixel(cursor, 0, 0), 0) << "the arrow's tip is its top-left pixel";
  auto surface = MakeSurface();
  // With angle 0, full alpha and a black background the additive draw must equal a plain paste at
  // the same position.
  DrawPatternRotateAdd(cursor, *surface, 100, 50, 12, 21, 0, 0, 0, 0, 255);
  EXPECT_EQ(surface->At(100, 50), DisplayPixel(cursor, 0, 0));
  EXPECT_EQ(FirstDifference(*surface, *Pasted(cursor, 100, 50, 0)), -1);
}

}  // namespace
