// What the menu draws, read back from the back buffer: which pattern each
// button shows, the hovered button's three dim copies, the slider and the
// cursor. Solid test pictures make every pattern and item tell itself apart.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/menu/MenuTest.h"

namespace {

// Runs the menu a step at a time and checks single pixels of the 16-bit screen, split into 5-bit
// red, 6-bit green and 5-bit blue. SetUp paints each kind of picture in its own channel, menu
// patterns red, slider green and cursor blue, so overlapping items can still be told apart. A test
// sets the game state and mouse, calls Step to clear and redraw the screen, then reads pixels
// back. Some tests need a second Step after a click, because whatever is drawn before the click is
// handled still shows the old state.
int32_t Red(uint16_t pixel) {
  return (pixel >> 11) & 31;
}
int32_t Green(uint16_t pixel) {
  return (pixel >> 5) & 63;
}
int32_t Blue(uint16_t pixel) {
  return pixel & 31;
}

struct ButtonCentre {
  int32_t x, y;
};
constexpr ButtonCentre StartCentre{320, 50}, Player1Centre{100, 150}, Player2Centre{540, 150},
    LanguageCentre{320, 370}, QuitCentre{320, 445}, SkinCentre{550, 445};

class MenuPictureTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Pattern k of the Menu strip is solid red of 5-bit value k + 1.
    FillMenu([](int32_t pattern) { return static_cast<uint32_t>(pattern + 1) << 19; });
    FillItem(ItemCursor, 12, 21, 0x0000F8);      // blue 31
    FillItem(ItemBar, 600, 12, 0x004000);        // green 16
    // Added to the bar's 16 this gives 24, well below the 6-bit limit of 63, so an overlap shows
    // as an exact sum.
    FillItem(ItemController, 20, 12, 0x002000);  // green 8
    // Parks the mouse in the bottom left corner, off the buttons: a hovered button is drawn as dim
    // copies and PatternAt would misread it.
    MoveTo(0, 479);
  }

  void FillItem(int item, int32_t width, int32_t height, uint32_t rgb) {
    TPictureCollectionItem& target = G().Images().Items[item];
    target.Picture.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) target.Picture.SetPixel(x, y, rgb);
    // Comes after the last SetPixel, so the copy is made from the finished picture.
    target.BuildDisplayCopy();
  }

  // Paints the strip as 12 patterns of 50 rows; row 120, for example, belongs to pattern 120 / 50
  // = 2. Tests call it again after SetUp to replace the colours.
  void FillMenu(const std::function<uint32_t(int32_t)>& colourOfPattern) {
    TPictureCollectionItem& menu = G().Images().Items[ItemMenu];
    menu.Picture.SetSize(180, 600);
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 180; ++x) menu.Picture.SetPixel(x, y, colourOfPattern(y / 50));
    menu.BuildDisplayCopy();
  }

  // One menu step onto a black back buffer.
  void Step(bool buttonDown) {
    G().Backend.LeftButton = buttonDown;
    // Drawing adds to what is already there, so a leftover frame would brighten this one. Black
    // also makes an undrawn pixel read 0, which PatternAt turns into -1.
    G().Screen().Fill(0);
    MenuStep();
  }

  uint16_t At(int32_t x, int32_t y) { return G().Screen().At(x, y); }
  // The Menu pattern drawn at a button's centre, -1 for none.
  int32_t PatternAt(ButtonCentre centre) { return Red(At(centre.x, centre.y)) - 1; }
};

TEST_F(MenuPictureTest, LanguageSwitchShowsTheLowerButtonsInTheNewLanguageAtOnce) {
  Game.Language = 0;
  MoveTo(320, 380);
  Step(true);
  ASSERT_EQ(Game.Language, 1);
  // Start and the player buttons are drawn before the click changes the language, so they keep
  // patterns 0 and 2. Quit and Skin come after it and already use the second language's patterns,
  // six further on: 3 + 6 = 9 and 5 + 6 = 11.
  EXPECT_EQ(PatternAt(StartCentre), 0);
  EXPECT_EQ(PatternAt(Player1Centre), 2);
  EXPECT_EQ(PatternAt(Player2Centre), 2);
  EXPECT_EQ(PatternAt(QuitCentre), 9);
  EXPECT_EQ(PatternAt(SkinCentre), 11);

  // The language button was hovered during the click, so its pattern can be read only once the
  // mouse has left it.
  MoveTo(0, 479);
  Step(false);
  EXPECT_EQ(PatternAt(StartCentre), 6);
  EXPECT_EQ(PatternAt(Player1Centre), 8);
  EXPECT_EQ(PatternAt(LanguageCentre), 10);
  EXPECT_EQ(PatternAt(QuitCentre), 9);
}

