// The pause: Space or the Pause key during a match stops game time and shows
// the last picture dimmed with a "Pause" label; the same key goes on. Time
// while the window is inactive is stopped the same way. Both end through one
// resume, after which the first frame advances by an ordinary frame's time;
// a long frame while the window stays active still counts in full.
#pragma once

#include <cstdint>

#include "core/PauseRecord.h"

// The first frame after a pause advances by the last ordinary frame's time,
// but never by more than this.
constexpr double MaxResumeFrameMs = 50;

void ResetPause();
// Runs first in every frame. True when the frame is a paused one: it has
// presented the paused picture and the game's steps must not run.
bool RunPausedFrame();
