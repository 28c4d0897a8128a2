// The greetings scroller: reading gr.sys, and how the line moves and wraps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GameState.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/support/HeadlessGame.h"
#include "text/GreetingsKey.h"
#include "text/Text.h"

namespace {

std::string Scramble(const std::string& text) {
  std::string stored;
  for (size_t p = 0; p < text.size(); ++p)
    stored.push_back(static_cast<char>(static_cast<unsigned char>(text[p]) +
                                       static_cast<unsigned char>(GreetingsKey[p % 19])));
  return stored;
}

using LoadGreetingsTest = GameTest;

TEST_F(LoadGreetingsTest, UnscramblesWithTheKeyRestartingEvery19Bytes) {
  // The key itself, over and over, is a text of NULs; any slip in the key's
  // restart shows as a non-zero byte.
  const std::string key(GreetingsKey, GreetingsKeyLength);
  WriteTextFile(G().Folder + "gr.sys", key + key + key + key.substr(0, 2));
  LoadGreetings();
  EXPECT_EQ(Game.ScrollText, std::string(59, '\0'));
}

TEST_F(LoadGreetingsTest, AnyByteValueSurvivesAndTheTextIsAppended) {
  std::string text;
  for (int b = 0; b < 256; ++b) text.push_back(static_cast<char>(255 - b));
  text += "Hallo\r\nWelt";
  WriteTextFile(G().Folder + "GR.SYS", Scramble(text));
  Game.ScrollText = "x";
  LoadGreetings();
  EXPECT_EQ(Game.ScrollText, "x" + text);
  // Stored byte 0 below the key byte wraps around modulo 256.
  WriteTextFile(G().Folder + "GR.SYS", std::string(1, '\0'));
  Game.ScrollText.clear();
  LoadGreetings();
  EXPECT_EQ(Game.ScrollText, std::string(1, static_cast<char>(256 - 'q')));
}

TEST_F(LoadGreetingsTest, EmptyFileGivesEmptyText) {
  WriteTextFile(G().Folder + "gr.sys", "");
  EXPECT_NO_THROW(LoadGreetings());
  EXPECT_EQ(Game.ScrollText, "");
}

TEST_F(LoadGreetingsTest, FileErrorsRaiseThePlatformsMessage) {
  try {
    LoadGreetings();
    ADD_FAILURE() << "a missing gr.sys raised nothing";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.what(), SystemDisplayPath(G().Folder + "gr.sys") + ": File not found.");
  }
  // A folder by that name cannot be read as a file, also not by root.
  ASSERT_TRUE(std::filesystem::create_directory(G().Folder + "gr.sys"));
  try {
    LoadGreetings();
    ADD_FAILURE() << "an unreadable gr.sys raised nothing";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.what(), SystemDisplayPath(G().Folder + "gr.sys") + ": File access denied.");
  }
  EXPECT_EQ(Game.ScrollText, "");
}

TEST(StartupGreetingsTest, MissingGreetingsAreReportedAndTheGameStillStarts) {
  HeadlessGame game;
  ASSERT_FALSE(game.Backend.Messages.empty());
  EXPECT_EQ(game.Backend.Messages.back(),
            SystemDisplayPath(game.Folder + "gr.sys") + ": File not found.");
  EXPECT_TRUE(game.Form->DXTimer1.Enabled);
  EXPECT_EQ(Game.ScrollText, "");
}

TEST(StartupGreetingsTest, GreetingsAreLoadedBesideTheExecutable) {
  const std::string folder = MakeTempFolder();
  WriteTextFile(folder + "gr.sys", Scramble("Hi all"));
  {
    HeadlessGame game(folder);
    EXPECT_EQ(Game.ScrollText, "Hi all");
  }
  RemoveFolder(folder);
}

using ScrollerMoveTest = GameTest;

TEST_F(ScrollerMoveTest, MovesOnlyWhileTheMenuIsShownAndWrapsInEveryFrame) {
  struct Case {
    const char* text;
    int32_t menu;
    double x;
    double frameStep;
    double xAfter;
  };
  const Case cases[] = {
      {"", -1, 640.0, 100.0, 140.0},   // empty: moves like any other
      {"", -1, 140.0, 28.0, 0.0},      // 0 is not below 0
      {"", -1, 140.0, 30.0, 640.0},    // below 0: back to the right edge
      {"", 0, 300.0, 30.0, 300.0},     // hidden menu: stands still
      {"ab", -1, -35.0, 1.0, -40.0},   // the last cell starts at 0
      {"ab", -1, -35.0, 1.1, 640.0},   // and now left of 0
      {"ab", 0, -45.0, 1.0, 640.0},    // the wrap test runs with the menu hidden too
      {"ab", -1, -1e300, 1.0, 640.0},  // far beyond the end
      {"ab", -1, 1e300, 1.0, 1e300},   // far right: nothing drawn, moving on
  };
  for (const Case& c : cases) {
    Game.ScrollText = c.text;
    Game.MenuActive = c.menu;
    Game.ScrollerX = c.x;
    Game.FrameStep = c.frameStep;
    DrawScroller();
    EXPECT_DOUBLE_EQ(Game.ScrollerX, c.xAfter)
        << "text \"" << c.text << "\" menu " << c.menu << " x " << c.x << " step " << c.frameStep;
  }
}

}  // namespace