TEST_F(MenuPictureTest, PlayerButtonShowsItsNewChoiceFromTheNextFrame) {
  Game.Language = 0;
  MoveTo(100, 150);
  Step(true);
  ASSERT_NE(Game.MenuPlayer1Computer, 0);
  MoveTo(0, 479);
  Step(false);
  EXPECT_EQ(PatternAt(Player1Centre), 1);
  EXPECT_EQ(PatternAt(Player2Centre), 2);
}

TEST_F(MenuPictureTest, LanguageTwoDrawsNoButtonUntilTheLanguageButtonGivesEnglish) {
  Game.Language = 2;
  // The cursor picture extends right and down from here, so it stays clear of the button centre at
  // y 370, where the whole pixel must be 0.
  MoveTo(320, 400);
  Step(true);
  EXPECT_EQ(Game.Language, 0);
  for (ButtonCentre centre : {StartCentre, Player1Centre, Player2Centre, LanguageCentre})
    EXPECT_EQ(At(centre.x, centre.y), 0) << centre.x << ", " << centre.y;
  EXPECT_EQ(PatternAt(QuitCentre), 3);  // below the switch: English at once
  EXPECT_EQ(PatternAt(SkinCentre), 5);

  MoveTo(0, 479);
  Step(false);
  EXPECT_EQ(PatternAt(StartCentre), 0);
  EXPECT_EQ(PatternAt(LanguageCentre), 4);
}

TEST_F(MenuPictureTest, HoveredButtonIsThreeCopiesAtAThirdOfFullIntensity) {
  FillMenu([](int32_t) { return 0xF80000u; });  // red 31 everywhere
  auto single = std::make_unique<TDXSurface>();
  // Alpha 85 is a third of 255. One copy is drawn and measured rather than calculated, so the
  // expected sum includes the renderer's own rounding.
  DrawPatternRotateAdd(G().Images().Items[ItemMenu], *single, 320, 50, 180, 50, 0, 0.5, 0.5, 0, 85);
  const int32_t oneCopy = Red(single->At(320, 50));
  // Without this, a renderer that drew nothing would pass below as 3 * 0 = 0.
  ASSERT_GT(oneCopy, 0);

  MoveTo(250, 60);  // on Start, away from its centre
  Step(false);
  EXPECT_EQ(Red(At(StartCentre.x, StartCentre.y)), 3 * oneCopy);
  EXPECT_EQ(Red(At(QuitCentre.x, QuitCentre.y)), 31);
}

TEST_F(MenuPictureTest, HoveredCopiesTurnByFreshAnglesFromMinusFiveToFive) {
  FillMenu([](int32_t) { return 0x500000u; });  // red 10: three copies stay unsaturated
  int32_t widest = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SeedRandom(seed);
    // Keeps the generator as seeded, so the test can draw the three angles first and then let the
    // menu draw the same ones.
    const RandomGenerator before = Game.Rng;
    auto expected = std::make_unique<TDXSurface>();
    for (int copy = 0; copy < 3; ++copy) {
      // Random(11) yields 0 to 10, so the angle runs from -5 to 5.
      const int32_t angle = Random(11) - 5;
      widest = std::max(widest, std::abs(angle));
      DrawPatternRotateAdd(G().Images().Items[ItemMenu], *expected, 320, 50, 180, 50, 0, 0.5, 0.5,
                           angle, 85);
    }
    // The compared area includes the cursor at 250, 60, so the expected picture needs it too,
    // anchored at its top left corner and at full strength.
    DrawPatternRotateAdd(G().Images().Items[ItemCursor], *expected, 250, 60, 12, 21, 0, 0.0, 0.0, 0,
                         255);
    const uint64_t stateAfter = Game.Rng.State;
    // Rewinds the generator; otherwise MenuStep would continue with a fourth number and turn its
    // copies differently.
    Game.Rng = before;

    MoveTo(250, 60);  // on Start; no click, so no spark burst draws
    Step(false);
    EXPECT_EQ(Game.Rng.State, stateAfter) << "seed " << seed << ": three draws and no more";
    // The Start button with its swing room, clear of every other button.
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 200; x < 440; ++x)
        ASSERT_EQ(At(x, y), expected->At(x, y)) << "seed " << seed << " at " << x << ", " << y;
  }
  // Shows that the seeds reached an end of the range; with smaller angles alone the test would say
  // little about the limit.
  EXPECT_EQ(widest, 5);
}

