// What the flying letters and the scroller put on the screen: each glyph cell
// compared with the same glyph drawn directly at the expected place and alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/Rounding.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

// Checks the drawing of scroller and letters by building a second picture from cells of known
// glyph, place and alpha, then comparing it with the game's screen pixel by pixel. The tests set
// the global game state, call DrawScroller or UpdateLetters once per picture, and mostly hold
// FrameStep at 0 so that positions stay as set.
struct Cell {
  int32_t glyph;
  int32_t left;
  int32_t top;
  int32_t alpha;
};

class TextDrawingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The base SetUp creates the game that owns this screen, so it has to run first.
    G().Screen().Fill(0);
  }

  std::unique_ptr<TDXSurface> Expected(std::initializer_list<Cell> cells) {
    auto surface = std::make_unique<TDXSurface>();
    for (const Cell& c : cells)
      DrawPatternAdd(G().Images().Items[ItemFont], *surface,
                     TRect{c.left, c.top, c.left + 20, c.top + 20}, c.glyph, c.alpha);
    return surface;
  }

  // The whole surface is compared, so stray light outside the expected cells fails a test too.
  static bool SameScreen(const TDXSurface& a, const TDXSurface& b) {
    return std::equal(std::begin(a.Pixels), std::end(a.Pixels), std::begin(b.Pixels));
  }

  static bool Blank(const TDXSurface& s) {
    return std::all_of(std::begin(s.Pixels), std::end(s.Pixels), [](uint16_t p) { return p == 0; });
  }

  // The target is the letter's own rounded position and the hold is positive, so with FrameStep 0
  // it stays put while it is drawn.
  static void PlaceLetter(long double x, long double y) {
    LetterRecord& letter = Game.Letters[0];
    letter = LetterRecord{};
    letter.Active = -1;
    letter.Glyph = GlyphIndex('w');
    letter.X = x;
    letter.Y = y;
    letter.TargetX = RoundToInt(x);
    letter.TargetY = RoundToInt(y);
    letter.HoldTime = 100.0;
  }
};

TEST_F(TextDrawingTest, TheFontDrawsAtAll) {
  // If glyphs drew nothing, the comparisons below would pass on two blank pictures; glyph 54,
  // which a space becomes, must stay dark.
  ASSERT_FALSE(Blank(*Expected({{GlyphIndex('w'), 100, 100, 255}})));
  EXPECT_TRUE(Blank(*Expected({{54, 100, 100, 255}})));
}

TEST_F(TextDrawingTest, ScrollerCharacterFadesWithItsPosition) {
  struct Case {
    double x;  // left edge of the only character
    int32_t left;
    int32_t alpha;
  };
  // Alpha follows the rounded x: 639.6 becomes 640 and has no light left, 600 gives 640 - 600 =
  // 40, and the tie 100.5 goes to the even 100.
  const Case cases[] = {
      {639.6, 640, 0},   {600.0, 600, 40},  {385.4, 385, 255}, {300.0, 300, 255},
      {254.6, 255, 255}, {100.5, 100, 100}, {30.0, 30, 30},    {0.4, 0, 0},
  };
  Game.ScrollText = "w";
  Game.FrameStep = 0.0;
  for (const Case& c : cases) {
    G().Screen().Fill(0);
    // The first character stands one cell, 20 pixels, right of ScrollerX.
    Game.ScrollerX = c.x - 20.0;
    DrawScroller();
    EXPECT_TRUE(SameScreen(G().Screen(), *Expected({{GlyphIndex('w'), c.left, 180, c.alpha}})))
        << "character at x " << c.x;
  }
  EXPECT_FALSE(Blank(*Expected({{GlyphIndex('w'), 600, 180, 40}})));
}

TEST_F(TextDrawingTest, ScrollerWindowStartsAtTheFirstCharacter) {
  Game.ScrollText = "wxy";
  Game.ScrollerX = -10.0;  // the first cell reaches out of the left edge
  Game.FrameStep = 0.0;
  DrawScroller();
  // Character i, counted from 1, is at ScrollerX + 20 * i: -10 + 20 = 10 for the first, with alpha
  // 10 as well.
  EXPECT_TRUE(SameScreen(G().Screen(), *Expected({{GlyphIndex('w'), 10, 180, 10},
                                                  {GlyphIndex('x'), 30, 180, 30},
                                                  {GlyphIndex('y'), 50, 180, 50}})));
}

