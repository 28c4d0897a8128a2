// The in-window message: its text wrapped into the box (cut with "..." where
// it would not fit), the button below the text, and the picture it paints
// over the dimmed last frame in the game's font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MessageScreen.h"
#include "core/Form.h"
#include "core/ImageItems.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

std::vector<std::string> Lines(const MessageLayout& layout) {
  return std::vector<std::string>(layout.Lines, layout.Lines + layout.LineCount);
}

TEST(MessageLayout, WrapsAtBlanksCutsLongWordsAndMarksACutText) {
  const std::string path = "/home/player/.local/share/tivolux/Gfx/retrob.bmp";
  struct Case {
    std::string Text;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"File not found.", {"File not found."}},
      {"", {}},
      {"  two   blanks\r\nand a break ", {"two blanks and a break"}},
      {"Cannot open file " + path, {"Cannot open file", path.substr(0, 29), path.substr(29)}},
      {std::string(29, 'a') + " " + std::string(29, 'b'),
       {std::string(29, 'a'), std::string(29, 'b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Lines(LayOutMessage(c.Text)), c.Expected);
  }

  std::string many;
  for (int i = 0; i < 400; ++i) many += "d" + std::to_string(i) + ".txt, ";
  const MessageLayout cut = LayOutMessage(many);
  ASSERT_EQ(cut.LineCount, MessageLayout::MaxLines);
  for (const std::string& line : Lines(cut))
    EXPECT_LE(line.size(), size_t(MessageLayout::MaxLineLength)) << line;
  EXPECT_EQ(cut.Lines[0].substr(0, 9), "d0.txt, d");
  EXPECT_EQ(cut.Lines[MessageLayout::MaxLines - 1].substr(cut.Lines[13].size() - 3), "...");
}

TEST(MessageLayout, ButtonSitsBelowTheTextInsideTheBoxOnTheScreen) {
  for (const std::string& text : {std::string("x"), std::string(2000, 'w')}) {
    const MessageLayout layout = LayOutMessage(text);
    const int32_t textBottom = layout.TextTop + layout.LineCount * MessageLayout::LineHeight;
    EXPECT_GE(layout.Box.Top, 0);
    EXPECT_LE(layout.Box.Bottom, 480);
    EXPECT_GE(layout.Button.Top, textBottom);
    EXPECT_LT(layout.Button.Bottom, layout.Box.Bottom);
    EXPECT_GT(layout.Button.Left, layout.Box.Left);
    EXPECT_LT(layout.Button.Right, layout.Box.Right);
    EXPECT_EQ(layout.Button.Left + layout.Button.Right, 640);  // centred
  }
}

// Glyph cells of the painted text hold the font's own light, added to the
// dimmed frame; outside the box the frame is dimmed to a quarter.
class MessagePicture : public GameTest {};

TEST_F(MessagePicture, ShowsTheTextInTheGamesFontOverTheDimmedFrame) {
  TDXSurface picture;
  picture.Fill(0xFFFF);
  const std::string text = "Disk full.";
  const TRect button = PaintMessageScreen(text, picture);
  const MessageLayout layout = LayOutMessage(text);
  EXPECT_EQ(button.Top, layout.Button.Top);
  EXPECT_EQ(picture.At(5, 5), 0x39E7) << "the frame behind is dimmed to a quarter";

  TDXSurface expected;  // the same glyphs drawn alone onto black by the game's own routine
  const TPictureCollectionItem& font = G().Images().Items[ItemFont];
  const int32_t left = MessageLineLeft(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t x = left + 20 * static_cast<int32_t>(i);
    DrawPatternAdd(font, expected, TRect{x, layout.TextTop, x + 20, layout.TextTop + 20},
                   GlyphIndex(text[i]), 255);
  }
  int lit = 0;
  for (int32_t y = layout.TextTop; y < layout.TextTop + 20; ++y)
    for (int32_t x = 22; x < 618; ++x) {  // inside the box's frame
      EXPECT_EQ(picture.At(x, y), expected.At(x, y)) << x << ", " << y;
      lit += expected.At(x, y) != 0;
      if (HasFailure()) return;
    }
  EXPECT_GT(lit, 200);
  // The button's label "OK" is lit inside it, its frame drawn round it.
  int labelLit = 0;
  for (int32_t y = button.Top + 4; y < button.Bottom - 4; ++y)
    for (int32_t x = button.Left + 4; x < button.Right - 4; ++x)
      labelLit += picture.At(x, y) != picture.At(button.Left + 3, button.Top + 3);
  EXPECT_GT(labelLit, 40);
  EXPECT_EQ(picture.At(button.Left, button.Top), ToRgb565(0x00FF00));
}

}  // namespace
