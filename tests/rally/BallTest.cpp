// Ball: edge rebounds, goals with the rally reset and the new serve.
#include <cmath>
#include <cstdint>

#include "tests/rally/RallyTest.h"

namespace {

// Puts the shared Game state into chosen positions, runs the ball steps and checks what they
// changed. Most tests call BounceBall or CheckGoals directly; the later ones go through the whole
// frame or through move, bounce and goal test in turn. Both steps look at position and direction
// together: a ball at or past an edge counts when it is moving outward, which keeps one already
// turned back from being turned again.
TEST_F(RallyTest, EdgesReboundOnlyABallMovingOutward) {
  struct Case {
    double y, vy, expected;
  };
  // The limits themselves count: 0 and 467 rebound, while 0.5 and 466.9 do not. A ball beyond an
  // edge but already heading back keeps its direction.
  const Case cases[] = {
      {0, -2, 2},   {-5, -2, 2},   {-5, 3, 3},    {0.5, -2, -2}, {467, 2, -2},
      {470, 2, -2}, {470, -2, -2}, {466.9, 2, 2}, {200, -4, -4}, {-1, 0, 0},
  };
  for (const Case& c : cases) {
    Game.BallX = 100;
    Game.BallY = c.y;
    Game.BallVX = 1.5;
    Game.BallVY = c.vy;
    BounceBall();
    EXPECT_EQ(Game.BallVY, c.expected) << "y " << c.y << " vy " << c.vy;
    EXPECT_EQ(Game.BallY, c.y) << "the ball is not moved back";
    EXPECT_EQ(Game.BallVX, 1.5);
  }
}

// One goal and its outcome. A goal on the left scores for player 2 and is followed by the faster
// serve; sparkX is the left edge of the 10 pixel wide box where the burst is expected.
struct GoalCase {
  double x, vx;
  int32_t score1, score2;
  double low, high;  // magnitude of each new serve component
  int32_t sparkX;
};

TEST_F(RallyTest, GoalsScoreResetTheRallyAndServe) {
  const GoalCase cases[] = {
      {0, -1, 0, 1, 4.0, 6.0, 608},
      {-40, -9, 0, 1, 4.0, 6.0, 608},
      {627, 1, 1, 0, 2.0, 3.0, 32},
      {900, 12, 1, 0, 2.0, 3.0, 32},
  };
  for (const GoalCase& c : cases) {
    // Thirty seeds sample the random serve, since one draw could fall inside the range by luck.
    for (int round = 0; round < 30; ++round) {
      ResetGameState();
      // Seeding after the reset starts the goal from the same random sequence whenever the round
      // is repeated.
      SeedRandom(round + 1);
      Game.BallX = c.x;
      Game.BallY = 50;
      Game.BallVX = c.vx;
      Game.BallVY = 2;
      Game.Paddle1Size = 5;
      // Size 4 makes the paddle 10 * 4 + 20 = 60 high, against 40 for the size 2 it returns to.
      Game.Paddle2Size = 4;
      Game.Paddle1Speed = 13;
      Game.Paddle2Speed = 11;
      Game.HitCount = 3;
      CheckGoals();
      ASSERT_EQ(Game.Score1, c.score1) << c.x;
      ASSERT_EQ(Game.Score2, c.score2) << c.x;
      EXPECT_EQ(Game.ServeDelay, 80.0);
      EXPECT_EQ(Game.BallX, 314.0);
      EXPECT_EQ(Game.BallY, 234.0);
      EXPECT_EQ(Game.Paddle1Size, 2);
      EXPECT_EQ(Game.Paddle2Size, 2);
      EXPECT_EQ(Game.Paddle1Speed, 7.0);
      EXPECT_EQ(Game.Paddle2Speed, 7.0);
      EXPECT_EQ(Game.HitCount, 0);
      for (double v : {Game.BallVX, Game.BallVY}) {
        EXPECT_GE(std::fabs(v), c.low) << c.x;
        EXPECT_LE(std::fabs(v), c.high) << c.x;
      }
      // The burst is thrown before the reset: it spreads over the right
      // paddle's height of 60 at the goal, not the 40 it is reset to.
      int overDigit = 0, belowResetHeight = 0;
      for (const SparkRecord& spark : Game.Sparks) {
        if (!spark.Active || spark.Kind != 4) continue;
        overDigit += spark.X >= c.sparkX && spark.X < c.sparkX + 10 && spark.Y >= 5 && spark.Y < 65;
        // A burst spread over the reset height of 40 would end before 5 + 40 = 45, so a spark at
        // 45 or lower on the screen shows that the old height was used.
        belowResetHeight += spark.Y >= 45;
      }
      EXPECT_EQ(overDigit, 80) << c.x;
      EXPECT_GT(belowResetHeight, 0) << c.x;
    }
  }
}

TEST_F(RallyTest, NoGoalInsideTheFieldOrMovingInward) {
  // Just short of each goal line moving outward, then on or past a line while standing still or
  // moving inward.
  const double cases[][2] = {{0.01, -5},  {0, 0},    {0, 3},  {-10, 2},
                             {626.99, 5}, {627, -1}, {700, 0}};
  for (const auto& c : cases) {
    Game.BallX = c[0];
    Game.BallVX = c[1];
    // A goal would set this to 80, so the zero checked below shows that no new serve was prepared.
    Game.ServeDelay = 0;
    CheckGoals();
    EXPECT_EQ(Game.Score1 + Game.Score2, 0) << c[0] << " " << c[1];
    EXPECT_EQ(Game.BallX, c[0]);
    EXPECT_EQ(Game.ServeDelay, 0.0);
  }
}

TEST_F(RallyTest, RallyResetLeavesPositionsEffectsPowerUpAndSpeedAlone) {
  Game.BallX = -1;
  Game.BallVX = -4;
  Game.Paddle1Y = 17;
  Game.Paddle2Y = 333;
  Game.Paddle1EffectKind = 2;
  Game.Paddle1EffectTime = 250;
  Game.Paddle2EffectKind = 4;
  Game.Paddle2EffectTime = 12;
  Game.PowerUpKind = 3;
  Game.PowerUpTime = 90;
  Game.GameSpeed = 12.5;
  Game.Score1 = 4;
  CheckGoals();
  EXPECT_EQ(Game.Score2, 1);
  EXPECT_EQ(Game.Score1, 4);
  EXPECT_EQ(Game.Paddle1Y, 17.0);
  EXPECT_EQ(Game.Paddle2Y, 333.0);
  EXPECT_EQ(Game.Paddle1EffectKind, 2);
  EXPECT_EQ(Game.Paddle1EffectTime, 250.0);
  EXPECT_EQ(Game.Paddle2EffectKind, 4);
  EXPECT_EQ(Game.Paddle2EffectTime, 12.0);
  EXPECT_EQ(Game.PowerUpKind, 3);
  EXPECT_EQ(Game.PowerUpTime, 90.0);
  EXPECT_EQ(Game.GameSpeed, 12.5);
}

// Through the frame routine: the goal test runs before the paddle test, so a
// ball on the goal line level with the paddle scores.
TEST_F(RallyTest, GoalLineBeatsThePaddleInTheFrame) {
  Game.MenuActive = 0;
  Game.Player1Computer = 0;
  Game.Player2Computer = 0;
  Game.Paddle1Y = 100;
  // At GameSpeed 35, 17 ms is a step of 0.595, which carries the ball from 0.2 to -0.395, over the
  // goal line.
  Game.BallX = 0.2;
  Game.BallY = 110;
  Game.BallVX = -1;
  Game.BallVY = 0;
  G().Frame(17);
  EXPECT_EQ(Game.Score2, 1);
  EXPECT_EQ(Game.Paddle1Speed, 7.0);
  EXPECT_EQ(Game.HitCount, 0);
  EXPECT_EQ(Game.Paddle1EffectTime, 0.0);
}

TEST_F(RallyTest, AFastBallLandingFarBeyondTheGoalScores) {
  Game.ServeDelay = 0;
  Game.BallX = 600;
  Game.BallVX = 5;
  // One step moves the ball to 600 + 5 * 1000 = 5600, so the goal test has to accept any distance
  // past 627, not just a narrow band.
  Game.FrameStep = 1000;
  ServeOrMoveBall();
  BounceBall();
  CheckGoals();
  EXPECT_EQ(Game.Score1, 1);
  EXPECT_EQ(Game.BallX, 314.0);
}

}  // namespace