TEST_F(TextDrawingTest, ScrollerWindowCoversTheScreenToItsRightEdge) {
  struct Case {
    double scrollerX;
    int32_t firstShown, lastShown;  // characters with some light on the screen
  };
  const Case cases[] = {
      {-110.0, 6, 37},   // the 33rd character of the window, at 630, is still seen
      {-100.0, 6, 36},   // at 0 and at 640 a character has no light
      {-700.0, 36, 40},  // the window ends with the text
  };
  Game.ScrollText = std::string(40, 'w');
  Game.FrameStep = 0.0;
  for (const Case& c : cases) {
    G().Screen().Fill(0);
    Game.ScrollerX = c.scrollerX;
    DrawScroller();
    // Drawn in a loop because the number of cells varies by case, while Expected takes a fixed
    // list.
    auto expected = std::make_unique<TDXSurface>();
    for (int32_t i = c.firstShown; i <= c.lastShown; ++i) {
      const int32_t x = 20 * i + static_cast<int32_t>(c.scrollerX);
      // Rises with x up to 255, stays full through 385, then falls to 0 at 640; character 37 at
      // ScrollerX -110 is at 630 and gets 10.
      const int32_t alpha = x < 255 ? x : x <= 385 ? 255 : 640 - x;
      DrawPatternAdd(G().Images().Items[ItemFont], *expected, TRect{x, 180, x + 20, 200},
                     GlyphIndex('w'), alpha);
    }
    EXPECT_TRUE(SameScreen(G().Screen(), *expected)) << "ScrollerX " << c.scrollerX;
  }
}

TEST_F(TextDrawingTest, ScrollerDrawsNothingWhileTheMenuIsHidden) {
  Game.ScrollText = "www";
  // The characters would stand at 320, 340 and 360, all at full light, so a blank screen can't
  // come from fading.
  Game.ScrollerX = 300.0;
  Game.MenuActive = 0;
  DrawScroller();
  EXPECT_TRUE(Blank(G().Screen()));
}

TEST_F(TextDrawingTest, LetterFadesWithItsXAndIsPlacedOnRoundedCoordinates) {
  struct Case {
    long double x;
    long double y;
    int32_t left;
    int32_t top;
    int32_t alpha;
  };
  // Ties round to the even number: 199.5 and 101.5 go up to 200 and 102, while 100.5 and -10.5 go
  // to 100 and -10.
  const Case cases[] = {
      {0.0L, 100.0L, 0, 100, 55},      {-10.5L, 100.0L, -10, 100, 45},
      {199.5L, 100.5L, 200, 100, 255}, {200.0L, 101.5L, 200, 102, 255},
      {440.0L, 100.0L, 440, 100, 255}, {440.5L, 100.0L, 440, 100, 254},
      {600.0L, 460.0L, 600, 460, 95},
  };
  Game.FrameStep = 0.0;
  for (const Case& c : cases) {
    G().Screen().Fill(0);
    PlaceLetter(c.x, c.y);
    UpdateLetters();
    EXPECT_TRUE(SameScreen(G().Screen(), *Expected({{GlyphIndex('w'), c.left, c.top, c.alpha}})))
        << "letter at " << static_cast<double>(c.x) << ", " << static_cast<double>(c.y);
  }
}

TEST_F(TextDrawingTest, LetterIsDrawnWhereItWasBeforeItMoves) {
  PlaceLetter(300.0L, 300.0L);
  // Aims the letter at 640, 480 with slope 340 / 180, so the step below moves x by 9 * 340 / 180 =
  // 17 pixels, enough to tell drawing before the move from drawing after it.
  SendLettersAway();
  Game.FrameStep = 1.0;
  UpdateLetters();
  EXPECT_TRUE(SameScreen(G().Screen(), *Expected({{GlyphIndex('w'), 300, 300, 255}})));
  EXPECT_GT(Game.Letters[0].X, 300.0L);
}

}  // namespace
