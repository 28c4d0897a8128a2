// The in-window message: the text in the game's font, in a framed box over
// the dimmed last picture, with an OK button below it. The platform shows it
// where the system's message box cannot be shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ImageList.h"
#include "platform/Surface.h"

struct MessageLayout {
  static constexpr int32_t MaxLines = 14;
  static constexpr int32_t MaxLineLength = 29;  // glyphs of 20 pixels in the box
  static constexpr int32_t LineHeight = 24;
  std::string Lines[MaxLines];  // the text wrapped at blanks; a cut text ends in "..."
  int32_t LineCount = 0;
  int32_t TextTop = 0;  // the first line's top; each line is centred
  TRect Box;
  TRect Button;
};

MessageLayout LayOutMessage(const std::string& text);
// Left edge of a centred line of `length` glyphs.
int32_t MessageLineLeft(size_t length);
// The message's picture over `picture`; the painter the platform is lent.
TRect PaintMessageScreen(const std::string& text, TDXSurface& picture);