TEST_F(MenuPictureTest, CursorTipIsAtTheMousePosition) {
  MoveTo(100, 250);
  Step(false);
  EXPECT_EQ(Blue(At(100, 250)), 31);
  // The 12 by 21 picture starts at the tip, so its last pixel is at 100 + 11, 250 + 20. The four
  // checks below lie one pixel outside each edge.
  EXPECT_EQ(Blue(At(111, 270)), 31);
  EXPECT_EQ(At(99, 250), 0);
  EXPECT_EQ(At(100, 249), 0);
  EXPECT_EQ(At(112, 250), 0);
  EXPECT_EQ(At(100, 271), 0);
}

TEST_F(MenuPictureTest, SliderAddsTheHandleToTheBarWhereTheSkillPutsIt) {
  // The handle's left edge is the skill times 400, here 0.8 * 400 = 320, and it is 20 wide. The
  // bar covers columns 20 to 619 and rows 300 to 311.
  Step(false);  // 0.8: handle at 320-340
  const int32_t row = 305;
  EXPECT_EQ(Green(At(19, row)), 0);
  EXPECT_EQ(Green(At(20, row)), 16);
  EXPECT_EQ(Green(At(319, row)), 16);
  EXPECT_EQ(Green(At(320, row)), 24);
  EXPECT_EQ(Green(At(339, row)), 24);
  EXPECT_EQ(Green(At(340, row)), 16);
  EXPECT_EQ(Green(At(619, row)), 16);
  EXPECT_EQ(Green(At(620, row)), 0);
  EXPECT_EQ(Green(At(330, 299)), 0);
  EXPECT_EQ(Green(At(330, 300)), 24);
  EXPECT_EQ(Green(At(330, 311)), 24);
  EXPECT_EQ(Green(At(330, 312)), 0);
}

TEST_F(MenuPictureTest, SliderHandleMovesInTheFrameAfterTheClick) {
  MoveTo(21, 301);
  Step(true);
  // The handle is drawn before the click is read, so this frame shows the old place.
  EXPECT_EQ(Green(At(330, 305)), 24);  // still where 0.8 put it
  EXPECT_EQ(Green(At(15, 305)), 0);
  MoveTo(0, 479);
  Step(false);
  EXPECT_EQ(Green(At(10, 305)), 0);
  // The click at x 21 sets skill 0.0275, which puts the handle at columns 11 to 30. Columns 11 to
  // 19 lie left of the bar and show the handle's 8 alone; from 20 on the two add up to 24.
  EXPECT_EQ(Green(At(11, 305)), 8);
  EXPECT_EQ(Green(At(20, 305)), 24);
  EXPECT_EQ(Green(At(30, 305)), 24);
  EXPECT_EQ(Green(At(31, 305)), 16);
  EXPECT_EQ(Green(At(330, 305)), 16);
}

TEST_F(MenuPictureTest, HandleOffTheDisplayLeavesOnlyTheBar) {
  // The first two put the handle at 2000 and -1200; the huge ones saturate at the ends of int32_t.
  for (double skill : {5.0, -3.0, 1e300, -1e300}) {
    Game.ComputerSkill = skill;
    Step(false);
    // Scans the full row, so a handle whose position wrapped round onto the display would show up
    // as 8 or 24.
    for (int32_t x = 0; x < 640; ++x) {
      const int32_t expected = x >= 20 && x < 620 ? 16 : 0;
      ASSERT_EQ(Green(At(x, 305)), expected) << "skill " << skill << " at x " << x;
    }
  }
}

}  // namespace
