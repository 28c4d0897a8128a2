// The game clock: FrameStep from ticks, the GameSpeed ramp.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/HeadlessGame.h"

namespace {

class ClockTest : public GameTest {};

TEST_F(ClockTest, FrameStepIsElapsedSecondsTimesGameSpeed) {
  Game.LastTicks = 1000;
  G().Backend.Ticks = 1200;
  Game.GameSpeed = 35.0;
  Game.FrameStep = 0;
  AdvanceClock();
  EXPECT_DOUBLE_EQ(Game.NowTicks, 1200);
  EXPECT_DOUBLE_EQ(Game.LastTicks, 1200);
  EXPECT_DOUBLE_EQ(Game.FrameStep, 0.2 * 35.0);
}

TEST_F(ClockTest, RampUsesThePreviousFramesStepAndMayOvershootThirty) {
  struct Case {
    double speed, previousStep, expectedSpeed;
  };
  const Case cases[] = {
      {10.0, 3.0, 11.0},  // below 30: plus a third of the previous step
      {29.0, 6.0, 31.0},  // just below 30: overshoots by up to a third of the step
      {30.0, 6.0, 30.0},  // at 30: no ramp
      {35.0, 6.0, 35.0},  // the starting speed is above the ramp
  };
  for (const Case& c : cases) {
    Game.GameSpeed = c.speed;
    Game.FrameStep = c.previousStep;
    Game.RampFeedLimit = 1e9;  // the limit plays no part here
    Game.LastTicks = static_cast<double>(G().Backend.Ticks);
    AdvanceClock();
    EXPECT_DOUBLE_EQ(Game.GameSpeed, c.expectedSpeed) << "from " << c.speed;
    EXPECT_DOUBLE_EQ(Game.FrameStep, 0.0);
  }
}

// A frame longer than 50 ms feeds the ramp only 50 ms worth of its step;
// shorter frames feed it their whole step, exactly as before.
TEST_F(ClockTest, RampIsFedAtMostFiftyMillisecondsOfAFrame) {
  struct Case {
    uint64_t milliseconds;
    double speedAfterNextFrame;
  };
  const Case cases[] = {
      {17, 10.0 + 0.017 * 10.0 / 3},
      {50, 10.0 + 0.05 * 10.0 / 3},
      {51, 10.0 + 0.05 * 10.0 / 3},
      {60000, 10.0 + 0.05 * 10.0 / 3},
  };
  for (const Case& c : cases) {
    Game.GameSpeed = 10.0;
    Game.FrameStep = 0.0;
    Game.LastTicks = static_cast<double>(G().Backend.Ticks);
    G().Backend.Ticks += c.milliseconds;
    AdvanceClock();
    EXPECT_DOUBLE_EQ(Game.FrameStep, c.milliseconds / 1000.0 * 10.0);  // the step itself is whole
    G().Backend.Ticks += 17;
    AdvanceClock();
    EXPECT_DOUBLE_EQ(Game.GameSpeed, c.speedAfterNextFrame) << c.milliseconds << " ms";
  }
}

// A minute's pause that ends a slow-motion effect: the next frames' ramp is
// fed at most 50 ms each, so the speed climbs back to just above 30.
TEST(SlowMotionClockTest, PauseInSlowMotionLeavesTheSpeedJustAboveThirty) {
  HeadlessGame game;
  Game.MenuActive = 0;
  Game.Paddle1EffectKind = 4;
  Game.Paddle1EffectTime = 20.0;
  game.Frames(5);
  EXPECT_EQ(Game.GameSpeed, 10.0);
  game.Frame(60000);
  double highest = 0.0;
  for (int frame = 0; frame < 600; ++frame) {
    game.Frame(17);
    highest = std::max(highest, Game.GameSpeed);
  }
  EXPECT_GE(Game.GameSpeed, 30.0);
  EXPECT_LT(highest, 30.3);
}

TEST_F(ClockTest, TwoFramesInOneMillisecondGiveAZeroStep) {
  Game.LastTicks = 500;
  G().Backend.Ticks = 500;
  AdvanceClock();
  EXPECT_EQ(Game.FrameStep, 0.0);
}

TEST_F(ClockTest, LongPauseIsTakenInOneStep) {
  Game.LastTicks = 0;
  G().Backend.Ticks = 3600ull * 1000;  // an hour without frames
  Game.GameSpeed = 35.0;
  AdvanceClock();
  EXPECT_DOUBLE_EQ(Game.FrameStep, 3600.0 * 35.0);
}

TEST(StartupClockTest, FirstFramesStepCoversStartUp) {
  HeadlessGame game("", 1, 5000);  // start-up reads the tick counter at 5000
  EXPECT_DOUBLE_EQ(Game.LastTicks, 5000);
  game.Frame(400);
  EXPECT_DOUBLE_EQ(Game.FrameStep, 0.4 * 35.0);
}

TEST(StartupClockTest, TicksBeyondThirtyTwoBitsDoNotWrap) {
  HeadlessGame game("", 1, (1ull << 32) - 10);
  game.Frame(20);
  EXPECT_DOUBLE_EQ(Game.FrameStep, 0.02 * 35.0);
}

}  // namespace
