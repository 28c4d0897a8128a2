// The game clock: FrameStep from ticks, the GameSpeed ramp.
#include <gtest/gtest.h>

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
    Game.LastTicks = static_cast<double>(G().Backend.Ticks);
    AdvanceClock();
    EXPECT_DOUBLE_EQ(Game.GameSpeed, c.expectedSpeed) << "from " << c.speed;
    EXPECT_DOUBLE_EQ(Game.FrameStep, 0.0);
  }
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
