// Paddle rebound: the hit zone, the rebound's speed-ups, hit effects and growth.
#include <cstdint>

#include "tests/rally/RallyTest.h"

namespace {

// Drives the paddle collision and the effects it starts through the shared Game state. A test sets
// the ball and paddle fields by hand, calls CheckPaddleHits for the rebound, then RunHitEffects
// for what the power-up does to paddle or game speed. The hit hands over to the effect through the
// paddle's EffectKind and EffectTime, so the order of the two calls matters. A HitCount of 1 shows
// a rebound only from a fresh state, so loops that look for it reset first.
bool Returned() {
  return Game.HitCount == 1;
}

TEST_F(RallyTest, HitZoneNeedsTheWholeBallWithinThePaddleAndAnInwardBall) {
  struct Case {
    double x, y, vx;
    bool hit;
  };
  // Both paddles' tops at 100, size 2: 40 tall, so the ball's top may be 100..127.
  const Case cases[] = {
      {15, 100, -3, true},    {15, 127, -3, true},    {15, 99.9, -3, false},
      {15, 127.1, -3, false}, {20, 110, -3, true},    {20.01, 110, -3, false},
      {0.5, 110, -3, true},   {15, 110, 3, false},    {15, 110, 0, false},
      {610, 100, 3, true},    {607, 127, 3, true},    {606.99, 110, 3, false},
      {610, 99.5, 3, false},  {610, 127.5, 3, false}, {626, 110, 3, true},
      {610, 110, -3, false},
  };
  // The ball takes up 13 of the paddle's 40 units, so its lowest top is 100 + 40 - 13 = 127. The
  // left zone reaches x 20 and the right one starts at 607, both inclusive.
  for (const Case& c : cases) {
    ResetGameState();
    Game.Paddle1Y = 100;
    Game.Paddle2Y = 100;
    Game.BallX = c.x;
    Game.BallY = c.y;
    Game.BallVX = c.vx;
    CheckPaddleHits();
    EXPECT_EQ(Returned(), c.hit) << "x " << c.x << " y " << c.y << " vx " << c.vx;
  }
}

TEST_F(RallyTest, ATallerPaddleWidensTheZone) {
  Game.Paddle1Y = 100;
  Game.Paddle1Size = 5;  // 70 tall: tops up to 157
  Game.BallX = 10;
  Game.BallY = 157;
  Game.BallVX = -2;
  CheckPaddleHits();
  EXPECT_TRUE(Returned());
}

TEST_F(RallyTest, ReboundSpeedsUpBallAndPaddleByEachSidesFactor) {
  struct Case {
    double x, vx;
    double expectVX, expectVY;
    bool left;
  };
  const Case cases[] = {{15, -3, 3 * 1.2, 2 * 1.2, true}, {615, 3, -3 * 1.1, 2 * 1.1, false}};
  for (const Case& c : cases) {
    ResetGameState();
    Game.Paddle1Y = 100;
    Game.Paddle2Y = 100;
    Game.BallX = c.x;
    Game.BallY = 110.5;
    Game.BallVX = c.vx;
    Game.BallVY = 2;
    Game.PowerUpKind = 2;
    CheckPaddleHits();
    EXPECT_DOUBLE_EQ(Game.BallVX, c.expectVX);
    EXPECT_DOUBLE_EQ(Game.BallVY, c.expectVY);
    EXPECT_EQ(Game.BallX, c.x) << "the ball stays where it is";
    EXPECT_EQ(Game.HitCount, 1);
    EXPECT_EQ(c.left ? Game.Paddle1Speed : Game.Paddle2Speed, 9.0);
    EXPECT_EQ(c.left ? Game.Paddle2Speed : Game.Paddle1Speed, 7.0);
    EXPECT_EQ(c.left ? Game.Paddle1EffectKind : Game.Paddle2EffectKind, 2);
    EXPECT_EQ(c.left ? Game.Paddle1EffectTime : Game.Paddle2EffectTime, 400.0);
    EXPECT_EQ(c.left ? Game.Paddle2EffectTime : Game.Paddle1EffectTime, 0.0);
    // Sparks in the power-up's colour at the rounded ball position.
    int burst = 0;
    for (const SparkRecord& spark : Game.Sparks) {
      if (!spark.Active) continue;
      ++burst;
      EXPECT_EQ(spark.Kind, 1);
      EXPECT_GE(spark.Y, 110.0);  // 110.5 rounds to 110
      EXPECT_LT(spark.Y, 110.0 + 40);
    }
    EXPECT_EQ(burst, 80);
  }
}

TEST_F(RallyTest, HitSparkKindAndEffectTimeFollowThePowerUp) {
  struct Case {
    int32_t powerUp, sparkKind;
    double effectTime;
  };
  // The spark kind is the power-up's number less one, or 5 for a plain hit (0). The effect time is
  // 400 except for power-up 4, which gets 20.
  const Case cases[] = {{0, 5, 400}, {1, 0, 400}, {3, 2, 400}, {4, 3, 20}};
  for (const Case& c : cases) {
    ResetGameState();
    BallAtLeftPaddle();
    Game.PowerUpKind = c.powerUp;
    CheckPaddleHits();
    EXPECT_EQ(Game.Paddle1EffectKind, c.powerUp);
    EXPECT_EQ(Game.Paddle1EffectTime, c.effectTime);
    ASSERT_EQ(ActiveSparks(), 80);
    EXPECT_EQ(Game.Sparks[0].Kind, c.sparkKind);
  }
}

TEST_F(RallyTest, SpeedBoostHitTakesEffectInTheSameFrame) {
  BallAtLeftPaddle();
  Game.PowerUpKind = 1;
  Game.Paddle1Speed = 7;
  CheckPaddleHits();
  RunHitEffects();
  // The hit adds 2 first, then the effect multiplies: 9 * 1.8 = 16.2. The effect zeroes its own
  // time; left at 400, it would multiply again on the next call.
  EXPECT_DOUBLE_EQ(Game.Paddle1Speed, (7 + 2) * 1.8);
  EXPECT_EQ(Game.Paddle1EffectTime, 0.0);
  RunHitEffects();
  EXPECT_DOUBLE_EQ(Game.Paddle1Speed, (7 + 2) * 1.8) << "the boost happens once";
}

TEST_F(RallyTest, GrowthEffectAddsOneSegmentOnce) {
  Game.Paddle2EffectKind = 3;
  Game.Paddle2EffectTime = 400;
  RunHitEffects();
  RunHitEffects();
  EXPECT_EQ(Game.Paddle2Size, 3);
  EXPECT_EQ(Game.Paddle2EffectTime, 0.0);
  EXPECT_EQ(Game.Paddle1Size, 2);
}

TEST_F(RallyTest, FollowEffectCentresThePaddleOnTheBallAndIsStillClamped) {
  Game.Paddle1EffectKind = 2;
  Game.Paddle1EffectTime = 400;
  Game.Paddle1Size = 4;
  Game.BallY = 200;
  RunHitEffects();
  EXPECT_EQ(Game.Paddle1Y, 200 + 6 - 30.0);
  EXPECT_EQ(Game.Paddle1EffectTime, 399.0);

  Game.BallY = 3;
  // The top becomes 3 + 6 - 30 = -21. The effect does not clamp, so ClampPaddles has to run after
  // it.
  RunHitEffects();
  EXPECT_LT(Game.Paddle1Y, 0.0);
  ClampPaddles();
  EXPECT_EQ(Game.Paddle1Y, 0.0);

  // Half a unit is left for a step of 1: this frame still moves the paddle from 0 to -21, then the
  // ball's jump to 300 is ignored.
  Game.Paddle1EffectTime = 0.5;
  RunHitEffects();  // the last frame of the effect still follows
  Game.BallY = 300;
  RunHitEffects();
  EXPECT_EQ(Game.Paddle1Y, 3 + 6 - 30.0);
}

TEST_F(RallyTest, SlowMotionHoldsGameSpeedAtTenForTwentyUnits) {
  Game.Paddle2EffectKind = 4;
  Game.Paddle2EffectTime = 20;
  Game.FrameStep = 5;
  // 20 units at 5 a frame last four frames. GameSpeed is put back to 30 before each call, so a 10
  // afterwards comes from the effect.
  for (int frame = 1; frame <= 6; ++frame) {
    Game.GameSpeed = 30;
    RunHitEffects();
    EXPECT_EQ(Game.GameSpeed, frame <= 4 ? 10.0 : 30.0) << "frame " << frame;
  }
}

TEST_F(RallyTest, APlainHitEndsARunningEffect) {
  Game.Paddle1EffectKind = 2;
  Game.Paddle1EffectTime = 300;
  BallAtLeftPaddle();
  Game.PowerUpKind = 0;
  CheckPaddleHits();
  RunHitEffects();
  EXPECT_EQ(Game.Paddle1EffectKind, 0);
  EXPECT_EQ(Game.Paddle1EffectTime, 399.0);
  EXPECT_EQ(Game.Paddle1Y, 100.0) << "no longer follows the ball";
}

TEST_F(RallyTest, BothPaddlesGrowAfterEverySixthHit) {
  // A rebound turns the ball away, so it is aimed at the paddle again for each hit. Hit 6 gives
  // size 2 + 1 = 3 and HitCount 0, hit 13 gives size 4 and HitCount 1.
  for (int hit = 1; hit <= 13; ++hit) {
    Game.Paddle1Y = 100;
    Game.BallX = 15;
    Game.BallY = 110;
    Game.BallVX = -1;
    Game.BallVY = 0;
    CheckPaddleHits();
    RunHitEffects();
    const int32_t expectedSize = 2 + hit / 6;
    EXPECT_EQ(Game.Paddle1Size, expectedSize) << "hit " << hit;
    EXPECT_EQ(Game.Paddle2Size, expectedSize) << "hit " << hit;
    EXPECT_EQ(Game.HitCount, hit % 6) << "hit " << hit;
  }
}

}  // namespace
