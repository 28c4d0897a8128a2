// The skin catalogue and the skin button: listing Gfx, applying a skin or the
// built-in pictures, failing loads, and stepping through the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "menu/SkinBrowser.h"
#include "platform/Files.h"
#include "resources/Resources.h"
#include "tests/resources/SkinFiles.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

// A folder with an empty gr.sys and a Gfx folder, filled by each test before
// Start() runs the real start-up in it.
class SkinsTest : public ::testing::Test {
 protected:
  // Prepares the files but starts no game, so a test can still add skins or replace the settings,
  // which by default choose skin 0.
  void SetUp() override {
    folder_ = MakeTempFolder();
    gfx_ = folder_ + "Gfx/";
    std::filesystem::create_directory(gfx_);
    WriteTextFile(folder_ + "gr.sys", "");
    WriteTextFile(folder_ + "tivolux.ini", "1\r\n0.8\r\n0\r\n");
  }
  // The game goes first, because it runs in the folder that is then deleted.
  void TearDown() override {
    game_.reset();
    RemoveFolder(folder_);
  }

  // The assignment builds the new game before it frees an old one, so a test that starts twice
  // must reset game_ in between.
  void Start() { game_ = std::make_unique<HeadlessGame>(folder_); }
  std::vector<std::string> Messages() const { return game_->Backend.Messages; }
  TPicture& Picture(ImageItem item) { return game_->Images().Items[item].Picture; }

  // All three pictures must match, so a skin that was applied only in part fails here.
  bool ShowsPictures(const SkinPictures& skin) {
    return SamePicture(Picture(ItemBall), skin.Ball) &&
           SamePicture(Picture(ItemPaddle), skin.Paddle) &&
           SamePicture(Picture(ItemFireIce), skin.FireIce);
  }
  bool ShowsBuiltIn() {
    return SamePicture(Picture(ItemBall), builtIn_.Ball) &&
           SamePicture(Picture(ItemPaddle), builtIn_.Paddle) &&
           SamePicture(Picture(ItemFireIce), builtIn_.FireIce);
  }
  // The display and the timer are back in service after an apply.
  bool RunningAgain() {
    auto& items = game_->Images().Items;
    // Checks display copies of the three items a skin replaces, besides the display and the timer.
    return game_->Form->DXDraw1.Initialized && game_->Form->DXTimer1.Enabled &&
           items[ItemBall].HasDisplayCopy && items[ItemPaddle].HasDisplayCopy &&
           items[ItemFireIce].HasDisplayCopy;
  }

  // The embedded pictures, from a start-up without skins.
  static SkinPictures BuiltInPictures() {
    // This game lives only inside the function. The pictures are copied into the result before it
    // is destroyed, so they stay valid and no second game exists when Start() runs.
    HeadlessGame plain;
    auto& items = plain.Images().Items;
    return {items[ItemBall].Picture, items[ItemPaddle].Picture, items[ItemFireIce].Picture};
  }

  std::string folder_, gfx_;
  std::unique_ptr<HeadlessGame> game_;
  // Filled while the fixture is constructed, hence before SetUp and before the test's own game.
  SkinPictures builtIn_ = BuiltInPictures();
};

using Entry = std::tuple<std::string, std::string, std::string>;

