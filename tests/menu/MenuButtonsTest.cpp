// Menu buttons: hover regions, click detection and repeat, button actions.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "tests/menu/MenuTest.h"

namespace {

// Which button acted, read from the fields that each action changes.
std::string ActedButton() {
  // The first field that differs from its state after ResetGameState decides: menu shown, both
  // player choices 0, Language 1. The result is right only when that state is set up again before
  // each click, since an earlier change would hide a later one.
  if (Game.MenuActive == 0) return "Start";
  if (Game.MenuPlayer1Computer != 0) return "Player1";
  if (Game.MenuPlayer2Computer != 0) return "Player2";
  if (Game.Language != 1) return "Language";
  if (Form1->Closed) return "Quit";
  // With only the built-in skin, a Skin click puts its pictures back.
  if (!Form1->DXImageList1.Items[ItemBall].Picture.Empty()) return "Skin";
  return "none";
}

// All four edges of a region are exclusive. Start has edges at 230 and 410, so x 231 and 409 react
// while 230 and 410 do not; the rows work the same way, with 26 and 74 inside and 25 and 75
// outside.
TEST_F(MenuTest, HoverRegionsReactExactlyInsideTheirEdges) {
  struct Case {
    int32_t x, y;
    const char* acted;
  };
  const Case cases[] = {
      // Centre column: the picture spans x 230-410; its edge columns do not react.
      {230, 50, "none"},
      {231, 50, "Start"},
      {409, 50, "Start"},
      {410, 50, "none"},
      {320, 25, "none"},
      {320, 26, "Start"},
      {320, 74, "Start"},
      {320, 75, "none"},
      {10, 150, "none"},
      {11, 126, "Player1"},
      {189, 174, "Player1"},
      {190, 150, "none"},
      {100, 175, "none"},
      {450, 150, "none"},
      {451, 126, "Player2"},
      {629, 174, "Player2"},
      {630, 150, "none"},
      // Language reacts on y 356-404: ten rows below its picture (345-395).
      {320, 350, "none"},
      {320, 355, "none"},
      {320, 356, "Language"},
      {320, 400, "Language"},
      {320, 404, "Language"},
      {320, 405, "none"},
      {230, 380, "none"},
      {410, 380, "none"},
      {320, 420, "none"},
      {231, 421, "Quit"},
      {409, 469, "Quit"},
      {320, 470, "none"},
      {460, 445, "none"},
      {461, 421, "Skin"},
      {639, 469, "Skin"},
      {640, 445, "none"},
      {550, 420, "none"},
      {550, 470, "none"},
      // Between the rows, and on the slider, no button acts.
      {320, 200, "none"},
      {320, 305, "none"},
  };
  for (const Case& c : cases) {
    ResetGameState();
    Game.FrameStep = 1.0;
    Game.SkinCount = 1;
    // A Quit case leaves this flag set on the form, and every later "none" case would then read as
    // "Quit".
    Form1->Closed = false;
    // An empty ball picture is the baseline for the Skin check in ActedButton; with the picture
    // loaded, a click on nothing would read as "Skin".
    G().Images().Items[ItemBall].Picture.Clear();
    ClickAt(c.x, c.y);
    EXPECT_EQ(ActedButton(), c.acted) << "click at " << c.x << ", " << c.y;
  }
}

TEST_F(MenuTest, ClickDetectionRegistersAtOnceAndThenEveryTenUnits) {
  struct Frame {
    bool down;
    double step;
    int32_t clicked;
    double delayAfter;
  };
  // The delay is counted down before the button is tested. Traced: 10 - 4 = 6, 6 - 4 = 2, 2 - 1 =
  // 1, then 1 - 1 = 0 lets the press register and sets 10 again. A step of 20 takes it to -10,
  // where it stays until the next press.
  const Frame frames[] = {
      {true, 4.0, -1, 10.0},                            // the first press registers at once
      {true, 4.0, 0, 6.0},                              // held: waits out the delay
      {false, 4.0, 0, 2.0},                             // released: the delay still runs
      {true, 1.0, 0, 1.0},                              // pressed again before it has run out
      {true, 1.0, -1, 10.0},                            // exactly 0 is run out
      {false, 20.0, 0, -10.0}, {false, 1.0, 0, -10.0},  // at or below 0 it stops counting
      {true, 1.0, -1, 10.0},
  };
  // This point lies between the button rows, so a registered click triggers no action that could
  // change the menu while the frames run.
  MoveTo(320, 200);
  int index = 0;
  for (const Frame& f : frames) {
    G().Backend.LeftButton = f.down;
    Game.FrameStep = f.step;
    MenuStep();
    EXPECT_EQ(Game.Clicked, f.clicked) << "frame " << index;
    EXPECT_DOUBLE_EQ(Game.ClickDelay, f.delayAfter) << "frame " << index;
    ++index;
  }
}

TEST_F(MenuTest, HeldButtonFlipsAPlayerChoiceEveryTenUnits) {
  // Steps of 2.5 use up the delay of 10 in four frames: frame 0 flips the choice, frames 1 to 3
  // leave 7.5, 5 and 2.5, and frame 4 reaches 0 and flips it back.
  Game.FrameStep = 2.5;
  std::vector<int32_t> choices;
  for (int frame = 0; frame < 12; ++frame) {
    ClickAt(540, 150);
    choices.push_back(Game.MenuPlayer2Computer);
  }
  const std::vector<int32_t> expected = {-1, -1, -1, -1, 0, 0, 0, 0, -1, -1, -1, -1};
  EXPECT_EQ(choices, expected);
}

TEST_F(MenuTest, EveryClickThrowsAMenuSparkBurstAboveTheCursor) {
  struct Case {
    int32_t x, y;
    bool down;
  };
  // The points cover a spot without a button, a button and the screen corner, where the burst
  // begins above the screen at y -15. The last case has the button up and must give no sparks.
  const Case cases[] = {{100, 250, true}, {540, 150, true}, {0, 0, true}, {100, 250, false}};
  for (const Case& c : cases) {
    ResetGameState();
    MoveTo(c.x, c.y);
    G().Backend.LeftButton = c.down;
    MenuStep();
    int burst = 0;
    for (const SparkRecord& spark : Game.Sparks) {
      if (spark.Active == 0) continue;
      ++burst;
      EXPECT_EQ(spark.Kind, 6);
      EXPECT_GE(spark.X, c.x);
      EXPECT_LT(spark.X, c.x + 10);
      EXPECT_GE(spark.Y, c.y - 15);
      // The vertical spread grows with the right paddle's size: at size 2 the limit is c.y - 15 +
      // 20 + 20, or 25 below the cursor.
      EXPECT_LT(spark.Y, c.y - 15 + Game.Paddle2Size * 10 + 20);  // the burst's own spread
    }
    EXPECT_EQ(burst, c.down ? 80 : 0) << "at " << c.x << ", " << c.y;
  }
}

TEST_F(MenuTest, ShownMenuHandsBothPaddlesToTheComputerWithoutAClick) {
  Game.Player1Computer = 0;
  Game.Player2Computer = 0;
  // The cursor rests on Start, so the unchanged MenuActive also shows that hovering alone does not
  // start a match.
  MoveTo(320, 50);
  MenuStep();
  EXPECT_EQ(Game.Player1Computer, -1);
  EXPECT_EQ(Game.Player2Computer, -1);
  EXPECT_EQ(Game.MenuActive, -1);
}

TEST_F(MenuTest, CursorIsReadInEveryFrameButNothingElseWhileTheMenuIsHidden) {
  // The cursor is taken relative to the form's corner: 231 - 5 = 226 and 50 - 7 = 43.
  Form1->Left = 5;
  Form1->Top = 7;
  Game.MenuActive = 0;
  Game.Player1Computer = 0;
  Game.ClickDelay = 5.0;
  Game.Clicked = 0;
  ClickAt(231, 50);
  EXPECT_EQ(Game.MouseX, 226);
  EXPECT_EQ(Game.MouseY, 43);
  EXPECT_EQ(Game.Player1Computer, 0);
  EXPECT_EQ(Game.ClickDelay, 5.0);
  EXPECT_EQ(Game.Clicked, 0);
}

TEST_F(MenuTest, PlayerButtonsToggleBetweenHumanAndComputer) {
  Game.MenuPlayer1Computer = 3;  // any nonzero value reads as computer
  ClickAt(100, 150);
  EXPECT_EQ(Game.MenuPlayer1Computer, 0);
  // The first click left a delay of 10, which would swallow the second one.
  Game.ClickDelay = 0;
  ClickAt(100, 150);
  EXPECT_EQ(Game.MenuPlayer1Computer, -1);
  EXPECT_EQ(Game.MenuPlayer2Computer, 0);
}

TEST_F(MenuTest, LanguageClickGivesGermanOnlyFromEnglish) {
  // Language 0 becomes 1 and the other values tried become 0, so a value out of range is back in
  // range after one click.
  const int32_t cases[][2] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}, {INT32_MAX, 0}};
  for (const auto& c : cases) {
    Game.Language = c[0];
    Game.ClickDelay = 0;
    ClickAt(320, 380);
    EXPECT_EQ(Game.Language, c[1]) << "from " << c[0];
  }
}

