// A message shown in the game's own window, for where the system cannot show
// its message box. The platform knows no font: the app lends it a painter
// that draws the message and its button in the game's own letters.
#pragma once

#include <string>

#include "platform/ImageList.h"
#include "platform/Surface.h"

// Draws `text` and a button to go on over `picture`, which holds the last
// presented frame; gives the button's rectangle in picture pixels.
using MessagePainter = TRect (*)(const std::string& text, TDXSurface& picture);

void SetMessagePainter(MessagePainter painter);
// nullptr until the app has set one.
MessagePainter CurrentMessagePainter();

constexpr bool InsideRect(const TRect& rect, int32_t x, int32_t y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}
