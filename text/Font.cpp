// The bitmap font: character to glyph lookup and drawing one glyph cell.
#include <algorithm>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "text/Text.h"

namespace {

constexpr int32_t GlyphSize = 20;

// Only A to Z are lower-cased: the capital umlauts stay without a glyph.
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Far enough off screen to be clipped whole, and safe to add a cell size to.
int32_t ClampOffScreen(int32_t v) {
  return std::clamp(v, -100000, 100000);
}

}  // namespace

int32_t GlyphIndex(char c) {
  const char lower = AsciiLower(c);
  const int32_t count = std::min(Game.FontGlyphCount, static_cast<int32_t>(Game.FontChars.size()));
  for (int32_t i = 0; i < count; ++i)
    if (Game.FontChars[static_cast<size_t>(i)] == lower) return i;
  return Game.FontGlyphCount;
}

void DrawGlyph(int32_t glyph, int32_t left, int32_t top, int32_t alpha) {
  if (alpha <= 0 || glyph >= Game.FontGlyphCount) return;
  left = ClampOffScreen(left);
  top = ClampOffScreen(top);
  DrawPatternAdd(Form1->DXImageList1.Items[ItemFont], Form1->DXDraw1.Surface,
                 TRect{left, top, left + GlyphSize, top + GlyphSize}, glyph, alpha);
}
