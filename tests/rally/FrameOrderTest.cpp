// The rally steps in the frame routine: the picture shows the paddles and the
// ball where the previous frame left them, a hit's effect acts in the frame of
// the hit, and the clamps come after everything that moves a paddle.
#include <cstdint>
#include <utility>

#include "tests/rally/RallyTest.h"

namespace {

class RallyFrameTest : public RallyTest {
 protected:
  void SetUp() override {
    RallyTest::SetUp();
    Game.MenuActive = 0;
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
  }

  // Rows lit in column x of the presented picture, as [first, last].
  std::pair<int, int> ShownRows(int x) {
    int first = -1, last = -1;
    for (int y = 0; y < 480; ++y)
      if (G().Backend.LastFrame[y * 640 + x] != 0) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }

  // A frame time that makes FrameStep `step` at GameSpeed 35.
  static uint64_t MillisecondsFor(double step) { return static_cast<uint64_t>(step / 35 * 1000); }
};

TEST_F(RallyFrameTest, PictureShowsWhereThePreviousFrameLeftPaddlesAndBall) {
  Game.Paddle1Y = 100;
  Game.Paddle2Y = 300;
  Game.BallX = 200;
  Game.BallY = 150;
  Game.BallVX = 0;
  Game.BallVY = 20;
  Hold(65);        // left paddle down
  G().Frame(100);  // a step of 3.5
  EXPECT_DOUBLE_EQ(Game.Paddle1Y, 100 + 7 * 3.5);
  EXPECT_DOUBLE_EQ(Game.BallY, 150 + 20 * 3.5);
  EXPECT_EQ(ShownRows(15), std::make_pair(100, 139));
  EXPECT_EQ(ShownRows(625), std::make_pair(300, 339));
  EXPECT_EQ(ShownRows(206), std::make_pair(150, 162));

  G().Frame(100);
  EXPECT_EQ(ShownRows(15), std::make_pair(124, 163));  // 124.5 rounds to even
  EXPECT_EQ(ShownRows(206), std::make_pair(220, 232));
}

TEST_F(RallyFrameTest, SpeedBoostActsInTheFrameOfTheHit) {
  Game.PowerUpKind = 1;
  Game.PowerUpTime = 100;
  Game.Paddle1Y = 100;
  Game.BallX = 16;
  Game.BallY = 110;
  Game.BallVX = -1;
  Game.BallVY = 0;
  G().Frame();
  EXPECT_DOUBLE_EQ(Game.BallVX, 1.2);
  EXPECT_DOUBLE_EQ(Game.Paddle1Speed, (7 + 2) * 1.8);
  EXPECT_EQ(Game.Paddle1EffectTime, 0.0);
}

// Each case moves the left paddle out of the field in a step before the clamps.
TEST_F(RallyFrameTest, ClampsFollowKeysGlideAndHitEffects) {
  struct Case {
    const char* mover;
    double step;
    double serveDelay;
    int32_t effectKind;
    int32_t key;
    double expected;
  };
  const Case cases[] = {
      {"key", 3.5, 0, 0, 81, 0},
      {"glide overshooting 225", 10, 80, 0, 0, 440},
      {"follow effect at the top", 1, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    for (bool& key : G().Backend.Keys) key = false;
    if (c.key != 0) Hold(c.key);
    Game.Paddle1Y = c.serveDelay > 0 ? 0 : 5;
    Game.ServeDelay = c.serveDelay;
    Game.Paddle1EffectKind = c.effectKind;
    Game.Paddle1EffectTime = c.effectKind != 0 ? 400 : 0;
    Game.BallX = 300;
    Game.BallY = 2;
    Game.BallVX = 0;
    Game.BallVY = 0;
    G().Frame(MillisecondsFor(c.step) + 1);
    EXPECT_EQ(Game.Paddle1Y, c.expected) << c.mover;
  }
}

}  // namespace
