// HeadlessBackend: no window; a scripted clock, keys, mouse and focus, and the
// back buffer captured at every present. Used by tests, benchmarks and the
// headless runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Backend.h"

class HeadlessBackend : public PlatformBackend {
 public:
  uint64_t Ticks = 0;
  bool Active = true;
  bool Quit = false;
  bool Keys[256] = {};
  bool LeftButton = false;
  int32_t CursorX = 0;
  int32_t CursorY = 0;
  bool FullScreen = false;
  bool SystemCursorVisible = true;
  size_t IconBytes = 0;  // the size of the window icon's file, once set
  int PresentCount = 0;
  std::vector<uint16_t> LastFrame;  // the last presented picture, 640 x 480
  bool CaptureFrames = true;        // false: LastFrame is not kept (benchmarks, the runner)
  // The back buffer last presented. It shows that picture until the next
  // frame starts drawing, so a reader between frames needs no copy of it.
  const uint16_t* Presented = nullptr;
  TouchPoint Touches[MaxTouchPoints];  // fingers held now, the first TouchCount of them
  int TouchCount = 0;
  std::vector<std::string> Messages;  // every message box text, in order
  bool EchoMessages = false;          // also print "message: <text>" to stdout

  uint64_t TickCount() override { return Ticks; }
  void ProcessEvents() override {}
  void WaitForEvent() override {}
  bool QuitRequested() override { return Quit; }
  bool IsActive() override { return Active; }
  void Present(const uint16_t* pixels) override;
  void EnterFullScreen() override { FullScreen = true; }
  void SetSystemCursorVisible(bool visible) override { SystemCursorVisible = visible; }
  void SetWindowIcon(const unsigned char* /*bmp*/, size_t size) override { IconBytes = size; }
  void ReadKeyboard(bool keys[256]) override;
  bool ReadLeftButton() override { return Active && (LeftButton || LeftButtonTapped); }
  void ReadCursor(int32_t& x, int32_t& y) override {
    x = CursorX;
    y = CursorY;
  }
  void ReadPads(PadState pads[PadSlotCount]) override;
  int ReadTouches(TouchPoint points[MaxTouchPoints]) override;
  void ShowMessage(const std::string& text) override;

  // Scripted input as events: a press also counts until the end of the pass,
  // even when released before the frame reads it.
  void SetKey(int32_t code, bool down);
  void SetLeftButton(bool down);
  // Virtual gamepads 1..MaxPads; false for a number out of range, or for
  // buttons and axes of a pad that is not attached.
  static constexpr int MaxPads = 8;
  bool AttachPad(int number);
  bool DetachPad(int number);
  bool SetPadButton(int number, uint32_t button, bool down);
  // axis 0 is the left stick's x, 1 its y.
  bool SetPadAxis(int number, int axis, int16_t value);
  // The end of a pass of the message loop: taps already seen are dropped.
  void FinishPass();

  bool KeyTapped[256] = {};
  bool LeftButtonTapped = false;

 private:
  PadState pads_[MaxPads + 1];  // by pad number; 0 unused
  bool attached_[MaxPads + 1] = {};
  PadSlots slots_;
};
