// The tick counter the game clock and the pause read. Offline it is the
// platform's real millisecond counter; an online match switches it to a
// fixed one that counts frames: floor(frame x 1000 / 60), steps of 16, 17
// and 17 ms, so both sides run the same frames whatever their displays do.
#pragma once

#include <cstdint>

constexpr int64_t OnlineFramesPerSecond = 60;

struct FrameClockRecord {
  bool Fixed = false;  // counting frames instead of real time
  int64_t Frame = 0;   // frames run since the fixed clock started
};

extern FrameClockRecord FrameClock;

// Milliseconds: the real counter, or the frame count's while the clock is fixed.
uint64_t GameTicks();
// The fixed clock's value after `frame` frames.
uint64_t FixedFrameTicks(int64_t frame);
