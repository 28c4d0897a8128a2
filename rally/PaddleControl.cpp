// The paddles: their pictures, the frame's input and Esc, the computer player, and the
// clamps that keep them in the field.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Form.h"
#include "core/FrameInput.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "platform/Rounding.h"
#include "rally/Rally.h"

namespace {

constexpr double LeftPaddleX = 10.0;
constexpr double RightPaddleX = 620.0;
constexpr int32_t PatternTopCap = 0;
constexpr int32_t PatternBottomCap = 1;
constexpr int32_t PatternSegment = 2;

void DrawPiece(double x, double y, int32_t pattern) {
  DrawPattern(Form1->DXImageList1.Items[ItemPaddle], Form1->DXDraw1.Surface, RoundToInt(x),
              RoundToInt(y), pattern);
}

// Top cap, `size` middle segments, bottom cap. Segments wholly off the screen
// are skipped, so a paddle grown far beyond the field costs no more to draw.
void DrawPaddle(double x, double y, int32_t size) {
  DrawPiece(x, y, PatternTopCap);
  const double pieceHeight = Form1->DXImageList1.Items[ItemPaddle].EffectivePatternHeight();
  const double firstVisible = std::ceil((-pieceHeight - 10 - y) / 10);
  const double lastVisible = std::floor((480 + 10 - y) / 10);
  const double first = std::max(1.0, firstVisible);
  const double last = std::min(static_cast<double>(size), lastVisible);
  for (double i = first; i <= last; i += 1) DrawPiece(x, y + 10 * i, PatternSegment);
  DrawPiece(x, y + 10 * (size + 1.0), PatternBottomCap);
}

// Moves one paddle's top edge y towards the ball's centre by at most its reach.
void MoveComputerPaddle(double& y, int32_t size, double speed) {
  const double target = Game.BallY + BallCentreOffset;
  const double centre = y + PaddleCentreOffset(size);
  const double reach = speed * Game.FrameStep * Game.ComputerSkill;
  if (reach >= std::fabs(centre - target)) {
    y = target - PaddleCentreOffset(size);
    return;
  }
  if (target < centre) y = y - reach;
  if (target > y + PaddleCentreOffset(size)) y = y + reach;
}

void MovePaddleByInput(double& y, double speed, uint8_t input) {
  if (input & InputUp) y = y - speed * Game.FrameStep;
  if (input & InputDown) y = y + speed * Game.FrameStep;
}

// For a paddle taller than the field the second rule wins and leaves y negative.
void ClampPaddle(double& y, int32_t size) {
  if (y < 0) y = 0;
  if (y > 480 - PaddleHeight(size)) y = 480 - PaddleHeight(size);
}

}  // namespace

void DrawRally() {
  DrawPaddle(LeftPaddleX, Game.Paddle1Y, Game.Paddle1Size);
  DrawPaddle(RightPaddleX, Game.Paddle2Y, Game.Paddle2Size);
  DrawBall();
}

void ControlPaddles() {
  if (GameInput.EitherHeld(InputLeave)) Game.MenuActive = -1;
  if (Game.Player1Computer != 0)
    MoveComputerPaddle(Game.Paddle1Y, Game.Paddle1Size, Game.Paddle1Speed);
  else
    MovePaddleByInput(Game.Paddle1Y, Game.Paddle1Speed, GameInput.Left);
  if (Game.Player2Computer != 0)
    MoveComputerPaddle(Game.Paddle2Y, Game.Paddle2Size, Game.Paddle2Speed);
  else
    MovePaddleByInput(Game.Paddle2Y, Game.Paddle2Speed, GameInput.Right);
}

void ClampPaddles() {
  ClampPaddle(Game.Paddle1Y, Game.Paddle1Size);
  ClampPaddle(Game.Paddle2Y, Game.Paddle2Size);
}
