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
  int PresentCount = 0;
  std::vector<uint16_t> LastFrame;    // the last presented picture, 640 x 480
  bool CaptureFrames = true;          // false: presenting only counts (benchmarks)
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
  void ReadKeyboard(bool keys[256]) override;
  bool ReadLeftButton() override { return Active && LeftButton; }
  void ReadCursor(int32_t& x, int32_t& y) override {
    x = CursorX;
    y = CursorY;
  }
  void ShowMessage(const std::string& text) override;
};
