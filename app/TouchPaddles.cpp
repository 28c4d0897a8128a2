// Touch points to the paddle keys they hold.
#include "app/TouchPaddles.h"

#include <cmath>
#include <cstdint>

#include "core/GameState.h"
#include "platform/Backend.h"

namespace {

// The keyboard's codes for each side, so a finger is that side's key.
constexpr int32_t LeftUpKey = 81;
constexpr int32_t LeftDownKey = 65;
constexpr int32_t RightUpKey = 91;
constexpr int32_t RightDownKey = 39;
constexpr int32_t PictureMiddleX = 320;

struct TouchedSide {
  bool Human;
  double Centre;
  double Step;  // how far the key would move the paddle in a frame
  int32_t UpKey;
  int32_t DownKey;
};

TouchedSide SideAt(int32_t x) {
  if (x < PictureMiddleX)
    return {Game.Player1Computer == 0, Game.Paddle1Y + 5.0 * (Game.Paddle1Size + 2.0),
            Game.Paddle1Speed * Game.FrameStep, LeftUpKey, LeftDownKey};
  return {Game.Player2Computer == 0, Game.Paddle2Y + 5.0 * (Game.Paddle2Size + 2.0),
          Game.Paddle2Speed * Game.FrameStep, RightUpKey, RightDownKey};
}

}  // namespace

void HoldTouchedPaddleKeys(bool keys[256]) {
  TouchPoint points[MaxTouchPoints];
  const int count = Platform().ReadTouches(points);
  for (int i = 0; i < count; ++i) {
    const TouchedSide side = SideAt(points[i].X);
    if (!side.Human) continue;
    // Within half a frame's move of the finger the paddle stays: a move
    // would only take it further away, and it would shake about the finger.
    const double offset = points[i].Y - side.Centre;
    if (std::fabs(offset) <= std::fabs(side.Step) / 2) continue;
    keys[offset < 0 ? side.UpKey : side.DownKey] = true;
  }
}
