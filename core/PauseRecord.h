// The pause's record: whether the pause key holds the game, the key's state
// in the previous frame, the last ordinary frame's length and the picture
// shown while paused. The pause itself (app/) works on it; an online match
// saves its first three fields with the match.
#pragma once

#include <cstdint>

#include "platform/Surface.h"

struct PauseRecord {
  bool ByKey = false;       // paused with the pause key
  bool KeyWasDown = false;  // a pause key was down in the previous frame
  double FrameMs = 17;      // the real length of the last ordinary frame, at most MaxResumeFrameMs
  uint16_t Picture[ScreenWidth * ScreenHeight] = {};  // the picture when the pause began
};

extern PauseRecord GamePause;