TEST_F(MenuTest, ButtonPatternsFollowTheLanguageAndLeaveTheStripForOthers) {
  const int32_t menuPatterns = G().Images().Items[ItemMenu].PatternCount();
  ASSERT_EQ(menuPatterns, 12);
  struct Case {
    int32_t language, slot, pattern;
  };
  // The pattern is language * 6 + slot: 1 * 6 + 3 = 9. Language 2 begins at 12, just past the
  // strip's last pattern, 11.
  const Case cases[] = {
      {0, 0, 0}, {0, 5, 5}, {1, 0, 6}, {1, 3, 9}, {1, 5, 11}, {2, 0, 12}, {2, 5, 17},
  };
  for (const Case& c : cases) {
    Game.Language = c.language;
    EXPECT_EQ(ButtonPattern(c.slot), c.pattern) << c.language << "/" << c.slot;
  }
  // Languages whose patterns would not fit an int32 draw nothing either.
  for (int32_t language : {INT32_MAX, INT32_MIN, -1}) {
    Game.Language = language;
    const int32_t pattern = ButtonPattern(4);
    // Either side of the strip will do, as long as the result never lands on a real pattern.
    // Language -1 with slot 4 gives -2.
    EXPECT_TRUE(pattern < 0 || pattern >= menuPatterns) << language;
  }
}

