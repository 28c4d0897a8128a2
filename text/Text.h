// Text effects: the bitmap font lookup, flying letters and the greetings scroller.
#pragma once

#include <cstdint>
#include <string>

int32_t GlyphIndex(char c);
// Adds glyph `glyph` of the font into the 20 x 20 cell at (left, top) with the
// given alpha; a glyph without a picture or an alpha of 0 or less draws nothing.
void DrawGlyph(int32_t glyph, int32_t left, int32_t top, int32_t alpha);

void SpawnLetters(const std::string& text, int32_t x, int32_t y, int32_t hold);
void UpdateLetters();
void SendLettersAway();

void LoadGreetings();  // appends the unscrambled gr.sys to ScrollText
void DrawScroller();
