// The cursor position, the message box and the message loop.
#include "platform/Forms.h"

#include "platform/Backend.h"
#include "platform/DXTimer.h"
#include "platform/Errors.h"

// Passes cursor, icon and message requests to the platform backend and runs the game's frames from
// a timer. Each pass of RunMessageLoop handles events before RunTimerPass decides whether a frame
// may run; when it may not, the loop waits for an event instead of spinning.
TPoint MouseCursorPos() {
  TPoint point;
  Platform().ReadCursor(point.X, point.Y);
  return point;
}

void SetApplicationIcon(const unsigned char* bmp, size_t size) {
  Platform().SetWindowIcon(bmp, size);
}

void ShowPlatformMessage(const std::string& text) {
  Platform().ShowMessage(text);
}

void RunTimerOnce(TDXTimer& timer) {
  if (!timer.OnTimer) return;
  try {
    timer.OnTimer(0);
  } catch (const std::exception& error) {  // ends this frame only
    ShowPlatformMessage(ErrorMessageText(error));
  }
}

bool RunTimerPass(TDXTimer& timer) {
  if (!timer.Enabled) return false;
  if (timer.ActiveOnly && !Platform().IsActive()) {
    timer.MissedWhileInactive = true;
    return false;
  }
  RunTimerOnce(timer);
  // Also true when the callback raised an error, so the loop goes on without waiting.
  return true;
}

void RunMessageLoop(TForm& form, TDXTimer& timer) {
  PlatformBackend& backend = Platform();
  while (!form.Closed) {
    backend.ProcessEvents();
    if (backend.QuitRequested()) break;
    if (!RunTimerPass(timer)) backend.WaitForEvent();
  }
}
