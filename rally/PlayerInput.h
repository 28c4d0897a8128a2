// What moves each paddle when a human plays it: the specified keys, the keys
// players reach for (W/S on the left, the arrows on the right) and the side's
// gamepad; and what opens the menu (Esc, or a pad's Back or Start).
#pragma once

#include <cstdint>

#include "core/FrameInput.h"

enum class Side { Left, Right };

// The pad slot that plays a side, or -1. The first pad plays the left side
// and the second the right; a pad alone plays the left side unless the left
// side is a computer player, then the right.
int PadSlotForSide(Side side);

bool PaddleUpHeld(Side side);
bool PaddleDownHeld(Side side);
bool MenuKeyHeld();
bool PauseKeyHeld();  // Space or Pause

// Reads the keyboard and the pads once and gives this frame's input for both
// sides; the pause and Esc belong to the shared keyboard, so both sides hold
// them alike.
FrameInput ReadLocalInput();
// One player's input when a single player plays from this machine (an online
// match): either paddle's keys or any pad move, Esc or a pad's Back/Start leaves.
uint8_t ReadOnePlayerInput();
