// Power-ups: the start chance and its draws, the count-down and the end.
#include <gtest/gtest.h>

#include <set>

#include "core/GameState.h"
#include "effects/Effects.h"
#include "tests/support/HeadlessGame.h"

namespace {

class PowerUpsTest : public GameTest {};

TEST_F(PowerUpsTest, StartDrawsKindAndLengthAfterTheChanceAndCountsDownAtOnce) {
  std::set<int32_t> kinds;
  double shortest = 1e9, longest = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    ResetGameState();
    Game.FrameStep = 1.5;
    SeedRandom(seed);
    int frames = 0;
    while (Game.PowerUpKind == 0) {
      RunPowerUps();
      ++frames;
    }
    // The same seed, drawn by hand: the chance, then the kind, then the length.
    SeedRandom(seed);
    for (int i = 1; i < frames; ++i) ASSERT_NE(Random(400), 0);
    ASSERT_EQ(Random(400), 0);
    const int32_t kind = Random(4) + 1;
    const double length = Random(150) + 100;
    EXPECT_EQ(Game.PowerUpKind, kind);
    EXPECT_EQ(Game.PowerUpTime, length - 1.5);
    kinds.insert(kind);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_GE(shortest, 100.0);
  EXPECT_LE(longest, 249.0);
}

TEST_F(PowerUpsTest, RunningPowerUpDrawsNoRandomNumbers) {
  Game.PowerUpKind = 3;
  Game.PowerUpTime = 50.0;
  Game.FrameStep = 1.0;
  const uint64_t before = Game.Rng.State;
  for (int i = 0; i < 10; ++i) RunPowerUps();
  EXPECT_EQ(Game.Rng.State, before);
  EXPECT_EQ(Game.PowerUpTime, 40.0);
}

TEST_F(PowerUpsTest, EndsWhenTheTimeIsNoLongerAboveZero) {
  struct Case {
    double time, step;
    int32_t kindAfter;
  };
  for (Case c : {Case{5.0, 5.0, 0}, Case{5.0, 7.0, 0}, Case{5.0, 4.75, 2}, Case{0.25, 0.0, 2}}) {
    ResetGameState();
    Game.PowerUpKind = 2;
    Game.PowerUpTime = c.time;
    Game.FrameStep = c.step;
    RunPowerUps();
    EXPECT_EQ(Game.PowerUpKind, c.kindAfter) << c.time << " " << c.step;
    EXPECT_EQ(Game.PowerUpTime, c.time - c.step);
  }
}

TEST_F(PowerUpsTest, FrameLongerThanTheDrawnLengthStartsAndEndsItWithoutATrail) {
  // Find a seed whose first frame starts a power-up.
  uint64_t seed = 1;
  for (;; ++seed) {
    SeedRandom(seed);
    if (Random(400) == 0) break;
  }
  SeedRandom(seed);
  Game.FrameStep = 250.0;
  RunPowerUps();
  EXPECT_EQ(Game.PowerUpKind, 0);
  // It started (100..249 drawn) and was counted down past its end.
  EXPECT_LE(Game.PowerUpTime, -1.0);
  EXPECT_GE(Game.PowerUpTime, -150.0);

  UpdateSparks();
  for (const SparkRecord& spark : Game.Sparks) ASSERT_EQ(spark.Active, 0);
}

}  // namespace
