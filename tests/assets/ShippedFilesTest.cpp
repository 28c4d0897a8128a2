// The files the build puts beside the executables: gr.sys unscrambles to the
// greetings text, the default settings never replace a player's, and a first
// run from exactly the shipped files starts cleanly with both sample skins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/Files.h"
#include "resources/Resources.h"
#include "tests/support/HeadlessGame.h"
#include "text/GreetingsKey.h"

namespace {

namespace fs = std::filesystem;

// Checks the shipped files at three levels. The scrambled greetings are decoded and compared with
// their source text, the install step for the default settings runs as a separate process on
// temporary folders, and a headless game starts in a folder of copied files. The FirstRun fixture
// makes that folder afresh for each test.
const std::string kBin = std::string(TIVOLUX_BIN_DIR) + "/";
const std::string kData = std::string(TIVOLUX_DATA_DIR) + "/";
// Compared byte for byte, so the CR LF ends and the blank before the number count too.
const std::string kDefaultIni = "0\r\n 8.00000000000000E-0001\r\n0\r\n";

// Subtracts the key byte at the same position, starting the key again when it runs out. Converting
// to char keeps the low eight bits, so a negative difference wraps: 0x10 - 0x20 gives 0xF0.
std::string Unscramble(const std::string& stored) {
  std::string text = stored;
  for (size_t p = 0; p < text.size(); ++p)
    text[p] = char(static_cast<unsigned char>(stored[p]) -
                   static_cast<unsigned char>(GreetingsKey[p % GreetingsKeyLength]));
  return text;
}

// Capitals are looked up as their small letters; other characters must stand in FontGlyphOrder as
// they are.
bool InFont(unsigned char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  return std::string(FontGlyphOrder).find(char(c)) != std::string::npos;
}

TEST(Greetings, GrSysUnscramblesToTheGreetingsText) {
  const std::string text = ReadWholeFile(kData + "greetings.txt");
  const std::string stored = ReadWholeFile(kBin + "gr.sys");
  ASSERT_GT(text.size(), size_t(GreetingsKeyLength) * 2);  // the key wraps round
  EXPECT_NE(stored, text);
  EXPECT_EQ(Unscramble(stored), text);
}

TEST(Greetings, TextUsesOnlyCharactersTheFontShowsOrBlanks) {
  // Anything else would scroll past as an unintended gap.
  for (unsigned char c : ReadWholeFile(kData + "greetings.txt"))
    EXPECT_TRUE(c == ' ' || InFont(c)) << "byte " << int(c);
}

// Runs the build's install step for the default settings on a folder.
void InstallDefaultIni(const std::string& folder) {
  // The quotes keep a path with blanks in one piece, and CMake needs the -D definitions ahead of
  // -P for the script to see them.
  const std::string command = std::string("\"") + TIVOLUX_CMAKE_COMMAND + "\" -DSOURCE=\"" + kData +
                              "tivolux.ini\" -DFOLDER=\"" + folder + "\" -P \"" + kData +
                              "InstallDefaultIni.cmake\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(DefaultSettings, PlacedOnlyWhereNoSettingsFileExists) {
#ifdef _WIN32
  GTEST_SKIP() << "the build's step runs on the build machine, not under Windows";
#endif
  struct Case {
    const char* Existing;  // name of a settings file already there, or nullptr
    const char* Expected;  // the file that must be there afterwards, and its bytes
  };
  // Differs from kDefaultIni in all three values, so an overwritten file cannot pass as the
  // player's.
  const std::string players = "1\r\n 1.50000000000000E+0000\r\n2\r\n";
  const Case cases[] = {{nullptr, "tivolux.ini"},
                        {"tivolux.ini", "tivolux.ini"},
                        {"Tivolux.ini", "Tivolux.ini"},
                        {"TIVOLUX.INI", "TIVOLUX.INI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Existing ? c.Existing : "no settings file");
    const std::string folder = MakeTempFolder();
    if (c.Existing) WriteTextFile(folder + c.Existing, players);
    InstallDefaultIni(folder);
    // The second run meets the file the first one left and must neither change it nor add another.
    InstallDefaultIni(folder);  // a rebuild
    EXPECT_EQ(ReadWholeFile(folder + c.Expected), c.Existing ? players : kDefaultIni);
    // Catches a default placed next to a player's TIVOLUX.INI where file names are case-sensitive;
    // the comparison above would still pass there.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    RemoveFolder(folder);
  }
}

TEST(DefaultSettings, TheBuildPutOneBesideTheExecutables) {
  // This copy may already hold a player's own settings, in any spelling, so it only has to be
  // non-empty. The source copy must match exactly.
  EXPECT_FALSE(ReadWholeFile(ResolvePathCase(kBin + "tivolux.ini")).empty());
  EXPECT_EQ(ReadWholeFile(kData + "tivolux.ini"), kDefaultIni);
}

// A folder holding exactly what the build ships, as on a first run.
class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    fs::copy_file(kBin + "gr.sys", folder_ + "gr.sys");
    fs::copy_file(kData + "tivolux.ini", folder_ + "tivolux.ini");
    fs::copy(kData + "skins", folder_ + "Gfx");  // what the build copies into Gfx/
    game_ = std::make_unique<HeadlessGame>(folder_);
  }
  void TearDown() override {
    game_.reset();
    RemoveFolder(folder_);
  }

