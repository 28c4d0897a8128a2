// The game clock: FrameStep from the tick counter and the GameSpeed ramp.
#include "core/GameState.h"
#include "app/Unit1.h"
#include "platform/Backend.h"

void AdvanceClock() {
  if (Game.GameSpeed < 30) Game.GameSpeed = Game.GameSpeed + Game.FrameStep / 3;
  Game.NowTicks = static_cast<double>(Platform().TickCount());
  Game.FrameStep = (Game.NowTicks - Game.LastTicks) / 1000 * Game.GameSpeed;
  Game.LastTicks = Game.NowTicks;
}