// Reads the table from index 1, as entry 0 is the built-in skin. Sorting makes the result
// independent of table order, which has a test of its own; duplicates are kept.
std::vector<Entry> ListedEntries() {
  std::vector<Entry> entries;
  for (int i = 1; i < Game.SkinCount; ++i)
    entries.emplace_back(Game.Skins[i].FileName, Game.Skins[i].Title, Game.Skins[i].Description);
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST_F(SkinsTest, NoGfxFolderGivesOnlyTheBuiltInSkin) {
  // Removes the folder itself rather than leaving it empty: its absence is no error and gives no
  // message.
  std::filesystem::remove(gfx_);
  Start();
  EXPECT_EQ(Game.SkinCount, 1);
  EXPECT_EQ(Game.Skins[0].Title, "Tivolux-Standart");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, ListsPlainVisibleDescriptionFilesByTheirNameBeforeTheFirstDot) {
  WriteTextFile(gfx_ + "night.txt", "Night\r\nDark and calm\r\nthird line\r\n");
  WriteTextFile(gfx_ + "night.old.txt", "unused");  // listed again as "night"
  WriteTextFile(gfx_ + "one.txt", "Only a title");
  WriteTextFile(gfx_ + "Loud.TXT", "LOUD\nshouting\n");
  WriteTextFile(gfx_ + ".hidden.txt", "Hidden\r\nnot listed\r\n");
  WriteTextFile(gfx_ + "readme.md", "no skin");
  std::filesystem::create_directory(gfx_ + "folder.txt");
  Start();
  // Four files pass: the directory, the dot file and the .md file are left out. Both night files
  // lead to the name "night" and thus to the text of night.txt, of which the third line is
  // ignored. A missing second line gives an empty description.
  EXPECT_EQ(ListedEntries(), (std::vector<Entry>{{"Loud", "LOUD", "shouting"},
                                                 {"night", "Night", "Dark and calm"},
                                                 {"night", "Night", "Dark and calm"},
                                                 {"one", "Only a title", ""}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, UnreadableDescriptionIsReportedByItsListedFileAndLeftOut) {
  WriteTextFile(gfx_ + "dawn.v2.txt", "shortened to dawn.txt, which is missing");
  WriteTextFile(gfx_ + "dusk.txt", "Dusk\r\nRed\r\n");
  Start();
  EXPECT_EQ(ListedEntries(), (std::vector<Entry>{{"dusk", "Dusk", "Red"}}));
  EXPECT_EQ(
      Messages(),
      (std::vector<std::string>{"File not found. 1 skin description could not be read: " +
                                SystemDisplayPath(gfx_ + "dawn.v2.txt") + " (read as dawn.txt)"}));
}

// The table's order is the names' order ignoring case, as upper case sorts
// them ('_' after the letters), whatever order the file system returns.
TEST_F(SkinsTest, SkinsAreListedByNameIgnoringCaseAndEachCaseTwinOnce) {
#ifdef _WIN32
  // Names that differ only in case are one file on Windows: no twins there.
  const char* const written[] = {"zebra", "_under", "Apple", "NEON", "b2", "B10"};
#else
  const char* const written[] = {"zebra", "_under", "Apple", "neon", "NEON", "Neon", "b2", "B10"};
#endif
  // Each file's title repeats its own name, so the title read later tells which of the case twins
  // was opened.
  for (const char* name : written) WriteTextFile(gfx_ + name + ".txt", std::string(name) + "\r\n");
  Start();
  std::vector<std::string> names;
  for (int i = 1; i < Game.SkinCount; ++i) names.push_back(Game.Skins[i].FileName);
  // B10 comes before b2 because characters are compared one by one, not numbers by value. The
  // three spellings of neon leave one entry.
  EXPECT_EQ(names, (std::vector<std::string>{"Apple", "B10", "b2", "NEON", "zebra", "_under"}));
  EXPECT_EQ(Game.Skins[4].Title, "NEON");  // the twin first in byte order gives the text
  EXPECT_TRUE(Messages().empty());
}

// One message for the whole listing, one line per cause, each naming the
// first few listed files of its group.
TEST_F(SkinsTest, UnreadableDescriptionsAreGroupedByCauseInOneMessage) {
  for (const char* name : {"c.x", "a.x", "d.x", "b.x"})
    WriteTextFile(gfx_ + name + ".txt", "shortened to a missing file");
  // Read as e.txt, a folder: refused, also for root.
  WriteTextFile(gfx_ + "e.x.txt", "shortened to a folder");
  std::filesystem::create_directory(gfx_ + "e.txt");
  WriteTextFile(gfx_ + "good.txt", "Good\r\n");
  Start();
  EXPECT_EQ(ListedEntries(), (std::vector<Entry>{{"good", "Good", ""}}));
  const auto listed = [&](const char* name) {
    return SystemDisplayPath(gfx_ + name + ".x.txt") + " (read as " + name + ".txt)";
  };
  EXPECT_EQ(
      Messages(),
      (std::vector<std::string>{
          "File not found. 4 skin descriptions could not be read: " + listed("a") + ", " +
          listed("b") + ", " + listed("c") +
          ", ...\nFile access denied. 1 skin description could not be read: " + listed("e")}));
}

// Ärger and ärger are one name to the original file system, as Night and
// night are: listed once, in UTF-8 or in Windows-1252 bytes alike.
TEST_F(SkinsTest, NamesDifferingOnlyInTheCaseOfWindows1252LettersAreListedOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows holds no case twins";
#else
  for (const char* name : {"\xC3\x84rger", "\xC3\xA4rger", "\xC4RGER", "\xE4rger", "zebra"})
    WriteTextFile(gfx_ + name + ".txt", std::string(name) + "\r\n");
  Start();
  std::vector<std::string> names;
  for (int i = 1; i < Game.SkinCount; ++i) names.push_back(Game.Skins[i].FileName);
  // The first in byte order gives the entry; Ä sorts after the letters.
  EXPECT_EQ(names, (std::vector<std::string>{"zebra", "\xC3\x84rger"}));
  EXPECT_TRUE(Messages().empty());
#endif
}

// The listing takes each entry's kind from the folder reading; a link counts
// by what it finally leads to.
TEST_F(SkinsTest, LinksAreListedByWhatTheyLeadTo) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links are POSIX's here";
#else
  WriteTextFile(gfx_ + "real.txt", "Real\r\nfile\r\n");
  std::filesystem::create_symlink("real.txt", gfx_ + "linked.txt");
  std::filesystem::create_symlink("nowhere.txt", gfx_ + "dangling.txt");
  std::filesystem::create_symlink("loop.txt", gfx_ + "loop.txt");
  std::filesystem::create_directory(gfx_ + "folder");
  std::filesystem::create_symlink("folder", gfx_ + "tofolder.txt");
  Start();
  EXPECT_EQ(ListedEntries(),
            (std::vector<Entry>{{"linked", "Real", "file"}, {"real", "Real", "file"}}));
  EXPECT_TRUE(Messages().empty());
#endif
}

// A description holds no more than the letters can ever show: the title and
// the description each up to the letter table's size, and nothing after a
// title that long is read. Sparse files of 100 MB cost nothing.
TEST_F(SkinsTest, TitlesAndDescriptionsAreReadOnlyAsFarAsLettersCanShowThem) {
  const std::string shown(LetterCount, 'x');
  WriteTextFile(gfx_ + "a.txt", shown + "\r\n" + shown + "\r\nthird\r\n");
  WriteTextFile(gfx_ + "b.txt", shown + "yyyy\r\ndescription\r\n");
  WriteTextFile(gfx_ + "c.txt", "Title\r\n" + shown + "zzz\r\n");
  WriteTextFile(gfx_ + "d.txt", "");
  std::filesystem::resize_file(gfx_ + "d.txt", uintmax_t{100} << 20);
  Start();
  EXPECT_EQ(ListedEntries(), (std::vector<Entry>{{"a", shown, shown},
                                                 {"b", shown, ""},
                                                 {"c", "Title", shown},
                                                 {"d", std::string(LetterCount, '\0'), ""}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, MoreThanAThousandDescriptionsFillTheTableWithTheFirstByName) {
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    // Zero padding makes name order equal number order, so the expected cut-off is easy to state.
    std::snprintf(name, sizeof name, "s%04d", i);
    WriteTextFile(gfx_ + name + ".txt", std::string(name) + "\r\n");
  }
  Start();
  // Entry 0 stays built-in, which leaves 1000 places: s0000 lands at index 1 and s0999 at index
  // 1000, the last one.
  EXPECT_EQ(Game.SkinCount, SkinTableSize);
  EXPECT_EQ(Game.Skins[1].FileName, "s0000");
  EXPECT_EQ(Game.Skins[SkinTableSize - 1].FileName, "s0999");
  EXPECT_EQ(Game.Skins[SkinTableSize - 1].Title, "s0999");
  EXPECT_EQ(Game.Skins[0].Title, "Tivolux-Standart");
}

TEST_F(SkinsTest, ApplyingShowsTheSkinAndSkinZeroRestoresTheBuiltInPictures) {
  SkinPictures night = WriteSkin(gfx_, "night", "Night", "Dark", 1);
  Start();
  ASSERT_EQ(Game.SkinCount, 2);
  // ApplySkin takes its choice from Game.SkinIndex, so the index has to be set before the call.
  Game.SkinIndex = 1;
  ApplySkin();
  EXPECT_TRUE(ShowsPictures(night));
  EXPECT_TRUE(RunningAgain());
  Game.SkinIndex = 0;
  ApplySkin();
  EXPECT_TRUE(ShowsBuiltIn());
  EXPECT_TRUE(RunningAgain());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, SkinFileNamesMatchWithoutRegardToCase) {
  SkinPictures night = FixtureSkinPictures(4);
  WriteTextFile(gfx_ + "Night.txt", "Night\r\nDark\r\n");
  // Written one by one instead of with WriteSkin, which would give all files the same spelling of
  // the name.
  WriteBmp(gfx_ + "NIGHTB.BMP", night.Ball);
  WriteBmp(gfx_ + "nightP.bmp", night.Paddle);
  WriteBmp(gfx_ + "Nightf.Bmp", night.FireIce);
  Start();
  Game.SkinIndex = 1;
  ApplySkin();
  EXPECT_TRUE(ShowsPictures(night));
  EXPECT_TRUE(Messages().empty());
}

// The listing keeps the bitmaps' names, but a file renamed or changed while
// the game runs is still found and read afresh when the skin is applied.
TEST_F(SkinsTest, BitmapsRenamedOrChangedSinceStartUpAreFoundWhenApplied) {
  WriteSkin(gfx_, "night", "Night", "Dark", 4);
  Start();
  const SkinPictures changed = FixtureSkinPictures(40);
  std::filesystem::remove(gfx_ + "nightb.bmp");
  WriteBmp(gfx_ + "NIGHTB.BMP", changed.Ball);
  WriteBmp(gfx_ + "nightp.bmp", changed.Paddle);
  WriteBmp(gfx_ + "nightf.bmp", changed.FireIce);
  Game.SkinIndex = 1;
  ApplySkin();
  EXPECT_TRUE(ShowsPictures(changed));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, StartsWithTheSavedSkinAndCanStillGoBackToTheBuiltInOne) {
  SkinPictures night = WriteSkin(gfx_, "night", "Night", "Dark", 2);
  // The third line selects skin 1. It is accepted here because the folder holds one skin; without
  // a listed skin the same index would be read as 0.
  WriteTextFile(folder_ + "tivolux.ini", "1\r\n 8.00000000000000E-0001\r\n1\r\n");
  Start();
  EXPECT_EQ(Game.SkinIndex, 1);
  EXPECT_TRUE(ShowsPictures(night));
  EXPECT_TRUE(game_->Images().Items[ItemBall].HasDisplayCopy);
  // ItemStdBall still holds the built-in ball while ItemBall shows the skin, which makes the way
  // back possible.
  EXPECT_TRUE(SamePicture(Picture(ItemStdBall), builtIn_.Ball));
  SkinButtonClick();  // 1 -> 0 with two entries
  EXPECT_EQ(Game.SkinIndex, 0);
  EXPECT_TRUE(ShowsBuiltIn());
}

TEST_F(SkinsTest, QuitSavesTheSkinAndTheNextRunStartsWithIt) {
  WriteSkin(gfx_, "night", "Night", "Dark", 3);
  SkinPictures day = WriteSkin(gfx_, "day", "Day", "Bright", 5);
  Start();
  // Clicks until "day" is current. By name it is entry 1 and "night" entry 2, so one click from
  // skin 0 is enough; the bound on i ends the loop if the name never appears.
  for (int i = 1; i < Game.SkinCount && Game.Skins[Game.SkinIndex].FileName != "day"; ++i)
    SkinButtonClick();
  // Kept in a local because the next start overwrites the global Game.
  const int32_t chosen = Game.SkinIndex;
  Game.ComputerSkill = 1.0 / 3.0;
  WriteSettings();
  // Ends the first run completely, so that the second one can get its values only from the file.
  game_.reset();
  Start();
  EXPECT_EQ(Game.SkinIndex, chosen);
  // The file holds 3.33333333333333E-0001, about 3.3e-16 below the value set, so equality would
  // fail.
  EXPECT_NEAR(Game.ComputerSkill, 1.0 / 3.0, 1e-15);
  EXPECT_TRUE(ShowsPictures(day));
}

// The saved skin is kept by its file name as well as its place: skins added
// before it since the last run do not turn it into another.
TEST_F(SkinsTest, TheSavedSkinNameWinsOverItsPlaceWhenItIsListed) {
  WriteSkin(gfx_, "neon", "Neon", "", 3);
  SkinPictures retro = WriteSkin(gfx_, "retro", "Retro", "", 5);
  Start();
  SkinButtonClick();
  SkinButtonClick();
  ASSERT_EQ(Game.Skins[Game.SkinIndex].FileName, "retro");
  WriteSettings();
  EXPECT_EQ(ReadWholeFile(folder_ + "tivolux.ini"),
            "1\r\n 8.00000000000000E-0001\r\n2\r\nretro\r\n");
  game_.reset();
  WriteSkin(gfx_, "mine", "Mine", "", 7);  // before retro: retro is now entry 3
  Start();
  EXPECT_EQ(Game.SkinIndex, 3);
  EXPECT_TRUE(ShowsPictures(retro));

  // A name that is not listed, an empty or missing line: the index holds.
  const struct {
    const char* file;
    int32_t index;
  } cases[] = {{"1\r\n0.8\r\n1\r\ngone\r\n", 1},
               {"1\r\n0.8\r\n2\r\n\r\n", 2},
               {"1\r\n0.8\r\n3\r\n", 3},
               {"1\r\n0.8\r\n0\r\nRETRO\r\n", 3},
               {"1\r\n0.8\r\n9\r\nneon\r\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    game_.reset();
    WriteTextFile(folder_ + "tivolux.ini", c.file);
    Start();
    EXPECT_EQ(Game.SkinIndex, c.index);
  }
  // The built-in skin writes the three lines alone.
  Game.SkinIndex = 0;
  WriteSettings();
  EXPECT_EQ(ReadWholeFile(folder_ + "tivolux.ini"), "1\r\n 8.00000000000000E-0001\r\n0\r\n");
}

// One way to damage a bitmap and the message it must cause. In Message, <gfx> stands for the
// temporary folder, whose path is known only at run time.
struct BrokenSkinCase {
  const char* Name;
  const char* File;      // the bitmap to break
  const char* Contents;  // nullptr: remove it
  std::string Message;   // relative to the skin folder
};

TEST_F(SkinsTest, FailingBitmapIsReportedAndTheBuiltInPicturesComeBack) {
  // The truncated ball keeps the BM signature but ends after four bytes, so a correct start alone
  // must not be accepted.
  const BrokenSkinCase cases[] = {
      {"broken paddle", "nightp.bmp", "not a bitmap", "Bitmap image is not valid"},
      {"truncated ball", "nightb.bmp", "BM\x36\x10", "Bitmap image is not valid"},
      {"missing sparks", "nightf.bmp", nullptr, "Cannot open file <gfx>nightf.bmp"},
  };
  for (const BrokenSkinCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Writes all files again, which repairs the damage of the previous case and leaves one broken
    // bitmap at a time.
    WriteSkin(gfx_, "night", "Night", "Dark", 6);
    if (c.Contents)
      WriteTextFile(gfx_ + c.File, c.Contents);
    else
      std::filesystem::remove(gfx_ + c.File);
    std::string expected = c.Message;
    // Replaces the five characters of "<gfx>" with the real path; the other messages contain no
    // path and stay as they are.
    if (size_t at = expected.find("<gfx>"); at != std::string::npos) expected.replace(at, 5, gfx_);
    Start();
    Game.SkinIndex = 1;
    ApplySkin();
    // Exactly one message: the description file is intact, so listing reports nothing and the
    // failure shows up only when the skin is applied.
    EXPECT_EQ(Messages(), (std::vector<std::string>{expected}));
    EXPECT_EQ(Game.SkinIndex, 1);
    // Covers the two pictures with good bitmaps as well: one failure brings back all three.
    EXPECT_TRUE(ShowsBuiltIn());
    EXPECT_TRUE(RunningAgain());
    // Ends this game before the next pass rewrites the files and starts another.
    game_.reset();
  }
}

TEST_F(SkinsTest, FailingSavedSkinAtStartUpIsReportedAndTheGameStartsBuiltIn) {
  WriteSkin(gfx_, "night", "Night", "Dark", 7);
  // Only the bitmap is damaged, so the skin is still listed and the saved index 1 stays valid.
  WriteTextFile(gfx_ + "nightb.bmp", "garbage");
  WriteTextFile(folder_ + "tivolux.ini", "1\r\n0.8\r\n1\r\n");
  Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Bitmap image is not valid"}));
  EXPECT_EQ(Game.SkinIndex, 1);  // the next click moves on from it
  EXPECT_TRUE(ShowsBuiltIn());
  EXPECT_TRUE(game_->Form->DXTimer1.Enabled);
}

// A broken skin between two good ones: each click moves one entry on, so
// every working skin is reached; the broken one shows the built-in pictures
// and is reported once each time it is chosen.
TEST_F(SkinsTest, BrokenSkinDoesNotHideTheSkinsAfterIt) {
  SkinPictures a = WriteSkin(gfx_, "a", "A", "first", 10);
  WriteSkin(gfx_, "b", "B", "broken", 11);
  // Breaks the paddle bitmap of skin "b"; its description stays readable, so the skin keeps its
  // place at index 2.
  WriteTextFile(gfx_ + "bp.bmp", "not a bitmap");
  SkinPictures c = WriteSkin(gfx_, "c", "C", "third", 12);
  Start();
  ASSERT_EQ(Game.SkinCount, 4);
  // Two rounds of 1, 2, 3, 0 show that the failure leaves nothing behind that would disturb a
  // second pass.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    SkinButtonClick();
    EXPECT_EQ(Game.SkinIndex, 1);
    EXPECT_TRUE(ShowsPictures(a));
    SkinButtonClick();
    EXPECT_EQ(Game.SkinIndex, 2);
    EXPECT_TRUE(ShowsBuiltIn());
    // One message per visit: one after the first round's failure, two after the second's, with
    // none from the good skins.
    EXPECT_EQ(Messages().size(), static_cast<size_t>(round));
    SkinButtonClick();
    EXPECT_EQ(Game.SkinIndex, 3);
    EXPECT_TRUE(ShowsPictures(c));
    SkinButtonClick();
    EXPECT_EQ(Game.SkinIndex, 0);
    EXPECT_TRUE(RunningAgain());
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>(2, "Bitmap image is not valid")));
}

// The letters with the announcement's hold, in reading order, as glyphs.
std::vector<int32_t> AnnouncedGlyphs(int32_t& firstX, int32_t& firstY) {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> cells;
  // Other letters may be active too; the hold time of exactly 300.0 picks out those of the
  // announcement.
  for (const LetterRecord& letter : Game.Letters)
    if (letter.Active != 0 && letter.HoldTime == 300.0)
      cells.emplace_back(letter.TargetY, letter.TargetX, letter.Glyph);
  std::sort(cells.begin(), cells.end());
  std::vector<int32_t> glyphs;
  for (const auto& cell : cells) glyphs.push_back(std::get<2>(cell));
  // Position of the first letter in reading order, or -1 when nothing is announced, which no
  // expected position matches.
  firstX = cells.empty() ? -1 : std::get<1>(cells.front());
  firstY = cells.empty() ? -1 : std::get<0>(cells.front());
  return glyphs;
}

// Turns the expected text into glyph numbers through GlyphIndex, one per character, for comparison
// with AnnouncedGlyphs.
std::vector<int32_t> GlyphsOf(const std::string& text) {
  std::vector<int32_t> glyphs;
  for (char c : text) glyphs.push_back(GlyphIndex(c));
  return glyphs;
}

TEST_F(SkinsTest, SkinButtonStepsWrapsAppliesAndAnnounces) {
  SkinPictures a = WriteSkin(gfx_, "aa", "A", "first", 8);
  SkinPictures b = WriteSkin(gfx_, "bb", "B", "second", 9);
  Start();
  ASSERT_EQ(Game.SkinCount, 3);
  // Three entries: the step after 2 wraps to the built-in skin, and the fourth click shows that
  // the cycle goes on.
  const int32_t expected[] = {1, 2, 0, 1};
  for (int32_t index : expected) {
    SkinButtonClick();
    ASSERT_EQ(Game.SkinIndex, index);
    const SkinEntry& skin = Game.Skins[index];
    SCOPED_TRACE(skin.Title);
    if (index == 0)
      EXPECT_TRUE(ShowsBuiltIn());
    else
      EXPECT_TRUE(ShowsPictures(skin.FileName == "aa" ? a : b));
    int32_t x = 0, y = 0;
    // The whole list must match, so letters left from the previous announcement with the same hold
    // would fail the check as well.
    EXPECT_EQ(AnnouncedGlyphs(x, y), GlyphsOf(skin.Title + ":" + skin.Description));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 210);
    EXPECT_TRUE(RunningAgain());
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, SkinButtonWithOnlyTheBuiltInSkinOrABadIndexGoesToZero) {
  Start();
  // With one entry, a step from 0 wraps back to 0. The other starts lie outside the table;
  // INT32_MAX is also the value where adding one would overflow.
  const int32_t starts[] = {0, -3, 5, INT32_MAX};
  for (int32_t start : starts) {
    SCOPED_TRACE(start);
    // Set again on each pass, since every click leaves the index at 0.
    Game.SkinIndex = start;
    SkinButtonClick();
    EXPECT_EQ(Game.SkinIndex, 0);
    EXPECT_TRUE(ShowsBuiltIn());
    int32_t x = 0, y = 0;
    // The announcement appears even though the skin did not change, with the built-in title and
    // description.
    EXPECT_EQ(AnnouncedGlyphs(x, y),
              GlyphsOf(Game.Skins[0].Title + ":" + Game.Skins[0].Description));
  }
}

}  // namespace
