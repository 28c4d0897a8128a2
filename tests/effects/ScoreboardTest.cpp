// Scoreboard and match end: the end-of-frame test, the banner's count-down and
// its draws, and a banner that outlives the match it announced.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "effects/Effects.h"
#include "tests/support/HeadlessGame.h"

namespace {

class ScoreboardTest : public GameTest {
 protected:
  // Lit pixels of the back buffer inside [left, right) x [top, bottom).
  int LitPixels(int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += G().Screen().At(x, y) != 0;
    return count;
  }
  int LitPixelsOnScreen() { return LitPixels(0, 0, 640, 480); }

  // The generator's state after `count` draws of Random(11) from `seed`.
  static uint64_t StateAfterTilts(uint64_t seed, int count) {
    SeedRandom(seed);
    for (int i = 0; i < count; ++i) Random(11);
    return Game.Rng.State;
  }
};

TEST_F(ScoreboardTest, MatchEndsWhenASideHasExactlySixPoints) {
  struct Case {
    int32_t score1, score2;
    bool ends;
    int32_t winner;
  };
  const Case cases[] = {
      {6, 3, true, 1},  {5, 6, true, 2},  {0, 6, true, 2},
      {5, 5, false, 1}, {7, 0, false, 1},  // only equality ends a match
      {6, 6, true, 1},                     // the left test resets both scores first
  };
  for (const Case& c : cases) {
    ResetGameState();
    Game.MenuActive = 0;
    Game.Score1 = c.score1;
    Game.Score2 = c.score2;
    Game.BallX = 123.0;
    Game.PowerUpKind = 2;
    CheckMatchEnd();
    SCOPED_TRACE(testing::Message() << c.score1 << ":" << c.score2);
    EXPECT_EQ(Game.MenuActive, c.ends ? -1 : 0);
    EXPECT_EQ(Game.Winner, c.winner);
    EXPECT_EQ(Game.WinnerTime, c.ends ? 260.0 : 0.0);
    EXPECT_EQ(Game.Score1, c.ends ? 0 : c.score1);
    EXPECT_EQ(Game.Score2, c.ends ? 0 : c.score2);
    // Play goes on as it is.
    EXPECT_EQ(Game.BallX, 123.0);
    EXPECT_EQ(Game.PowerUpKind, 2);
  }
}

TEST_F(ScoreboardTest, BannerCountsDownBeforeDrawingAndTiltsEachOfSixCopies) {
  struct Case {
    double time, step;
    int32_t language;
    double timeAfter;
    int tilts;
  };
  const Case cases[] = {
      {260.0, 2.0, 0, 258.0, 6}, {260.0, 2.0, 1, 258.0, 6},
      {1.0, 3.0, 1, -2.0, 6},  // the last frame still draws its tilts
      {10.0, 1.0, 2, 9.0, 6},  // no banner picture, but the count and the tilts go on
      {10.0, 1.0, -1, 9.0, 6},   {10.0, 1.0, INT32_MAX, 9.0, 6},
      {0.0, 1.0, 0, 0.0, 0},  // idle: nothing happens
      {-3.0, 1.0, 0, -3.0, 0},
  };
  for (const Case& c : cases) {
    ResetGameState();
    Game.WinnerTime = c.time;
    Game.FrameStep = c.step;
    Game.Language = c.language;
    Game.Winner = 2;
    SeedRandom(5);
    DrawWinnerBanner();
    SCOPED_TRACE(testing::Message() << c.time << " " << c.language);
    EXPECT_EQ(Game.WinnerTime, c.timeAfter);
    EXPECT_EQ(Game.Rng.State, StateAfterTilts(5, c.tilts));
  }
}

TEST_F(ScoreboardTest, SixPointsShowNoDigit) {
  struct Case {
    int32_t score1, score2;
    bool leftShown, rightShown;
  };
  for (Case c : {Case{0, 5, true, true}, Case{6, 3, false, true}, Case{4, 6, true, false}}) {
    G().Screen().Fill(0);
    Game.Score1 = c.score1;
    Game.Score2 = c.score2;
    DrawScore();
    SCOPED_TRACE(testing::Message() << c.score1 << ":" << c.score2);
    EXPECT_EQ(LitPixels(25, 5, 39, 25) > 0, c.leftShown);
    EXPECT_EQ(LitPixels(601, 5, 615, 25) > 0, c.rightShown);
    // Nothing outside the two digit cells.
    EXPECT_EQ(LitPixelsOnScreen(), LitPixels(25, 5, 39, 25) + LitPixels(601, 5, 615, 25));
  }
}

TEST_F(ScoreboardTest, BannerShowsOnlyForAKnownLanguage) {
  struct Case {
    int32_t winner, language;
    bool shown;
  };
  const Case cases[] = {
      {1, 0, true},          {2, 0, true},  {1, 1, true},
      {2, 1, true},          {1, 2, false},  // pattern 4: past the last banner
      {2, -1, false},                        // pattern -1
      {1, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    G().Screen().Fill(0);
    Game.Winner = c.winner;
    Game.Language = c.language;
    Game.WinnerTime = 260.0;
    Game.FrameStep = 0.5;
    DrawWinnerBanner();
    SCOPED_TRACE(testing::Message() << c.winner << " " << c.language);
    const int lit = LitPixelsOnScreen();
    EXPECT_EQ(lit > 0, c.shown);
    // Around the middle of the field, tilted a little at most.
    EXPECT_EQ(lit, LitPixels(220, 200, 420, 280));
  }
}

TEST_F(ScoreboardTest, BannerKeepsFadingOverANewMatch) {
  Game.WinnerTime = 200.0;
  Game.MenuActive = -1;
  Game.Score1 = 3;
  G().Backend.CursorX = 320;  // on Start
  G().Backend.CursorY = 50;
  G().Backend.LeftButton = true;
  G().Frame();
  EXPECT_EQ(Game.MenuActive, 0);
  EXPECT_EQ(Game.Score1, 0);
  const double left = Game.WinnerTime;
  EXPECT_LT(left, 200.0);
  G().Backend.LeftButton = false;
  G().Frames(5);
  EXPECT_LT(Game.WinnerTime, left);
  EXPECT_EQ(Game.MenuActive, 0);
}

}  // namespace
