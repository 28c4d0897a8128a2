// One pass of the message loop per animation frame: the same frame routine as
// on the desktop, driven by the browser instead of a blocking loop.
#include "platform/web/BrowserLoop.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/Backend.h"
#include "platform/DXTimer.h"
#include "platform/Forms.h"

namespace {

TForm* g_form = nullptr;
TDXTimer* g_timer = nullptr;

// The page shows its closing screen once the files written have been saved.
EM_JS(void, ShowClosingScreen, (), { Module.tivoluxClosed(); });

// Frames shown, the game clock's ticks at the last of them, and milliseconds
// from the start of the page's loading to the first of them (the page and its
// tests read these); the page hears of the first one.
EM_JS(void, NoteFrameShown, (double ticks), {
  Module.tivoluxFrames = (Module.tivoluxFrames || 0) + 1;
  Module.tivoluxTicks = ticks;
  if (!Module.tivoluxFirstFrameMs) {
    Module.tivoluxFirstFrameMs = performance.now();
    if (Module.tivoluxRunning) Module.tivoluxRunning();
  }
});

void BrowserPass() {
  PlatformBackend& backend = Platform();
  backend.ProcessEvents();
  if (g_form->Closed || backend.QuitRequested()) {
    emscripten_cancel_main_loop();
    ShowClosingScreen();
    return;
  }
  if (g_timer->Enabled && (!g_timer->ActiveOnly || backend.IsActive())) {
    RunTimerOnce(*g_timer);
    NoteFrameShown(static_cast<double>(backend.TickCount()));
  }
}

}  // namespace

void RunBrowserLoop(TForm& form, TDXTimer& timer) {
  g_form = &form;
  g_timer = &timer;
  // Frame rate 0: one pass per requestAnimationFrame. The last argument makes
  // this call leave main() for good, keeping everything main() allocated.
  emscripten_set_main_loop(BrowserPass, 0, 1);
  std::abort();  // not reached
}
