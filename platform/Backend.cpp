// The backend in use and the components' calls into it.
#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/DXDraw.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/Errors.h"
#include "platform/Forms.h"

namespace {
PlatformBackend* g_backend = nullptr;
}

void SetPlatformBackend(PlatformBackend* backend) {
  g_backend = backend;
}

PlatformBackend& Platform() {
  if (!g_backend) {
    std::fputs("no platform backend set\n", stderr);
    std::abort();
  }
  return *g_backend;
}

void TDXSurface::Fill(uint16_t colour) {
  for (uint16_t& pixel : Pixels) pixel = colour;
}

void TKeyboardState::Update() {
  Platform().ReadKeyboard(down_);
  down_[0] = false;
}

void TMouseState::Update() {
  left_ = Platform().ReadLeftButton();
}

void TDXDraw::Initialize() {
  Platform().EnterFullScreen();
  if (ImageList) ImageList->BuildDisplayCopies();
  Initialized = true;
}

void TDXDraw::Finalize() {
  if (ImageList) ImageList->DropDisplayCopies();
  Initialized = false;
}

void TDXDraw::Flip() {
  Platform().Present(Surface.Pixels);
}

TPoint MouseCursorPos() {
  TPoint point;
  Platform().ReadCursor(point.X, point.Y);
  return point;
}

void ShowPlatformMessage(const std::string& text) {
  Platform().ShowMessage(text);
}

void RunTimerOnce(TDXTimer& timer) {
  if (!timer.OnTimer) return;
  try {
    timer.OnTimer(0);
  } catch (const EPlatformError& error) {
    ShowPlatformMessage(error.what());
  }
}

void RunMessageLoop(TForm& form, TDXTimer& timer) {
  PlatformBackend& backend = Platform();
  while (!form.Closed) {
    backend.ProcessEvents();
    if (backend.QuitRequested()) break;
    const bool mayRun = timer.Enabled && (!timer.ActiveOnly || backend.IsActive());
    if (mayRun)
      RunTimerOnce(timer);
    else
      backend.WaitForEvent();
  }
}
