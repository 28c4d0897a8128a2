// One frame's input per side as plain data: up, down, pause and leave. It is
// filled once at the start of every frame (from keys and pads, or online from
// the session) and the paddle control, the pause and Esc read it.
#pragma once

#include <cstdint>

enum InputBit : uint8_t {
  InputUp = 1u << 0,
  InputDown = 1u << 1,
  InputPause = 1u << 2,
  InputLeave = 1u << 3,
};

constexpr uint8_t InputBits = InputUp | InputDown | InputPause | InputLeave;

struct FrameInput {
  uint8_t Left = 0;   // the left paddle's side
  uint8_t Right = 0;  // the right paddle's side

  bool LeftHeld(InputBit bit) const { return (Left & bit) != 0; }
  bool RightHeld(InputBit bit) const { return (Right & bit) != 0; }
  bool EitherHeld(InputBit bit) const { return ((Left | Right) & bit) != 0; }
};

// This frame's input.
extern FrameInput GameInput;