// Accepts the tenths from -3.0 to 3.0 whose size is at least 2: n = 50 gives 2.0 and passes, n =
// 49 gives 1.9 and fails. The exact comparison works because the value is built with the same
// division as a drawn velocity.
bool IsServeVelocity(double v) {
  for (int n = 0; n <= 60; ++n)
    if (v == (n - 30) / 10.0) return std::fabs(v) >= 2;
  return false;
}

TEST_F(MenuTest, StartResetsTheMatchAndKeepsTheRest) {
  Game.MenuPlayer1Computer = -1;
  Game.MenuPlayer2Computer = 0;
  Game.Paddle1Size = 5;
  Game.Paddle2Size = 0;
  Game.Paddle1Y = 12.5;
  Game.Paddle2Y = 400.0;
  Game.Paddle1Speed = 11.0;
  Game.Paddle2Speed = 7.0;
  Game.BallX = 600.0;
  Game.BallY = 20.0;
  // Both speeds are at least 2 in size, so Start keeps them and the checks below can expect the
  // same values.
  Game.BallVX = -2.5;
  Game.BallVY = 3.0;
  Game.Score1 = 4;
  Game.Score2 = 5;
  Game.ServeDelay = 0.0;
  Game.HitCount = 17;
  Game.PowerUpKind = 3;
  Game.GameSpeed = 10.0;
  Game.Winner = 2;
  Game.WinnerTime = 40.0;
  ClickAt(320, 50);
  EXPECT_EQ(Game.MenuActive, 0);
  EXPECT_EQ(Game.Player1Computer, -1);
  EXPECT_EQ(Game.Player2Computer, 0);
  EXPECT_EQ(Game.Paddle1Size, 2);
  EXPECT_EQ(Game.Paddle2Size, 2);
  EXPECT_EQ(Game.Paddle1Y, 225.0);
  EXPECT_EQ(Game.Paddle2Y, 225.0);
  EXPECT_EQ(Game.Paddle1Speed, 4.0);
  EXPECT_EQ(Game.Paddle2Speed, 4.0);
  // The position is the ball's top left corner; its centre lies 6 further on, at 320, 240, the
  // middle of the screen.
  EXPECT_EQ(Game.BallX, 314.0);
  EXPECT_EQ(Game.BallY, 234.0);
  EXPECT_EQ(Game.BallVX, -2.5);
  EXPECT_EQ(Game.BallVY, 3.0);
  EXPECT_EQ(Game.Score1, 0);
  EXPECT_EQ(Game.Score2, 0);
  EXPECT_EQ(Game.ServeDelay, 80.0);
  EXPECT_EQ(Game.HitCount, 17);
  EXPECT_EQ(Game.PowerUpKind, 3);
  EXPECT_EQ(Game.GameSpeed, 10.0);
  EXPECT_EQ(Game.Winner, 2);
  EXPECT_EQ(Game.WinnerTime, 40.0);
}

