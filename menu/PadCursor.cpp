// Stick deflection beyond the dead zone, scaled to a speed in real time.
#include "menu/PadCursor.h"

#include <algorithm>
#include <cstdlib>

#include "core/Form.h"
#include "core/GameState.h"

namespace {

constexpr double FullTiltPixelsPerSecond = 640.0;

// -1 .. 1, zero inside the dead zone.
double Deflection(int16_t axis) {
  const double beyond = std::abs(static_cast<int32_t>(axis)) - PadStickDeadZone;
  if (beyond <= 0) return 0;
  const double share = std::min(beyond / (32767.0 - PadStickDeadZone), 1.0);
  return axis < 0 ? -share : share;
}

}  // namespace

CursorSpeed PadCursorSpeed() {
  CursorSpeed speed;
  if (Game.MenuActive == 0) return speed;
  for (int slot = 0; slot < PadSlotCount; ++slot) {
    const PadState& pad = Form1->DXInput1.Pads.Pad(slot);
    if (!pad.Connected) continue;
    speed.X += Deflection(pad.LeftX) * FullTiltPixelsPerSecond;
    speed.Y += Deflection(pad.LeftY) * FullTiltPixelsPerSecond;
  }
  return speed;
}
