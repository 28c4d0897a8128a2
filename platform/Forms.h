// The application object, the form base class, the mouse cursor and the
// message box: the few window-system services the game calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

class TDXTimer;

class TForm {
 public:
  virtual ~TForm() = default;
  std::string Caption;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t ClientWidth = 640;
  int32_t ClientHeight = 480;
  bool Closed = false;

  void Close() { Closed = true; }
};

// The cursor position in display pixels of the 640 x 480 picture.
TPoint MouseCursorPos();

// The main window's icon, from a BMP file's bytes.
void SetApplicationIcon(const unsigned char* bmp, size_t size);

// Reports an error to the player (message box, or standard output headless).
void ShowPlatformMessage(const std::string& text);

// The message loop: until the form is closed or the system asks to quit,
// handle events and call the timer once per pass while it may run. An error
// raised by a frame ends that frame and is reported.
void RunMessageLoop(TForm& form, TDXTimer& timer);
// One pass of that loop's timer call, with the same error handling.
void RunTimerOnce(TDXTimer& timer);
// The loop's decision in one pass: calls the timer when it is enabled and may
// run (with ActiveOnly, only while the window is active). False when it did
// not; a pass missed for want of focus is marked on the timer.
bool RunTimerPass(TDXTimer& timer);