TEST_F(MenuTest, StartRedrawsOnlyASlowBallVelocity) {
  struct Case {
    double vx, vy;
    bool keepX, keepY;
  };
  // Each axis is judged alone and by its absolute value: exactly 2.0 is kept, 1.99 is redrawn.
  const Case cases[] = {
      {2.0, -2.0, true, true},   {-3.5, 2.25, true, true},  {1.5, 3.0, false, true},
      {-2.5, -1.5, true, false}, {1.99, 0.0, false, false}, {0.0, 0.0, false, false},
  };
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    for (const Case& c : cases) {
      ResetGameState();
      SeedRandom(seed);
      Game.BallVX = c.vx;
      Game.BallVY = c.vy;
      ClickAt(320, 50);
      ASSERT_EQ(Game.MenuActive, 0);
      if (c.keepX)
        EXPECT_EQ(Game.BallVX, c.vx);
      else
        EXPECT_TRUE(IsServeVelocity(Game.BallVX)) << Game.BallVX << " from " << c.vx;
      if (c.keepY)
        EXPECT_EQ(Game.BallVY, c.vy);
      else
        EXPECT_TRUE(IsServeVelocity(Game.BallVY)) << Game.BallVY << " from " << c.vy;
    }
  }
}

// The draws of a click on Start, replayed on the same seed: the click's spark
// burst, the hovered button's three angles, then the velocity redraws.
TEST_F(MenuTest, StartDrawsItsVelocitiesAfterTheBurstAndTheHoveredAngles) {
  struct Case {
    double vx, vy;
  };
  // The cases redraw both axes, then only y, then only x.
  const Case cases[] = {{1.5, 0.0}, {2.5, -0.5}, {-1.0, 3.0}};
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    for (const Case& c : cases) {
      ResetGameState();
      SeedRandom(seed);
      SpawnSparks(320, 50 - 15, 6);
      for (int copy = 0; copy < 3; ++copy) Random(11);
      // The x loop must finish before y starts, because each rejected draw moves the generator on
      // and changes what y receives.
      double vx = c.vx, vy = c.vy;
      while (std::fabs(vx) < 2) vx = (Random(61) - 30) / 10.0;
      while (std::fabs(vy) < 2) vy = (Random(61) - 30) / 10.0;
      // Saved here because the real click below starts again from the same seed.
      const uint64_t stateAfter = Game.Rng.State;

      ResetGameState();
      SeedRandom(seed);
      Game.FrameStep = 1.0;
      Game.BallVX = c.vx;
      Game.BallVY = c.vy;
      ClickAt(320, 50);
      ASSERT_EQ(Game.MenuActive, 0);
      EXPECT_EQ(Game.BallVX, vx) << "seed " << seed << " from " << c.vx;
      EXPECT_EQ(Game.BallVY, vy) << "seed " << seed << " from " << c.vy;
      // Equal states also reveal an extra or missing draw that leaves both velocities unchanged.
      EXPECT_EQ(Game.Rng.State, stateAfter) << "seed " << seed << ": number of draws";
    }
  }
}

}  // namespace