  std::string folder_;
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(FirstRun, StartsWithoutAnErrorAndReadsTheShippedFiles) {
  EXPECT_TRUE(game_->Backend.Messages.empty())
      << "first message: " << (game_->Backend.Messages.empty() ? "" : game_->Backend.Messages[0]);
  EXPECT_EQ(Game.Language, 0);
  EXPECT_DOUBLE_EQ(Game.ComputerSkill, 0.8);
  EXPECT_EQ(Game.SkinIndex, 0);
  EXPECT_EQ(Game.ScrollText, ReadWholeFile(kData + "greetings.txt"));
  // Start-up alone draws no frame; a few frames show that running with these files raises no
  // message either.
  game_->Frames(3);
  EXPECT_TRUE(game_->Backend.Messages.empty());
}

TEST_F(FirstRun, ListsBothSampleSkinsAndAppliesTheirPictures) {
  // Entry 0 is the built-in skin, so two samples make 3. ASSERT stops the test here otherwise, as
  // the last check reads entries 1 and 2.
  ASSERT_EQ(Game.SkinCount, 3);
  for (int index = 1; index < Game.SkinCount; ++index) {
    const SkinEntry& skin = Game.Skins[index];
    SCOPED_TRACE(skin.FileName);
    EXPECT_TRUE(skin.FileName == "neon" || skin.FileName == "retro");
    EXPECT_FALSE(skin.Title.empty());
    EXPECT_FALSE(skin.Description.empty());
    for (const std::string* text : {&skin.Title, &skin.Description})
      for (unsigned char c : *text) EXPECT_TRUE(c == ' ' || InFont(c)) << "byte " << int(c);

    Game.SkinIndex = index;
    ApplySkin();
    // A skin that fails to load shows a message and gets the built-in pictures instead, so the
    // messages are checked before the sizes.
    EXPECT_TRUE(game_->Backend.Messages.empty());
    const TDXImageList& images = game_->Images();
    EXPECT_EQ(images.Items[ItemBall].Picture.Width, 13);
    EXPECT_EQ(images.Items[ItemBall].Picture.Height, 13);
    EXPECT_EQ(images.Items[ItemPaddle].Picture.Width, 30);
    EXPECT_EQ(images.Items[ItemPaddle].Picture.Height, 10);
    EXPECT_EQ(images.Items[ItemFireIce].Picture.Width, 90);
    EXPECT_EQ(images.Items[ItemFireIce].Picture.Height, 90);
    // The skin's own pictures, not the built-in ones.
    EXPECT_NE(images.Items[ItemBall].Picture.Pixels, images.Items[ItemStdBall].Picture.Pixels);
    EXPECT_NE(images.Items[ItemFireIce].Picture.Pixels, images.Items[ItemStdFI].Picture.Pixels);
  }
  // The loop would accept the same name twice; this makes sure that each sample is listed once.
  EXPECT_NE(Game.Skins[1].FileName, Game.Skins[2].FileName);
}

}  // namespace
