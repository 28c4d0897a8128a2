// The effect steps in the frame routine: the trail starts at the ball after it
// has moved, and the score digits are drawn over the sparks.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/support/HeadlessGame.h"

namespace {

class EffectsFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Game.MenuActive = 0;
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
  }
  uint16_t Shown(int x, int y) { return G().Backend.LastFrame[y * 640 + x]; }
};

TEST_F(EffectsFrameTest, TrailStartsAtTheBallsNewCentreAndIsShownInThatFrame) {
  Game.PowerUpKind = 2;
  Game.PowerUpTime = 100;
  Game.BallX = 200;
  Game.BallY = 100;
  Game.BallVX = 20;
  Game.BallVY = 0;
  G().Frame(100);  // a step of 3.5: the ball moves to 270
  ASSERT_EQ(Game.BallX, 270.0);
  for (int slot = 0; slot < 2; ++slot) {
    const SparkRecord& spark = Game.Sparks[slot];
    ASSERT_NE(spark.Active, 0);
    // The ball's centre +-3, then one move of at most 0.5 x 3.5.
    EXPECT_GE(spark.X, 276 - 3 - 1.75) << slot;
    EXPECT_LE(spark.X, 276 + 3 + 1.75) << slot;
  }
  EXPECT_EQ(Game.Sparks[2].Active, 0);
  int litAroundBall = 0;
  for (int y = 95; y < 125; ++y)
    for (int x = 262; x < 292; ++x) litAroundBall += Shown(x, y) != 0;
  EXPECT_GT(litAroundBall, 0);
}

TEST_F(EffectsFrameTest, ScoreDigitsCoverTheSparks) {
  // A large bright spark over the left digit cell (25..38, 5..24).
  SparkRecord& spark = Game.Sparks[0];
  spark.Active = -1;
  spark.X = 32;
  spark.Y = 15;
  spark.Size = 60;
  spark.Alpha = 255;
  spark.Kind = 2;
  Game.Score1 = 3;
  G().Frame(0);  // no time passes: the spark stays as it is

  const TPictureCollectionItem& numbers = Form1->DXImageList1.Items[ItemNumbers];
  ASSERT_TRUE(numbers.HasDisplayCopy);
  int digitPixels = 0, sparkPixels = 0;
  for (int py = 0; py < 20; ++py)
    for (int px = 0; px < 14; ++px) {
      const uint16_t source = numbers.DisplayPixels[py * numbers.DisplayWidth + 3 * 14 + px];
      if (source == numbers.DisplayTransparent) {
        sparkPixels += Shown(25 + px, 5 + py) != 0;
        continue;
      }
      ++digitPixels;
      ASSERT_EQ(Shown(25 + px, 5 + py), source) << px << "," << py;
    }
  EXPECT_GT(digitPixels, 20);
  EXPECT_GT(sparkPixels, 0) << "the spark lies under the digit";
}

}  // namespace
