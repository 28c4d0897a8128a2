// The game clock: FrameStep from the tick counter and the GameSpeed ramp.
#include <algorithm>

#include "app/Unit1.h"
#include "core/FrameClock.h"
#include "core/GameState.h"

namespace {

// The ramp is fed at most an ordinary frame's worth of real time, so a long
// frame in slow motion (a pause, a hitch) cannot push GameSpeed far past 30.
constexpr double RampFeedSeconds = 0.05;

}  // namespace

void AdvanceClock() {
  if (Game.GameSpeed < 30)
    Game.GameSpeed = Game.GameSpeed + std::min(Game.FrameStep, Game.RampFeedLimit) / 3;
  Game.NowTicks = static_cast<double>(GameTicks());
  Game.FrameStep = (Game.NowTicks - Game.LastTicks) / 1000 * Game.GameSpeed;
  Game.RampFeedLimit = RampFeedSeconds * Game.GameSpeed;
  Game.LastTicks = Game.NowTicks;
}
