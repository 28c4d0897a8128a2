// Gamepads through SDL's game controller API: pads are opened as they arrive
// and closed as they leave, each in a slot that keeps its side.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/Pads.h"

class SdlGamepads {
 public:
  SdlGamepads() = default;
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;
  ~SdlGamepads() { CloseAll(); }

  // Device arrival and departure, and button presses (so a tap is not lost).
  void HandleEvent(const SDL_Event& event);
  // The start of a pass: presses already seen are dropped.
  void BeginPass();
  // Without focus the pads read connected but released.
  void Read(PadState pads[PadSlotCount], bool focused) const;
  // Before SDL quits.
  void CloseAll();

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID instance);

  SDL_GameController* controllers_[PadSlotCount] = {};
  uint32_t pressed_[PadSlotCount] = {};
  PadSlots slots_;
};
