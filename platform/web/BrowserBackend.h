// BrowserBackend: the SDL window inside a web page. It wraps the SDL backend
// and adds what the page changes: the page's own full-screen handling, message
// boxes as an HTML dialog, the fingers on the canvas, the keys that the page's
// own controls hold (pause and menu for touch screens), and a window that is
// inactive while the tab is
// hidden, the page has lost focus or a dialog is open. Time while inactive is
// taken out of the tick counter, so it is not game time; it starts when the
// page reports that it is hidden or blurred, even with no frame passing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Backend.h"

class BrowserBackend : public PlatformBackend {
 public:
  explicit BrowserBackend(std::unique_ptr<PlatformBackend> window);

  uint64_t TickCount() override;
  void ProcessEvents() override;
  void WaitForEvent() override {}  // the browser's own loop waits
  bool QuitRequested() override { return window_->QuitRequested(); }
  bool IsActive() override;
  void Present(const uint16_t* pixels) override { window_->Present(pixels); }
  void EnterFullScreen() override {}  // only on a click or Alt+Enter (the page's)
  void SetSystemCursorVisible(bool visible) override { window_->SetSystemCursorVisible(visible); }
  void SetWindowIcon(const unsigned char* bmp, size_t size) override {
    window_->SetWindowIcon(bmp, size);
  }
  void ReadKeyboard(bool keys[256]) override;
  bool ReadLeftButton() override { return IsActive() && window_->ReadLeftButton(); }
  void ReadCursor(int32_t& x, int32_t& y) override { window_->ReadCursor(x, y); }
  void ReadPads(PadState pads[PadSlotCount]) override { window_->ReadPads(pads); }
  int ReadTouches(TouchPoint points[MaxTouchPoints]) override;
  void ShowMessage(const std::string& text) override;

 private:
  void FollowActivity();

  // Key codes held by the page's controls during this pass (a tap released
  // before the pass counts for the whole pass, as a key's does).
  unsigned char pageKeys_[256] = {};

  std::unique_ptr<PlatformBackend> window_;
  bool active_ = true;
  uint64_t inactiveSince_ = 0;  // wall ticks when the window went inactive
  uint64_t inactiveTotal_ = 0;  // wall ticks spent inactive so far
};
