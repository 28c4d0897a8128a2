// Placeholders for text effects not built yet; each moves to its own file when built.
#include "text/Text.h"

int32_t GlyphIndex(char) {
  return 54;
}
void SpawnLetters(const std::string&, int32_t, int32_t, int32_t) {}
void UpdateLetters() {}
void SendLettersAway() {}
void LoadGreetings() {}
void DrawScroller() {}
