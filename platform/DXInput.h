// TDXInput: keyboard state by key code and the mouse's left button, read from
// the backend on Update. With ActiveOnly everything reads up without focus.
// Beyond those: the gamepads by slot, and the menu cursor that a pad's stick
// can steer.
#pragma once

#include <cstdint>

#include "platform/Forms.h"
#include "platform/Pads.h"

class TKeyboardState {
 public:
  // Keys that other controls hold (a finger on a touch screen): called with
  // the table once the platform has filled it, to set more codes down.
  using KeySource = void (*)(bool keys[256]);
  KeySource OnUpdate = nullptr;

  void Update();
  // Codes outside 1..255 read as up.
  bool Keys(int32_t code) const { return code >= 1 && code <= 255 && down_[code]; }

 private:
  bool down_[256] = {};
};

class TMouseState {
 public:
  // Any gamepad's A button counts as the left button.
  void Update();
  // Button 0 is the left button: down at the last Update.
  bool Buttons(int index) const { return index == 0 && left_; }

 private:
  bool left_ = false;
};

class TPadStates {
 public:
  void Update();
  const PadState& Pad(int slot) const { return pads_[slot]; }
  int ConnectedCount() const;

 private:
  PadState pads_[PadSlotCount];
};

// The cursor: the system's, until a pad steers it; the mouse takes it back as
// soon as it moves.
class TPadCursor {
 public:
  // The position for this frame, from the system cursor and the pads' speed
  // in picture pixels per second of real time (at most 50 ms per call), kept
  // within the 640 x 480 picture.
  TPoint Position(TPoint system, double speedX, double speedY);

 private:
  bool known_ = false;
  uint64_t lastTicks_ = 0;
  bool steered_ = false;
  TPoint system_;
  double x_ = 0;
  double y_ = 0;
};

class TDXInput {
 public:
  bool UseDirectInput = true;
  bool ActiveOnly = true;
  TKeyboardState Keyboard;
  TMouseState Mouse;
  TPadStates Pads;
  TPadCursor Cursor;
};
