// The scripted backend's input and output.
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void HeadlessBackend::Present(const uint16_t* pixels) {
  Presented = pixels;
  // Without CaptureFrames, LastFrame keeps whatever it held before, while the count below still
  // rises.
  if (CaptureFrames) LastFrame.assign(pixels, pixels + 640 * 480);
  ++PresentCount;
}

void HeadlessBackend::ReadKeyboard(bool keys[256]) {
  // A key pressed and released between two reads still shows as down, because its tap stays set
  // until FinishPass. While inactive every key reads as up, but the recorded states are kept.
  for (int code = 0; code < 256; ++code) keys[code] = Active && (Keys[code] || KeyTapped[code]);
}

void HeadlessBackend::SetKey(int32_t code, bool down) {
  if (code < 0 || code > 255) return;
  // Must run before Keys changes: only a change from up to down is a tap, so repeating "down" on a
  // held key adds none.
  if (down && !Keys[code]) KeyTapped[code] = true;
  Keys[code] = down;
}

void HeadlessBackend::SetLeftButton(bool down) {
  if (down && !LeftButton) LeftButtonTapped = true;
  LeftButton = down;
}

void HeadlessBackend::ReadPads(PadState pads[PadSlotCount]) {
  for (int slot = 0; slot < PadSlotCount; ++slot) pads[slot] = PadState();
  for (int number = 1; number <= MaxPads; ++number) {
    const int slot = slots_.SlotOf(number);
    if (slot < 0) continue;
    pads[slot].Connected = true;
    if (Active) {
      // This copy overwrites Connected, so it is set again below. An inactive program still sees
      // the pad as connected, but with default input.
      pads[slot] = pads_[number];
      pads[slot].Connected = true;
    }
  }
}

bool HeadlessBackend::AttachPad(int number) {
  if (number < 1 || number > MaxPads) return false;
  // Attaching a number that is already attached keeps its held buttons and axes.
  if (!attached_[number]) pads_[number] = PadState();
  attached_[number] = true;
  slots_.Attach(number);
  return true;
}

bool HeadlessBackend::DetachPad(int number) {
  if (number < 1 || number > MaxPads) return false;
  slots_.Detach(number);
  attached_[number] = false;
  pads_[number] = PadState();
  return true;
}

bool HeadlessBackend::SetPadButton(int number, uint32_t button, bool down) {
  if (number < 1 || number > MaxPads || !attached_[number]) return false;
  PadState& pad = pads_[number];
  // Tests the old Held, so it has to come before the update below.
  if (down && !(pad.Held & button)) pad.Pressed |= button;
  pad.Held = down ? pad.Held | button : pad.Held & ~button;
  return true;
}

bool HeadlessBackend::SetPadAxis(int number, int axis, int16_t value) {
  if (number < 1 || number > MaxPads || !attached_[number] || axis < 0 || axis > 1) return false;
  (axis == 0 ? pads_[number].LeftX : pads_[number].LeftY) = value;
  return true;
}

int HeadlessBackend::ReadTouches(TouchPoint points[MaxTouchPoints]) {
  if (!Active) return 0;
  // Keeps the copy within the caller's array; entries from count on are left untouched.
  const int count = std::clamp(TouchCount, 0, MaxTouchPoints);
  std::copy(Touches, Touches + count, points);
  return count;
}

// Call after the pass has read its input: earlier, short taps would be lost. Held keys and buttons
// stay down.
void HeadlessBackend::FinishPass() {
  std::fill(KeyTapped, KeyTapped + 256, false);
  LeftButtonTapped = false;
  for (PadState& pad : pads_) pad.Pressed = 0;
}

void HeadlessBackend::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  if (EchoMessages) std::printf("message: %s\n", text.c_str());
}
