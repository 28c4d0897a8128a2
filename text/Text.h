// Text effects: the bitmap font lookup, flying letters and the greetings scroller.
#pragma once

#include <cstdint>
#include <string>

int32_t GlyphIndex(char c);

void SpawnLetters(const std::string& text, int32_t x, int32_t y, int32_t hold);
void UpdateLetters();
void SendLettersAway();

void LoadGreetings();  // appends the unscrambled gr.sys to ScrollText
void DrawScroller();
