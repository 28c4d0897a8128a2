// A whole match that the computer plays behind the menu, from start-up to the
// end of the winner banner, run frame by frame on the headless form.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/GameState.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Pixels of the banner's rectangle where green clearly outshines red and blue.
int GreenPixelsInBannerArea(const std::vector<uint16_t>& frame) {
  int count = 0;
  for (int y = 215; y < 265; ++y) {
    for (int x = 230; x < 410; ++x) {
      const uint16_t p = frame[y * 640 + x];
      const int red = (p >> 11) << 1, green = (p >> 5) & 63, blue = (p & 31) << 1;
      count += green >= 16 && green > 2 * red && green > 2 * blue;
    }
  }
  return count;
}

TEST(MatchRunTest, ComputerPlayedMatchEndsWithTheFadingBanner) {
  HeadlessGame game("", 3);
  int32_t score1 = 0, score2 = 0;
  for (int frame = 0; Game.WinnerTime <= 0.0; ++frame) {
    ASSERT_LT(frame, 100000) << "no match end";
    ASSERT_EQ(Game.MenuActive, -1);
    score1 = Game.Score1;
    score2 = Game.Score2;
    game.Frame();
  }
  // The frame that made the 6th point was shown; the test after the flip ended it.
  ASSERT_TRUE(score1 == 5 || score2 == 5);
  const int32_t winner = Game.Winner;
  EXPECT_EQ(winner == 1 ? score1 : score2, 5);
  EXPECT_EQ(Game.Score1, 0);
  EXPECT_EQ(Game.Score2, 0);
  EXPECT_EQ(Game.WinnerTime, 260.0);
  EXPECT_EQ(Game.MenuActive, -1);

  game.Frame();
  EXPECT_EQ(Game.WinnerTime, 260.0 - Game.FrameStep);
  EXPECT_GT(GreenPixelsInBannerArea(game.Backend.LastFrame), 400);

  // The banner lasts 260 units of game time, whatever speed the game runs at.
  double gameTime = Game.FrameStep;
  double lastStep = Game.FrameStep;
  for (int frame = 0; Game.WinnerTime > 0.0; ++frame) {
    ASSERT_LT(frame, 2000);
    game.Frame();
    gameTime += Game.FrameStep;
    lastStep = Game.FrameStep;
  }
  EXPECT_GE(gameTime, 260.0 - 1e-9);
  EXPECT_LT(gameTime - lastStep, 260.0);
  EXPECT_EQ(Game.Winner, winner);
  EXPECT_EQ(Game.MenuActive, -1);
}

}  // namespace
