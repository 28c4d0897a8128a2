// Gamepad state as the components see it, and the slots that keep each pad
// on its side: a pad takes the lowest free slot when it arrives and frees it
// when it leaves, so a pad unplugged and plugged back finds its side again.
#pragma once

#include <cstdint>

constexpr int PadSlotCount = 2;

enum PadButton : uint32_t {
  PadA = 1u << 0,
  PadB = 1u << 1,
  PadX = 1u << 2,
  PadY = 1u << 3,
  PadBack = 1u << 4,
  PadStart = 1u << 5,
  PadDpUp = 1u << 6,
  PadDpDown = 1u << 7,
  PadDpLeft = 1u << 8,
  PadDpRight = 1u << 9,
};

// Sticks beyond this deflection (of 32767) count as a held direction.
constexpr int32_t PadStickDeadZone = 8000;

struct PadState {
  bool Connected = false;
  uint32_t Held = 0;     // buttons down now
  uint32_t Pressed = 0;  // buttons that went down since the previous pass
  int16_t LeftX = 0;     // left stick, -32768 (left) .. 32767 (right)
  int16_t LeftY = 0;     // left stick, -32768 (up) .. 32767 (down)

  // Held, or pressed and already released since the previous pass.
  bool Down(uint32_t button) const { return ((Held | Pressed) & button) != 0; }
  bool StickUp() const { return LeftY < -PadStickDeadZone; }
  bool StickDown() const { return LeftY > PadStickDeadZone; }
};

// Which device sits in which slot. Device ids are the backend's own (SDL's
// joystick instance ids, the runner's pad numbers).
class PadSlots {
 public:
  // The slot the device now holds, or -1 when every slot is taken.
  int Attach(int64_t device);
  // The slot the device held, or -1 when it held none.
  int Detach(int64_t device);
  int SlotOf(int64_t device) const;

 private:
  bool used_[PadSlotCount] = {};
  int64_t device_[PadSlotCount] = {};
};
