// Laying out and painting the in-window message.
#include "app/MessageScreen.h"

#include <algorithm>
#include <string_view>

#include "core/Form.h"
#include "core/ImageItems.h"
#include "text/Text.h"

namespace {

// Turns a text into a wrapped layout and paints it over the dimmed picture. LayOutMessage wraps
// the words into at most MaxLines lines, marks a text that was cut, and derives the box and button
// from the line count. PaintMessageScreen asks for that layout, dims the picture, draws both
// frames and then adds the glyphs, so the order of drawing decides what lies on top. It keeps no
// state between calls.
constexpr int32_t GlyphCell = 20;
constexpr int32_t BoxPadding = 16;
constexpr int32_t ButtonWidth = 80;
constexpr int32_t ButtonHeight = 32;
constexpr std::string_view ButtonLabel = "OK";
constexpr std::string_view CutMark = "...";
constexpr uint16_t FrameColour = ToRgb565(0x00FF00);
constexpr uint16_t ButtonColour = ToRgb565(0x003000);

// The words of `text`, each cut into pieces no longer than a line.
template <typename Visit>
void ForEachWord(std::string_view text, Visit visit) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) ++at;
    // After trailing blanks `end` equals `at`, so the piece loop visits nothing and no empty word
    // is made.
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r') ++end;
    // A word of 65 characters is visited as pieces of 29, 29 and 7, so each piece fits an empty
    // line.
    for (size_t piece = at; piece < end; piece += MessageLayout::MaxLineLength)
      visit(text.substr(piece, std::min<size_t>(MessageLayout::MaxLineLength, end - piece)));
    at = end;
  }
}

// Fills the lines greedily; false once a word no longer fits in the box.
bool WrapLines(const std::string& text, MessageLayout& layout) {
  bool fitted = true;
  ForEachWord(text, [&](std::string_view word) {
    // ForEachWord cannot be stopped early, so the remaining words are skipped here. Otherwise a
    // short later word could still join the last line behind a missing one.
    if (!fitted) return;
    std::string* line = layout.LineCount ? &layout.Lines[layout.LineCount - 1] : nullptr;
    // The 1 is the joining blank: a line of 20 takes a word of 8 (29 in all) but not one of 9.
    if (line && line->size() + 1 + word.size() <= MessageLayout::MaxLineLength) {
      *line += ' ';
      *line += word;
      return;
    }
    if (layout.LineCount == MessageLayout::MaxLines) {
      fitted = false;
      return;
    }
    layout.Lines[layout.LineCount++] = std::string(word);
  });
  return fitted;
}

// Needs at least one line. That holds because WrapLines returns false only when all MaxLines lines
// are in use.
void MarkCut(MessageLayout& layout) {
  std::string& last = layout.Lines[layout.LineCount - 1];
  // Leaves room for the mark: a full line of 29 keeps 26 characters before the three dots, a line
  // of 10 keeps all its own.
  last.resize(std::min(last.size(), MessageLayout::MaxLineLength - CutMark.size()));
  last += CutMark;
}

void FillRect(TDXSurface& picture, const TRect& rect, uint16_t colour) {
  // Right and Bottom are exclusive, and clamping to the screen keeps a rectangle that sticks out
  // from writing outside the pixels.
  for (int32_t y = std::max(rect.Top, 0); y < std::min(rect.Bottom, ScreenHeight); ++y)
    for (int32_t x = std::max(rect.Left, 0); x < std::min(rect.Right, ScreenWidth); ++x)
      picture.At(x, y) = colour;
}

void FramedRect(TDXSurface& picture, const TRect& rect, uint16_t fill) {
  // The frame is what the smaller second fill leaves uncovered, a border 2 pixels wide.
  FillRect(picture, rect, FrameColour);
  FillRect(picture, {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2}, fill);
}

void DrawLine(const TPictureCollectionItem& font, TDXSurface& picture, std::string_view line,
              int32_t left, int32_t top) {
  for (size_t i = 0; i < line.size(); ++i) {
    const int32_t x = left + GlyphCell * static_cast<int32_t>(i);
    DrawPatternAdd(font, picture, TRect{x, top, x + GlyphCell, top + GlyphCell},
                   GlyphIndex(line[i]), 255);
  }
}

// A quarter of each channel: the game stays visible behind, the text stands out.
void Dim(TDXSurface& picture) {
  // The shift moves the low bits of one channel into the top of the next; the mask clears the top
  // two bits of each 5-6-5 field. White, 0xFFFF, becomes 0x3FFF and then 0x39E7.
  for (uint16_t& pixel : picture.Pixels) pixel = static_cast<uint16_t>((pixel >> 2) & 0x39E7);
}

}  // namespace

int32_t MessageLineLeft(size_t length) {
  return (ScreenWidth - GlyphCell * static_cast<int32_t>(length)) / 2;
}

MessageLayout LayOutMessage(const std::string& text) {
  MessageLayout layout;
  if (!WrapLines(text, layout)) MarkCut(layout);
  // An empty text still gets the height of one line. The box is then 16 + 24 + 16 + 32 + 16 = 104
  // pixels high; with 14 lines it is 416.
  const int32_t textHeight = std::max(layout.LineCount, 1) * MessageLayout::LineHeight;
  const int32_t boxHeight = BoxPadding + textHeight + BoxPadding + ButtonHeight + BoxPadding;
  const int32_t boxTop = (ScreenHeight - boxHeight) / 2;
  layout.Box = {GlyphCell, boxTop, ScreenWidth - GlyphCell, boxTop + boxHeight};
  layout.TextTop = boxTop + BoxPadding;
  const int32_t buttonTop = layout.TextTop + textHeight + BoxPadding;
  const int32_t buttonLeft = (ScreenWidth - ButtonWidth) / 2;
  layout.Button = {buttonLeft, buttonTop, buttonLeft + ButtonWidth, buttonTop + ButtonHeight};
  return layout;
}

TRect PaintMessageScreen(const std::string& text, TDXSurface& picture) {
  const MessageLayout layout = LayOutMessage(text);
  Dim(picture);
  FramedRect(picture, layout.Box, 0);
  FramedRect(picture, layout.Button, ButtonColour);
  // Before the display is first initialised the font has no display copy yet.
  TPictureCollectionItem font;
  const TPictureCollectionItem* shown = nullptr;
  // Without a form there is no font, so the box and button are painted bare and the button's
  // rectangle is still returned.
  if (Form1) {
    shown = &Form1->DXImageList1.Items[ItemFont];
    if (!shown->HasDisplayCopy) {
      // The display copy is built on a local copy, leaving the list's item as it was. `font` is
      // declared outside this block because `shown` points to it until the last glyph is drawn.
      font = *shown;
      font.BuildDisplayCopy();
      shown = &font;
    }
  }
  if (!shown) return layout.Button;
  for (int32_t i = 0; i < layout.LineCount; ++i) {
    const std::string& line = layout.Lines[i];
    DrawLine(*shown, picture, line, MessageLineLeft(line.size()),
             layout.TextTop + i * MessageLayout::LineHeight);
  }
  // Centres the 20-pixel glyphs in the 32-pixel button, 6 pixels below its top. Centring the label
  // across the screen also centres it in the button, which is itself centred.
  const int32_t labelTop = layout.Button.Top + (ButtonHeight - GlyphCell) / 2;
  DrawLine(*shown, picture, ButtonLabel, MessageLineLeft(ButtonLabel.size()), labelTop);
  return layout.Button;
}
