// Keys and gamepads by side. Each key belongs to one paddle only.
#include "rally/PlayerInput.h"

#include "core/Form.h"
#include "core/GameState.h"
#include "platform/KeyCodes.h"

namespace {

// Up and Down hold a side's first key pair, ExtraUp and ExtraDown its second; either pair moves
// the paddle.
struct SideKeys {
  int32_t Up;
  int32_t Down;
  int32_t ExtraUp;
  int32_t ExtraDown;
};

// Q/A and W/S on the left; the bracket/apostrophe keys (also left GUI and
// Right arrow) and the Up/Down arrows on the right.
constexpr SideKeys LeftKeys = {KeyQ, KeyA, KeyW, KeyS};
constexpr SideKeys RightKeys = {KeyLeftWindows, KeyArrowRight, KeyArrowUp, KeyArrowDown};

const SideKeys& KeysOf(Side side) {
  return side == Side::Left ? LeftKeys : RightKeys;
}

// Null when the side has no pad, so callers test the pointer before asking it anything.
const PadState* PadOf(Side side) {
  const int slot = PadSlotForSide(side);
  return slot < 0 ? nullptr : &Form1->DXInput1.Pads.Pad(slot);
}

bool KeyDown(int32_t code) {
  return Form1->DXInput1.Keyboard.Keys(code);
}

}  // namespace

int PadSlotForSide(Side side) {
  const TPadStates& pads = Form1->DXInput1.Pads;
  const bool first = pads.Pad(0).Connected;
  const bool second = pads.Pad(1).Connected;
  // With only pad 0 connected and Player1Computer nonzero, the left side gets -1 and the right
  // side gets 0. With only pad 1 connected, first is false, so the left gets -1 and the right
  // still gets 1.
  const bool aloneOnTheRight = first && !second && Game.Player1Computer != 0;
  if (side == Side::Left) return first && !aloneOnTheRight ? 0 : -1;
  if (second) return 1;
  return aloneOnTheRight ? 0 : -1;
}

bool PaddleUpHeld(Side side) {
  const SideKeys& keys = KeysOf(side);
  const PadState* pad = PadOf(side);
  return KeyDown(keys.Up) || KeyDown(keys.ExtraUp) ||
         (pad && (pad->Down(PadDpUp) || pad->StickUp()));
}

bool PaddleDownHeld(Side side) {
  const SideKeys& keys = KeysOf(side);
  const PadState* pad = PadOf(side);
  return KeyDown(keys.Down) || KeyDown(keys.ExtraDown) ||
         (pad && (pad->Down(PadDpDown) || pad->StickDown()));
}

bool MenuKeyHeld() {
  if (KeyDown(KeyEscape)) return true;
  // Every slot is asked, whichever side it plays, so either player can open the menu.
  for (int slot = 0; slot < PadSlotCount; ++slot)
    if (Form1->DXInput1.Pads.Pad(slot).Down(PadBack | PadStart)) return true;
  return false;
}

bool PauseKeyHeld() {
  return KeyDown(KeySpace) || KeyDown(KeyPause);
}

namespace {

// Up and down are tested independently; with both held, both bits are set and the two moves in
// MovePaddleByInput cancel out.
uint8_t SideInput(Side side, uint8_t shared) {
  uint8_t bits = shared;
  if (PaddleUpHeld(side)) bits |= InputUp;
  if (PaddleDownHeld(side)) bits |= InputDown;
  return bits;
}

uint8_t SharedInput() {
  uint8_t bits = 0;
  if (PauseKeyHeld()) bits |= InputPause;
  if (MenuKeyHeld()) bits |= InputLeave;
  return bits;
}

// Must run before the held-key queries of a frame, since they read the state these updates leave
// behind.
void ReadDevices() {
  Form1->DXInput1.Keyboard.Update();
  Form1->DXInput1.Pads.Update();
}

// The member pointer picks the stick direction, so one loop serves both up and down.
bool AnyPadHeld(bool (PadState::*direction)() const, uint32_t button) {
  for (int slot = 0; slot < PadSlotCount; ++slot) {
    const PadState& pad = Form1->DXInput1.Pads.Pad(slot);
    if (pad.Down(button) || (pad.*direction)()) return true;
  }
  return false;
}

}  // namespace

FrameInput ReadLocalInput() {
  ReadDevices();
  // Worked out once and handed to both sides, so their pause and leave bits cannot differ.
  const uint8_t shared = SharedInput();
  return FrameInput{SideInput(Side::Left, shared), SideInput(Side::Right, shared)};
}

uint8_t ReadOnePlayerInput() {
  ReadDevices();
  uint8_t bits = SharedInput();
  // Merges both sides' keys into one set of bits, so a single player may use either layout.
  if (PaddleUpHeld(Side::Left) || PaddleUpHeld(Side::Right) ||
      AnyPadHeld(&PadState::StickUp, PadDpUp))
    bits |= InputUp;
  if (PaddleDownHeld(Side::Left) || PaddleDownHeld(Side::Right) ||
      AnyPadHeld(&PadState::StickDown, PadDpDown))
    bits |= InputDown;
  return bits;
}
