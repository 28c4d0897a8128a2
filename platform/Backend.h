// PlatformBackend: what the components need from the machine beneath them.
// Two implementations: a real SDL window (platform/sdl) and a scripted one
// (platform/headless). Game code never sees this interface directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Pads.h"
#include "platform/Touches.h"

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  // Milliseconds from a monotonic 64-bit counter.
  virtual uint64_t TickCount() = 0;

  // Handles pending window events without blocking.
  virtual void ProcessEvents() = 0;
  // Blocks until an event arrives (used while the window has no focus).
  virtual void WaitForEvent() = 0;
  // The window was closed by the system (close button, SIGTERM).
  virtual bool QuitRequested() = 0;
  // The window is in the foreground.
  virtual bool IsActive() = 0;

  // Shows a 640 x 480 RGB565 picture and waits for the vertical blank (or
  // paces to the refresh rate where it cannot).
  virtual void Present(const uint16_t* pixels) = 0;
  // Switches to full-screen presentation (display initialisation).
  virtual void EnterFullScreen() = 0;
  virtual void SetSystemCursorVisible(bool visible) = 0;
  // The window's icon from a BMP file's bytes; a backend without a window
  // ignores it.
  virtual void SetWindowIcon(const unsigned char* /*bmp*/, size_t /*size*/) {}

  // Input: key codes 0..255 by physical position, the left mouse button and the
  // cursor in picture pixels. All keys and the button read up without focus.
  // Keys and the button read down while held, and also for the whole pass
  // after a press that was released before it was read: a tap is not lost.
  virtual void ReadKeyboard(bool keys[256]) = 0;
  virtual bool ReadLeftButton() = 0;
  virtual void ReadCursor(int32_t& x, int32_t& y) = 0;
  // Gamepads by slot (the first one attached plays the left side). Buttons
  // and sticks read released without focus. A backend without pads has none.
  virtual void ReadPads(PadState pads[PadSlotCount]) {
    for (int slot = 0; slot < PadSlotCount; ++slot) pads[slot] = PadState();
  }

  // Fingers on a touch screen, in picture pixels; the number filled in. A
  // backend without a touch screen has none.
  virtual int ReadTouches(TouchPoint /*points*/[MaxTouchPoints]) { return 0; }

  virtual void ShowMessage(const std::string& text) = 0;
};

void SetPlatformBackend(PlatformBackend* backend);
PlatformBackend& Platform();
