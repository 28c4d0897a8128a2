// TDXInput: keyboard state by key code and the mouse's left button, read from
// the backend on Update. With ActiveOnly everything reads up without focus.
#pragma once

#include <cstdint>

class TKeyboardState {
 public:
  void Update();
  // Codes outside 1..255 read as up.
  bool Keys(int32_t code) const { return code >= 1 && code <= 255 && down_[code]; }

 private:
  bool down_[256] = {};
};

class TMouseState {
 public:
  void Update();
  // Button 0 is the left button: down at the last Update.
  bool Buttons(int index) const { return index == 0 && left_; }

 private:
  bool left_ = false;
};

class TDXInput {
 public:
  bool UseDirectInput = true;
  bool ActiveOnly = true;
  TKeyboardState Keyboard;
  TMouseState Mouse;
};
