// The SDL window inside a web page: activity, paused time and message dialogs.
#include "platform/web/BrowserBackend.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

// The page is in front: the tab is shown and the document has focus.
EM_JS(int, PageInFront, (), { return !document.hidden && document.hasFocus() ? 1 : 0; });

// Opens the page's message dialog with the text's Windows-1252 bytes.
EM_JS(void, OpenMessageDialog, (const char* text, int length), {
  const bytes = HEAPU8.slice(text, text + length);
  Module.tivoluxShowMessage(new TextDecoder("windows-1252").decode(bytes));
});

EM_JS(int, MessageDialogOpen, (), { return Module.tivoluxMessageOpen ? 1 : 0; });

// Copies the 256 key codes that the page's controls hold or tapped since the
// last pass into `keys`, and forgets the taps.
EM_JS(void, TakePageKeys, (unsigned char* keys), {
  const controls = Module.tivoluxControlKeys;
  if (!controls) return;
  for (let code = 0; code < 256; code++) {
    HEAPU8[keys + code] = controls.held[code] | controls.tapped[code];
    controls.tapped[code] = 0;
  }
});

namespace {

// A hidden tab gets no animation frames, so no pass would see it go: the
// moment it goes is taken from the page's own events instead.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void* backend) {
  static_cast<BrowserBackend*>(backend)->IsActive();
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* backend) {
  static_cast<BrowserBackend*>(backend)->IsActive();
  return EM_FALSE;
}

}  // namespace

BrowserBackend::BrowserBackend(std::unique_ptr<PlatformBackend> window)
    : window_(std::move(window)) {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
}

void BrowserBackend::ProcessEvents() {
  window_->ProcessEvents();
  TakePageKeys(pageKeys_);
  FollowActivity();
}

void BrowserBackend::FollowActivity() {
  const bool active = window_->IsActive() && PageInFront() && !MessageDialogOpen();
  if (active == active_) return;
  const uint64_t now = window_->TickCount();
  if (active)
    inactiveTotal_ += now - inactiveSince_;
  else
    inactiveSince_ = now;
  active_ = active;
}

bool BrowserBackend::IsActive() {
  FollowActivity();
  return active_;
}

uint64_t BrowserBackend::TickCount() {
  const uint64_t now = active_ ? window_->TickCount() : inactiveSince_;
  return now - inactiveTotal_;
}

void BrowserBackend::ReadKeyboard(bool keys[256]) {
  if (IsActive()) {
    window_->ReadKeyboard(keys);
    for (int code = 0; code < 256; ++code) keys[code] = keys[code] || pageKeys_[code] != 0;
    return;
  }
  std::fill(keys, keys + 256, false);
}

// SDL keeps the fingers on the canvas with positions relative to its box,
// which is the 4:3 picture.
int BrowserBackend::ReadTouches(TouchPoint points[MaxTouchPoints]) {
  if (!IsActive()) return 0;
  int count = 0;
  for (int device = 0; device < SDL_GetNumTouchDevices(); ++device) {
    const SDL_TouchID id = SDL_GetTouchDevice(device);
    for (int finger = 0; finger < SDL_GetNumTouchFingers(id) && count < MaxTouchPoints; ++finger) {
      const SDL_Finger* state = SDL_GetTouchFinger(id, finger);
      if (!state) continue;
      points[count].X = std::clamp(static_cast<int32_t>(state->x * 640), 0, 639);
      points[count].Y = std::clamp(static_cast<int32_t>(state->y * 480), 0, 479);
      ++count;
    }
  }
  return count;
}

void BrowserBackend::ShowMessage(const std::string& text) {
  emscripten_log(EM_LOG_CONSOLE, "Tivolux: %s", text.c_str());
  OpenMessageDialog(text.data(), static_cast<int>(text.size()));
  FollowActivity();
}
