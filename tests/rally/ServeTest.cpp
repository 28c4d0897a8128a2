// Serve: the countdown with its sparkles, burst and glide, and the random
// serve velocity of each caller.
#include <cmath>
#include <cstdint>
#include <set>

#include "tests/rally/RallyTest.h"

namespace {

// Steps the serve by calling ServeOrMoveBall once per frame, and checks the velocity roll on its
// own. While ServeDelay is above 0, a call counts it down by FrameStep, glides the paddles and may
// add sparks, and the ball stays put. Once the delay is 0 or below, the call moves the ball
// instead. ServeBurstDue keeps the burst to the first countdown frame. The sparkle and
// RollServeVelocity draw from the seeded generator, so the order and number of draws matter.
TEST_F(RallyTest, CountdownHoldsTheBallUntilTheFrameAfterItEnds) {
  Game.ServeDelay = 1.5;
  Game.BallVX = 3;
  Game.BallVY = -2;

  ServeOrMoveBall();
  EXPECT_DOUBLE_EQ(Game.ServeDelay, 0.5);
  ServeOrMoveBall();  // reaches 0 or below, still without moving the ball
  EXPECT_DOUBLE_EQ(Game.ServeDelay, -0.5);
  EXPECT_EQ(Game.BallX, 314.0);
  EXPECT_EQ(Game.BallY, 234.0);

  ServeOrMoveBall();
  EXPECT_DOUBLE_EQ(Game.BallX, 317.0);
  EXPECT_DOUBLE_EQ(Game.BallY, 232.0);
  EXPECT_EQ(Game.ServeBurstDue, -1);
}

TEST_F(RallyTest, AHugeStepEndsTheCountdownInOneFrame) {
  Game.ServeDelay = 80;
  Game.FrameStep = 5000;
  ServeOrMoveBall();
  EXPECT_LE(Game.ServeDelay, 0);
  EXPECT_EQ(Game.BallX, 314.0);
}

TEST_F(RallyTest, ServeBurstInTheFirstCountdownFrameOnly) {
  Game.ServeDelay = 10;
  Game.BallX = 300.5;  // rounds to 300
  Game.BallY = 200;
  ServeOrMoveBall();
  EXPECT_EQ(Game.ServeBurstDue, 0);
  int burst = 0;
  for (const SparkRecord& spark : Game.Sparks) {
    // Other kinds are passed over, since a random sparkle of kind 4 may start in the same frame.
    if (!spark.Active || spark.Kind != 2) continue;
    ++burst;
    EXPECT_GE(spark.X, 300.0);
    EXPECT_LT(spark.X, 310.0);
    EXPECT_GE(spark.Y, 200.0);
  }
  EXPECT_EQ(burst, 80);

  // The delay falls from 9 to 4 here, so these are countdown frames too and must not repeat the
  // burst.
  for (int i = 0; i < 5; ++i) ServeOrMoveBall();
  int kindTwo = 0;
  for (const SparkRecord& spark : Game.Sparks) kindTwo += spark.Active && spark.Kind == 2;
  EXPECT_EQ(kindTwo, 80);
}

// The sparkle's chance is drawn first, then y, then x.
TEST_F(RallyTest, CountdownSparkleDrawsYBeforeX) {
  // Looks for a seed whose first Random(20) is 0, the one result in 20 that starts a sparkle.
  // Reseeding and repeating that draw puts the generator where the serve code will be when it
  // draws the position.
  uint64_t seed = 1;
  for (;; ++seed) {
    SeedRandom(seed);
    if (Random(20) == 0) break;
  }
  SeedRandom(seed);
  Random(20);
  const int32_t y = Random(480);
  const int32_t x = Random(640);

  SeedRandom(seed);
  Game.ServeDelay = 10;
  // Marks the burst as done, so that the 80 sparks below come from the sparkle alone.
  Game.ServeBurstDue = 0;
  ServeOrMoveBall();
  ASSERT_EQ(ActiveSparks(), 80);
  for (const SparkRecord& spark : Game.Sparks) {
    if (!spark.Active) continue;
    EXPECT_EQ(spark.Kind, 4);
    EXPECT_GE(spark.X, x);
    EXPECT_LT(spark.X, x + 10);
    EXPECT_GE(spark.Y, y);
    EXPECT_LT(spark.Y, y + 40);
  }
}

TEST_F(RallyTest, PaddlesGlideTowardsTheServeTop) {
  struct Case {
    double step, from, to;
  };
  // The paddle moves by (225 - from) / 5 * step. From 100 that is 25 at step 1 and lands on 225 at
  // step 5, while step 7 overshoots to 275; from 300 at step 2.5 it is -37.5.
  const Case cases[] = {
      {1, 100, 125}, {5, 100, 225}, {7, 100, 275}, {2.5, 300, 262.5}, {0, 50, 50}};
  for (const Case& c : cases) {
    Game.ServeDelay = 100;
    Game.FrameStep = c.step;
    Game.Paddle1Y = c.from;
    Game.Paddle2Y = c.from;
    ServeOrMoveBall();
    EXPECT_DOUBLE_EQ(Game.Paddle1Y, c.to) << "step " << c.step;
    EXPECT_DOUBLE_EQ(Game.Paddle2Y, c.to) << "step " << c.step;
  }
}

TEST_F(RallyTest, FlightLeavesThePaddlesAlone) {
  Game.ServeDelay = 0;
  Game.Paddle1Y = 100;
  Game.Paddle2Y = 300;
  ServeOrMoveBall();
  EXPECT_EQ(Game.Paddle1Y, 100.0);
  EXPECT_EQ(Game.Paddle2Y, 300.0);
}

// Each component lies in [low, high] in magnitude, on a tenth, both signs and
// both extremes appear.
void ExpectServeRange(double low, double high, const std::multiset<double>& values) {
  for (double v : values) {
    EXPECT_GE(std::fabs(v), low - 1e-12) << v;
    EXPECT_LE(std::fabs(v), high + 1e-12) << v;
    EXPECT_NEAR(v * 10, std::round(v * 10), 1e-9) << v;
  }
  EXPECT_GT(values.count(high), 0u);
  EXPECT_GT(values.count(-high), 0u);
  EXPECT_GT(values.count(low), 0u);
  EXPECT_GT(values.count(-low), 0u);
}

TEST_F(RallyTest, RollServeVelocityCoversItsRangeAboveTheMinimum) {
  struct Case {
    int32_t range, minimum;
    double low, high;
  };
  const Case cases[] = {{60, 3, 3.0, 6.0}, {60, 4, 4.0, 6.0}, {30, 2, 2.0, 3.0}};
  for (const Case& c : cases) {
    std::multiset<double> values;
    for (int i = 0; i < 2000; ++i) {
      // A component that already reaches the minimum is kept, so without these zeros the later
      // rolls would draw nothing new.
      Game.BallVX = 0;
      Game.BallVY = 0;
      RollServeVelocity(c.range, c.minimum);
      values.insert(Game.BallVX);
      values.insert(Game.BallVY);
    }
    SCOPED_TRACE(c.range);
    ExpectServeRange(c.low, c.high, values);
  }
}

TEST_F(RallyTest, RollServeVelocityKeepsAComponentThatReachesTheMinimum) {
  Game.BallVX = -5.0;
  Game.BallVY = 9.5;  // beyond the range, but above the minimum
  const uint64_t before = Game.Rng.State;
  RollServeVelocity(60, 4);
  EXPECT_EQ(Game.BallVX, -5.0);
  EXPECT_EQ(Game.BallVY, 9.5);
  EXPECT_EQ(Game.Rng.State, before) << "no number drawn";

  Game.BallVX = 4.0;  // exactly the minimum
  Game.BallVY = 3.9;
  RollServeVelocity(60, 4);
  EXPECT_EQ(Game.BallVX, 4.0);
  EXPECT_GE(std::fabs(Game.BallVY), 4.0);
}

// With no reachable value (fields set by hand), the roll ends after one draw.
TEST_F(RallyTest, RollServeVelocityEndsWhenTheMinimumIsOutOfRange) {
  Game.BallVX = 0;
  Game.BallVY = 0;
  RollServeVelocity(0, 4);
  EXPECT_EQ(Game.BallVX, 0.0);
  // A range of 10 reaches 1.0 at most, below the minimum of 5, so rolling until the value fits
  // would never end.
  RollServeVelocity(10, 5);
  EXPECT_LE(std::fabs(Game.BallVX), 1.0);
  RollServeVelocity(INT32_MAX, 1);
  EXPECT_GE(std::fabs(Game.BallVX), 1.0);
}

TEST(RallyStartUp, FirstServeIsBetweenThreeAndSix) {
  std::multiset<double> values;
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    // Building the game rolls its first serve, so the velocity is read before any frame runs.
    HeadlessGame game("", seed);
    values.insert(Game.BallVX);
    values.insert(Game.BallVY);
    EXPECT_EQ(Game.ServeDelay, 80.0);
  }
  for (double v : values) {
    EXPECT_GE(std::fabs(v), 3.0);
    EXPECT_LE(std::fabs(v), 6.0);
  }
}

}  // namespace
