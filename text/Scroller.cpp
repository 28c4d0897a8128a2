// The greetings scroller: loading the scrambled gr.sys and drawing the text
// line that scrolls across the menu, fading in at the right and out at the left.
#include <algorithm>
#include <cmath>

#include "core/GameState.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/Rounding.h"
#include "text/GreetingsKey.h"
#include "text/Text.h"

namespace {

constexpr int32_t ScrollerTop = 180;
constexpr int32_t CharacterWidth = 20;
constexpr int64_t WindowExtra = 32;  // characters drawn after the first one
// The largest greetings file shown: a text of this length takes more than
// five days of menu to scroll past once. A larger file is not read at all.
constexpr size_t MaxGreetingsBytes = size_t{4} << 20;

// Invisible at the right edge, full from 385 down to 255, gone at 0.
int32_t ScrollerAlpha(double x) {
  if (x < 255.0) return RoundToInt(x);
  if (x <= 385.0) return 255;
  return 640 - RoundToInt(x);
}

// The leftmost character whose cell is still at least partly on the screen,
// counted from 1; kept within [1, length + 1] whatever ScrollerX holds.
int64_t FirstVisibleCharacter(int64_t length) {
  const double first = std::floor(-Game.ScrollerX / CharacterWidth);
  if (!(first > 1.0)) return 1;
  if (first > static_cast<double>(length)) return length + 1;
  return static_cast<int64_t>(first);
}

void DrawScrollerWindow() {
  const int64_t length = static_cast<int64_t>(Game.ScrollText.size());
  const int64_t first = FirstVisibleCharacter(length);
  const int64_t last = std::min(first + WindowExtra, length);
  for (int64_t i = first; i <= last; ++i) {
    const double x = static_cast<double>(CharacterWidth * i) + Game.ScrollerX;
    DrawGlyph(GlyphIndex(Game.ScrollText[static_cast<size_t>(i - 1)]), RoundToInt(x), ScrollerTop,
              ScrollerAlpha(x));
  }
}

}  // namespace

void LoadGreetings() {
  const std::string path = Locations().DataFolder + "gr.sys";
  const std::string stored = ReadFileUpTo(path, MaxGreetingsBytes);
  if (stored.size() > MaxGreetingsBytes)
    throw EPlatformError(SystemDisplayPath(path) +
                         ": The greetings file is larger than 4 MB; it is not shown.");
  Game.ScrollText.reserve(Game.ScrollText.size() + stored.size());
  int k = 0;
  for (char b : stored) {
    Game.ScrollText.push_back(static_cast<char>(static_cast<unsigned char>(b) -
                                                static_cast<unsigned char>(GreetingsKey[k])));
    if (++k == GreetingsKeyLength) k = 0;
  }
}

void DrawScroller() {
  if (Game.MenuActive != 0) {
    DrawScrollerWindow();
    Game.ScrollerX -= 5.0 * Game.FrameStep;
  }
  // The whole text has passed once the last character's cell starts left of 0.
  if (Game.ScrollerX <
      -static_cast<double>(CharacterWidth) * static_cast<double>(Game.ScrollText.size()))
    Game.ScrollerX = 640.0;
}
