// Keyboard, mouse and gamepad state, read from the backend on Update, and the
// cursor that a pad can steer.
#include "platform/DXInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"

// Each Update takes the backend's state of that moment, and the getters answer from it until the
// next Update. TPadCursor instead keeps a position of its own, which pad speed moves over real
// time and a moved system cursor discards.
void TKeyboardState::Update() {
  Platform().ReadKeyboard(down_);
  if (OnUpdate) OnUpdate(down_);
  // Cleared after OnUpdate, so code 0 stays up even if the hook set it.
  down_[0] = false;
}

void TMouseState::Update() {
  left_ = Platform().ReadLeftButton();
  PadState pads[PadSlotCount];
  Platform().ReadPads(pads);
  for (const PadState& pad : pads) left_ = left_ || pad.Down(PadA);
}

void TPadStates::Update() {
  Platform().ReadPads(pads_);
}

int TPadStates::ConnectedCount() const {
  return static_cast<int>(std::count_if(pads_, pads_ + PadSlotCount,
                                        [](const PadState& pad) { return pad.Connected; }));
}

TPoint TPadCursor::Position(TPoint system, double speedX, double speedY) {
  const uint64_t ticks = Platform().TickCount();
  // Zero on the first call; after a 200 ms gap only 50 ms count, so 300 pixels per second moves
  // 15.
  const double seconds =
      known_ && ticks > lastTicks_ ? std::min<uint64_t>(ticks - lastTicks_, 50) / 1000.0 : 0.0;
  lastTicks_ = ticks;
  if (!known_ || system.X != system_.X || system.Y != system_.Y) {
    known_ = true;
    steered_ = false;
    system_ = system;
  }
  const double dx = speedX * seconds;
  const double dy = speedY * seconds;
  if (dx != 0 || dy != 0) {
    if (!steered_) {
      x_ = system.X;
      y_ = system.Y;
    }
    steered_ = true;
    // The fraction is kept between calls, so steps under one pixel still add up.
    x_ = std::clamp(x_ + dx, 0.0, 639.0);
    y_ = std::clamp(y_ + dy, 0.0, 479.0);
  }
  if (!steered_) return system;
  return TPoint{static_cast<int32_t>(std::floor(x_)), static_cast<int32_t>(std::floor(y_))};
}
