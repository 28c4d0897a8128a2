// Paddle rebound: the hit test and rebound off each paddle with its speed-ups,
// the hit effects handed over from the running power-up, and the paddle
// growth after every sixth hit.
#include <cstdint>

#include "core/GameState.h"
#include "core/Geometry.h"
#include "effects/Effects.h"
#include "effects/PowerUpKinds.h"
#include "effects/SparkKinds.h"
#include "platform/Rounding.h"
#include "rally/Rally.h"

namespace {

constexpr double LeftPaddleFace = 20.0;
constexpr double RightHitLine = 607.0;  // the ball's right edge at the right paddle's face

// The fields of one paddle that a hit and its effect change.
struct PaddleRefs {
  double& Y;
  int32_t& Size;
  double& Speed;
  int32_t& EffectKind;
  double& EffectTime;
};

PaddleRefs LeftPaddle() {
  return {Game.Paddle1Y, Game.Paddle1Size, Game.Paddle1Speed, Game.Paddle1EffectKind,
          Game.Paddle1EffectTime};
}

PaddleRefs RightPaddle() {
  return {Game.Paddle2Y, Game.Paddle2Size, Game.Paddle2Speed, Game.Paddle2EffectKind,
          Game.Paddle2EffectTime};
}

// The whole ball must lie within the paddle's height.
bool BallLevelWith(const PaddleRefs& paddle) {
  const double height = PaddleHeight(paddle.Size);
  return paddle.Y <= Game.BallY && Game.BallY <= paddle.Y + height - BallSize;
}

void ReturnBall(PaddleRefs paddle, double factor) {
  Game.BallVX = -Game.BallVX * factor;
  Game.BallVY = Game.BallVY * factor;
  paddle.Speed = paddle.Speed + 2;
  Game.HitCount = Game.HitCount + 1;
  paddle.EffectKind = Game.PowerUpKind;
  const int32_t sparkKind =
      Game.PowerUpKind > 0 ? SparkKindOfPowerUp(Game.PowerUpKind) : SparkPlainHit;
  SpawnSparks(RoundToInt(Game.BallX), RoundToInt(Game.BallY), sparkKind);
  paddle.EffectTime = paddle.EffectKind == PowerUpSlowMotion ? 20.0 : 400.0;
}

void RunHitEffect(PaddleRefs paddle) {
  if (!(paddle.EffectTime > 0)) return;
  paddle.EffectTime = paddle.EffectTime - Game.FrameStep;
  switch (paddle.EffectKind) {
    case PowerUpSpeedBoost:  // once
      paddle.Speed = paddle.Speed * 1.8;
      paddle.EffectTime = 0;
      break;
    case PowerUpFollowBall:
      paddle.Y = Game.BallY + BallCentreOffset - PaddleCentreOffset(paddle.Size);
      break;
    case PowerUpLongerPaddle:  // once
      paddle.Size = paddle.Size + 1;
      paddle.EffectTime = 0;
      break;
    case PowerUpSlowMotion:
      Game.GameSpeed = 10.0;
      break;
    default:  // NoPowerUp: the time runs down without effect
      break;
  }
}

}  // namespace

void CheckPaddleHits() {
  const PaddleRefs left = LeftPaddle();
  if (Game.BallX <= LeftPaddleFace && BallLevelWith(left) && Game.BallVX < 0) ReturnBall(left, 1.2);
  const PaddleRefs right = RightPaddle();
  if (Game.BallX >= RightHitLine && BallLevelWith(right) && Game.BallVX > 0) ReturnBall(right, 1.1);
}

void RunHitEffects() {
  RunHitEffect(LeftPaddle());
  RunHitEffect(RightPaddle());
  if (Game.HitCount > 5) {
    Game.HitCount = 0;
    Game.Paddle1Size = Game.Paddle1Size + 1;
    Game.Paddle2Size = Game.Paddle2Size + 1;
  }
}
