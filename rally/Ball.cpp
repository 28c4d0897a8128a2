// The ball: its picture, the serve countdown, flight, the top and bottom edge
// rebounds, the goals with the rally reset, and the random serve velocity.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "effects/SparkKinds.h"
#include "platform/ImageList.h"
#include "platform/Rounding.h"
#include "rally/Rally.h"

namespace {

constexpr double BottomEdge = 480.0 - BallSize;
constexpr double RightGoalLine = 640.0 - BallSize;
constexpr double ServeCountdown = 80.0;

void ThrowCountdownSparkle() {
  if (Random(20) != 0) return;
  const int32_t y = Random(480);  // y is drawn before x
  const int32_t x = Random(640);
  SpawnSparks(x, y, SparkGoal);
}

void GlideToServePosition(double& paddleY) {
  paddleY = paddleY + (PaddleStartY - paddleY) * Game.FrameStep / 5;
}

void RunServeCountdown() {
  Game.ServeDelay = Game.ServeDelay - Game.FrameStep;
  ThrowCountdownSparkle();
  if (Game.ServeBurstDue != 0) {
    SpawnSparks(RoundToInt(Game.BallX), RoundToInt(Game.BallY), SparkServeBurst);
    Game.ServeBurstDue = 0;
  }
  GlideToServePosition(Game.Paddle1Y);
  GlideToServePosition(Game.Paddle2Y);
}

void FlyBall() {
  Game.BallX = Game.BallX + Game.FrameStep * Game.BallVX;
  Game.BallY = Game.BallY + Game.FrameStep * Game.BallVY;
  Game.ServeBurstDue = -1;
}

void ResetRally() {
  Game.Paddle1Size = 2;
  Game.Paddle2Size = 2;
  Game.Paddle1Speed = 7.0;
  Game.Paddle2Speed = 7.0;
  Game.BallX = ServePositionX;
  Game.BallY = ServePositionY;
  Game.BallVX = 0;
  Game.BallVY = 0;
  Game.HitCount = 0;
}

// Draws until the component's magnitude reaches the minimum. When no value of
// the range can reach it (only possible with fields set by hand), one draw is
// kept instead of looping for ever.
void RollServeComponent(double& component, int32_t range, int32_t minimum) {
  const int64_t wide = range;
  const bool reachable = std::llabs(wide) >= 10 * static_cast<int64_t>(minimum);
  const int64_t choices = 2 * wide + 1;
  const int32_t drawCount = choices > INT32_MAX ? INT32_MAX : static_cast<int32_t>(choices);
  while (std::fabs(component) < minimum) {
    component = static_cast<double>(Random(drawCount) - wide) / 10;
    if (!reachable) break;
  }
}

}  // namespace

void DrawBall() {
  DrawPattern(Form1->DXImageList1.Items[ItemBall], Form1->DXDraw1.Surface, RoundToInt(Game.BallX),
              RoundToInt(Game.BallY), 0);
}

void ServeOrMoveBall() {
  if (Game.ServeDelay > 0)
    RunServeCountdown();
  else
    FlyBall();
}

void BounceBall() {
  if (Game.BallY <= 0 && Game.BallVY < 0) Game.BallVY = -Game.BallVY;
  if (Game.BallY >= BottomEdge && Game.BallVY > 0) Game.BallVY = -Game.BallVY;
}

void CheckGoals() {
  if (Game.BallX <= 0 && Game.BallVX < 0) {
    Game.Score2 = Game.Score2 + 1;
    SpawnSparks(608, 5, SparkGoal);
    ResetRally();
    RollServeVelocity(Game.ServeSpeedRange, Game.ServeMinSpeed);
    Game.ServeDelay = ServeCountdown;
  }
  if (Game.BallX >= RightGoalLine && Game.BallVX > 0) {
    Game.Score1 = Game.Score1 + 1;
    SpawnSparks(32, 5, SparkGoal);
    ResetRally();
    RollServeVelocity(30, 2);
    Game.ServeDelay = ServeCountdown;
  }
}

void RollServeVelocity(int32_t range, int32_t minimum) {
  RollServeComponent(Game.BallVX, range, minimum);
  RollServeComponent(Game.BallVY, range, minimum);
}
