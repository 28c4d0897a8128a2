// The game's tick counter: real or counted in frames.
#include "core/FrameClock.h"

#include "platform/Backend.h"

FrameClockRecord FrameClock;

uint64_t FixedFrameTicks(int64_t frame) {
  return frame <= 0 ? 0 : static_cast<uint64_t>(frame) * 1000 / OnlineFramesPerSecond;
}

uint64_t GameTicks() {
  return FrameClock.Fixed ? FixedFrameTicks(FrameClock.Frame) : Platform().TickCount();
}
