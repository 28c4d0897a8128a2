// Start-up: what the form's creation leaves for the first frame, the credit
// letters by language and the serve as its only random draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ImageItems.h"
#include "rally/Rally.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

// One row of letters as the tests compare it: the leftmost target x, the hold time and the font
// indices from left to right.
struct LetterLine {
  int32_t FirstX = 0;
  double Hold = 0.0;
  std::vector<int32_t> Glyphs;
};

// The active letters as lines keyed by their target y, each in x order.
std::map<int32_t, LetterLine> LetterLines() {
  // Tuples sort by y, then x, which gives rows from top to bottom and letters from left to right.
  // The pointers refer into Game.Letters, so the loop that fills the list must bind by reference,
  // not copy.
  std::vector<std::tuple<int32_t, int32_t, const LetterRecord*>> cells;
  for (const LetterRecord& letter : Game.Letters)
    if (letter.Active != 0) cells.emplace_back(letter.TargetY, letter.TargetX, &letter);
  std::sort(cells.begin(), cells.end());
  std::map<int32_t, LetterLine> lines;
  for (const auto& [y, x, letter] : cells) {
    LetterLine& line = lines[y];
    // An empty Glyphs marks a row just created by lines[y]; as the cells are sorted, its first
    // letter is the leftmost. Hold ends up as the rightmost letter's.
    if (line.Glyphs.empty()) line.FirstX = x;
    line.Hold = letter->HoldTime;
    line.Glyphs.push_back(letter->Glyph);
  }
  return lines;
}

// Blanks get an entry as well, so a row matches only if start-up made an active letter for each
// character of the text, blanks included.
LetterLine Line(const std::string& text, int32_t x, double hold) {
  LetterLine line{x, hold, {}};
  for (char c : text) line.Glyphs.push_back(GlyphIndex(c));
  return line;
}

// A failed ASSERT leaves only this helper, before the end iterator would be dereferenced; the
// calling test goes on to its next row.
void ExpectLine(const std::map<int32_t, LetterLine>& lines, int32_t y, const LetterLine& expected) {
  SCOPED_TRACE(y);
  auto found = lines.find(y);
  ASSERT_NE(found, lines.end());
  EXPECT_EQ(found->second.FirstX, expected.FirstX);
  EXPECT_EQ(found->second.Hold, expected.Hold);
  EXPECT_EQ(found->second.Glyphs, expected.Glyphs);
}

TEST(StartupTest, LeavesTheGameInItsMenuWithTheServeCountdownAndTheDisplayRunning) {
  HeadlessGame game;
  EXPECT_FALSE(game.Backend.SystemCursorVisible);
  EXPECT_TRUE(game.Backend.FullScreen);
  EXPECT_TRUE(game.Form->DXDraw1.Initialized);
  EXPECT_TRUE(game.Form->DXTimer1.Enabled);
  EXPECT_EQ(game.Backend.PresentCount, 0);  // frames come only from the timer
  EXPECT_EQ(Game.FontGlyphCount, 54);
  EXPECT_EQ(Game.ServeDelay, 80.0);
  EXPECT_NE(Game.MenuActive, 0);
  // The ball's centre lies 6 pixels from its top left corner, so 314 + 6 = 320 and 234 + 6 = 240
  // put it in the middle of the 640 by 480 screen.
  EXPECT_EQ(Game.BallX, 314.0);
  EXPECT_EQ(Game.BallY, 234.0);
  for (double v : {Game.BallVX, Game.BallVY}) {
    EXPECT_GE(std::fabs(v), 3.0) << v;
    EXPECT_LE(std::fabs(v), 6.0) << v;
  }
  EXPECT_EQ(Game.SkinCount, 1);
  EXPECT_EQ(Game.Skins[0].FileName, "");
  EXPECT_EQ(Game.Skins[0].Title, "Tivolux-Standart");
  EXPECT_EQ(Game.Skins[0].Description,
            "Der Tivolux Standart-skn. Nichts besonderes, aber klassisch.");
  const auto& items = game.Images().Items;
  const std::pair<int, int> copies[] = {
      {ItemStdBall, ItemBall}, {ItemStdPaddle, ItemPaddle}, {ItemStdFI, ItemFireIce}};
  for (const auto& [copy, source] : copies) {
    // Two empty pictures would also compare equal, so the copy must first be shown to hold
    // something.
    EXPECT_FALSE(items[copy].Picture.Empty()) << copy;
    EXPECT_EQ(items[copy].Picture.Pixels, items[source].Picture.Pixels) << copy;
  }
}

TEST(StartupTest, CreditLettersFollowTheLanguageRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Tivolux V1.1 by J.Dorrwick"},
      {"1", "Tivolux V1.1 von J.Dorrwick"},
      {"2", "Tivolux V1.1 von J.Dorrwick"},  // any language but 0 is German
  };
  for (const auto& [language, credit] : cases) {
    SCOPED_TRACE(language);
    const std::string folder = MakeTempFolder();
    // The three lines are read as Language, ComputerSkill and SkinIndex; only the first differs
    // between the cases.
    WriteTextFile(folder + "tivolux.ini", std::string(language) + "\r\n0.8\r\n0\r\n");
    {
      HeadlessGame game(folder);
      const auto lines = LetterLines();
      EXPECT_EQ(lines.size(), 3u);
      ExpectLine(lines, 90, Line(credit, 20, 400));
      ExpectLine(lines, 210, Line("Greetings to everyone in Brakvel", 0, 300));
      ExpectLine(lines, 240, Line("--+Wendrup rockz+--  :)", 120, 300));
    }
    RemoveFolder(folder);
  }
}

// Nothing else in start-up draws: the generator stands where the serve left it.
TEST(StartupTest, TheServeIsTheOnlyDrawOfStartUp) {
  for (uint64_t seed : {1ull, 7ull, 123456789ull}) {
    double vx = 0.0, vy = 0.0;
    uint64_t state = 0;
    {
      // The results are copied out and the game destroyed before the shared Game state is reset
      // for the comparison roll.
      HeadlessGame game("", seed);
      vx = Game.BallVX;
      vy = Game.BallVY;
      state = Game.Rng.State;
    }
    ResetGameState();
    SeedRandom(seed);
    RollServeVelocity(Game.ServeSpeedRange, 3);
    EXPECT_EQ(vx, Game.BallVX) << seed;
    EXPECT_EQ(vy, Game.BallVY) << seed;
    // A draw before the serve would change the velocities, but one after it would show only in the
    // generator's state, so both are compared.
    EXPECT_EQ(state, Game.Rng.State) << seed;
  }
}

}  // namespace
