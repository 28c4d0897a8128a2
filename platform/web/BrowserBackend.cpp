// The SDL window inside a web page: activity, paused time and message dialogs.
#include "platform/web/BrowserBackend.h"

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
    return;
  }
  std::fill(keys, keys + 256, false);
}

void BrowserBackend::ShowMessage(const std::string& text) {
  emscripten_log(EM_LOG_CONSOLE, "Tivolux: %s", text.c_str());
  OpenMessageDialog(text.data(), static_cast<int>(text.size()));
  FollowActivity();
}
