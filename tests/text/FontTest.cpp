// Character to glyph lookup of the bitmap font.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "text/Text.h"

namespace {

// The 54 glyphs set here have the indices 0 to 53. The count itself, 54, is what the lookup
// answers for a character without a glyph.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    Game.FontGlyphCount = 54;
  }
};

TEST_F(FontTest, MapsCharactersToTheirGlyphsAndEverythingElseToNone) {
  struct Case {
    char c;
    int32_t glyph;
  };
  // Both cases of a letter share one glyph, but the umlaut glyphs answer only to the lower-case
  // codes: 0xE4 gives 45, 0xC4 gives 54.
  const Case cases[] = {
      {'A', 0},     {'a', 0},     {'Z', 25},    {'z', 25},    {'0', 26}, {'9', 35},    {':', 36},
      {'~', 44},    {'\xE4', 45}, {'\xF6', 46}, {'\xFC', 47}, {'[', 48}, {')', 51},    {'_', 52},
      {',', 53},    {' ', 54},    {'\0', 54},   {'!', 54},    {'=', 54}, {'\xC4', 54}, {'\xD6', 54},
      {'\xDC', 54}, {'\xDF', 54}, {'\xFF', 54}, {'@', 40},    {'`', 54}, {'{', 54},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphIndex(c.c), c.glyph)
        << "character 0x" << std::hex << int(static_cast<unsigned char>(c.c));
}

TEST_F(FontTest, NeverAnswersBeyondTheGlyphsThePictureHas) {
  // '5' would be glyph 26 + 5 = 31 and ',' glyph 53. Both lie beyond the last index 29, so the
  // answer is the new count, 30.
  Game.FontGlyphCount = 30;  // a font picture only 600 pixels wide
  EXPECT_EQ(GlyphIndex('c'), 2);
  EXPECT_EQ(GlyphIndex('5'), 30);
  EXPECT_EQ(GlyphIndex(','), 30);
}

}  // namespace
