// The online texts, drawn with the font's glyphs scaled to a cell size.
#include "app/OnlineTexts.h"

#include "core/Form.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "text/Text.h"

// One shared overlay that callers fill and the frame routine draws. A caller clears it, sets its
// placement and adds lines; DrawOverlay then paints the same lines on each call until they are
// cleared.
OverlayText OnlineOverlay;

namespace {

constexpr int32_t LineGap = 4;
constexpr int32_t TextAlpha = 255;

void DrawLine(const std::string& line, int32_t top) {
  const int32_t cell = OnlineOverlay.CellSize;
  const int32_t width = cell * static_cast<int32_t>(line.size());
  const int32_t left = OnlineOverlay.Centred ? (ScreenWidth - width) / 2 : 4;
  for (size_t i = 0; i < line.size(); ++i) {
    const int32_t glyph = GlyphIndex(line[i]);
    // A skipped glyph keeps its cell, because x is worked out from the index.
    if (glyph >= Game.FontGlyphCount) continue;  // a blank, or a sign the font lacks
    const int32_t x = left + cell * static_cast<int32_t>(i);
    DrawPatternAdd(Form1->DXImageList1.Items[ItemFont], Form1->DXDraw1.Surface,
                   TRect{x, top, x + cell, top + cell}, glyph, TextAlpha);
  }
}

}  // namespace

void ClearOverlay() {
  // Only the count is reset: the strings keep their storage for reuse and the placement stays as
  // last set.
  OnlineOverlay.Count = 0;
}

void AddOverlayLine(std::string_view line) {
  // Lines beyond OverlayLines are dropped silently.
  if (OnlineOverlay.Count < OverlayLines) OnlineOverlay.Lines[OnlineOverlay.Count++].assign(line);
}

void DrawOverlay() {
  for (int i = 0; i < OnlineOverlay.Count; ++i)
    DrawLine(OnlineOverlay.Lines[i], OnlineOverlay.Top + i * (OnlineOverlay.CellSize + LineGap));
}
