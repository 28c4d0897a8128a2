// The settings file: its exact bytes, reading back what was written, the
// accepted line forms, the case of its name and what happens when it fails.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "resources/Resources.h"
#include "tests/resources/SkinFiles.h"
#include "tests/resources/SmallMount.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Runs the settings reader and writer on real files and checks the bytes on disk and the fields of
// the global Game. The fixture's tests start from a running game whose earlier messages are
// cleared, so a message seen later comes from the test's own calls. The two SettingsFailure tests
// build their own HeadlessGame, because they examine start-up itself or need a read-only folder.
class SettingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    G().Backend.Messages.clear();
  }
  // This is the spelling a newly made file gets; WriteIni() uses lower case, and the reader has to
  // find that as well.
  std::string Ini() const { return game_->Folder + "Tivolux.ini"; }
  void WriteIni(const std::string& bytes) { WriteTextFile(game_->Folder + "tivolux.ini", bytes); }
};

TEST_F(SettingsTest, WritesThreeCrLfLinesAndStopsTheTimer) {
  G().Form->DXTimer1.Enabled = true;
  WriteSettings();
  EXPECT_FALSE(G().Form->DXTimer1.Enabled);
  // The skill has a leading blank, one digit, 14 decimals and a signed four-digit exponent: 0.8 is
  // 8 times ten to the -1, hence E-0001.
  EXPECT_EQ(ReadWholeFile(Ini()), "1\r\n 8.00000000000000E-0001\r\n0\r\n");

  Game.Language = -12;
  Game.ComputerSkill = 1.5225;
  Game.SkinIndex = 0;
  WriteSettings();
  EXPECT_EQ(ReadWholeFile(Ini()), "-12\r\n 1.52250000000000E+0000\r\n0\r\n");
}

TEST_F(SettingsTest, ReadsBackWhatWasWritten) {
  const int32_t languages[] = {0, 1, 2, -1, INT32_MAX, INT32_MIN};
  const double skills[] = {0.8, 0.0275, 1.5225, 1.0 / 3.0, 0.0, -7.25e-5, 1e300};
  for (int32_t language : languages)
    for (double skill : skills) {
      Game.Language = language;
      Game.ComputerSkill = skill;
      Game.SkinIndex = 0;
      WriteSettings();
      // Values the file does not hold, so a read that left a field alone would show.
      Game.Language = 77;
      Game.ComputerSkill = 77.0;
      Game.SkinIndex = 77;
      ReadSettings();
      EXPECT_EQ(Game.Language, language);
      // Fifteen digits cannot hold 1/3 exactly, so the tolerance grows with the value. For 0.0 it
      // is 0, and the match must be exact.
      EXPECT_NEAR(Game.ComputerSkill, skill, std::abs(skill) * 1e-14);
      EXPECT_EQ(Game.SkinIndex, 0);
    }
}

struct ReadCase {
  const char* Name;
  const char* Bytes;
  int32_t Language;
  double Skill;
};

TEST_F(SettingsTest, AcceptsTheLineForms) {
  // A line that is not there counts as zero instead of keeping the field: the two-line case leaves
  // a skill of 0.75, and the next file, "2", must bring it to 0.0.
  const ReadCase cases[] = {
      {"no exponent", "1\r\n1.2\r\n0\r\n", 1, 1.2},
      {"leading spaces", "  0\r\n  0.5\r\n0\r\n", 0, 0.5},
      {"empty file", "", 0, 0.0},
      {"line feeds only", "1\n0.25\n0\n", 1, 0.25},
      {"two lines", "1\r\n0.75\r\n", 1, 0.75},
      {"one line without end", "2", 2, 0.0},
      {"trailing characters", "1 x\r\n0.5;\r\n0 \r\n", 1, 0.5},
      {"more lines", "1\r\n0.5\r\n0\r\n7\r\n", 1, 0.5},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Game.SkinIndex = 5;
    WriteIni(c.Bytes);
    ReadSettings();
    EXPECT_EQ(Game.Language, c.Language);
    EXPECT_EQ(Game.ComputerSkill, c.Skill);
    EXPECT_EQ(Game.SkinIndex, 0);
  }
  EXPECT_TRUE(G().Backend.Messages.empty());
}

TEST_F(SettingsTest, SkinIndexOutsideTheTableIsTreatedAsZero) {
  // The full table ends at index 1000, so 1001 is the first place past it; the last two are the
  // limits of int32_t.
  const char* lines[] = {"1", "-1", "1001", "2147483647", "-2147483648"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    WriteIni(std::string("1\r\n0.8\r\n") + line + "\r\n");
    ReadSettings();
    EXPECT_EQ(Game.SkinIndex, 0);
  }
  EXPECT_TRUE(G().Backend.Messages.empty());
  EXPECT_TRUE(
      SamePicture(G().Images().Items[ItemBall].Picture, G().Images().Items[ItemStdBall].Picture));
}

// A settings file that claims gigabytes (here a sparse one) is read only as
// far as a number can reach: start-up takes no memory for it.
TEST_F(SettingsTest, AHugeLineEndsTheReadingWithoutTakingMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "no sparse files and no peak size to read here";
#else
  WriteIni("1\r\n 5.00000000000000E-0001\r\n");
  // Growing the file adds zero bytes, so the third line is nearly 2 GiB without a line end. The
  // shift needs uintmax_t because 2 << 30 does not fit an int.
  std::filesystem::resize_file(game_->Folder + "tivolux.ini", uintmax_t{2} << 30);
  ReadSettings();
  EXPECT_EQ(Game.Language, 1);
  EXPECT_EQ(Game.ComputerSkill, 0.5);
  EXPECT_EQ(Game.SkinIndex, 0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // This is the peak of the whole process, earlier tests included; 512 MiB leaves room for them
  // yet is a quarter of the file.
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "peak resident kB";
#endif
}

TEST_F(SettingsTest, EitherCaseOfTheNameReachesOneFile) {
  WriteTextFile(G().Folder + "TIVOLUX.INI", "0\r\n0.5\r\n0\r\n");
  ReadSettings();
  EXPECT_EQ(Game.Language, 0);
  EXPECT_EQ(Game.ComputerSkill, 0.5);
  Game.Language = 1;
  WriteSettings();
  EXPECT_EQ(ReadWholeFile(G().Folder + "TIVOLUX.INI"), "1\r\n 5.00000000000000E-0001\r\n0\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(G().Folder))
    names.push_back(entry.path().filename().string());
  // A single name shows that the write kept the existing spelling and left no second or temporary
  // file.
  EXPECT_EQ(names, std::vector<std::string>{"TIVOLUX.INI"});
}

TEST_F(SettingsTest, UsesTheExecutablesFolderFromAnyWorkingFolder) {
  const std::string elsewhere = MakeTempFolder();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  Game.Language = 0;
  WriteSettings();
  Game.Language = 1;
  ReadSettings();
  // Restored before the temporary folder is removed, so no later test runs in a folder that is
  // gone.
  std::filesystem::current_path(previous);
  EXPECT_EQ(Game.Language, 0);
  EXPECT_TRUE(std::filesystem::exists(Ini()));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  RemoveFolder(elsewhere);
}

TEST(SettingsFailure, MissingFileAtStartUpIsReportedAndTheInitialValuesStand) {
  const std::string folder = MakeTempFolder();
  WriteTextFile(folder + "gr.sys", "");
  {
    HeadlessGame game(folder);
    EXPECT_EQ(game.Backend.Messages,
              (std::vector<std::string>{SystemDisplayPath(folder + "tivolux.ini") +
                                        ": File not found."}));
    EXPECT_EQ(Game.Language, 1);
    EXPECT_EQ(Game.ComputerSkill, 0.8);
    EXPECT_EQ(Game.SkinIndex, 0);
    EXPECT_TRUE(game.Form->DXTimer1.Enabled);
  }
  RemoveFolder(folder);
}

TEST(SettingsFailure, FailedWriteRaisesAndKeepsThePreviousFile) {
  SmallMount mount(64);
  SKIP_UNLESS_MOUNTED(mount);
  const std::string previous = "0\r\n 1.00000000000000E+0000\r\n0\r\n";
  WriteTextFile(mount.Folder() + "tivolux.ini", previous);
  if (!mount.MakeReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only";
  // Declared after the mount, so the game is destroyed before the mount is.
  HeadlessGame game(mount.Folder());
  EXPECT_EQ(Game.Language, 0);
  Game.Language = 1;
  EXPECT_THROW(WriteSettings(), EInOutError);
  EXPECT_FALSE(game.Form->DXTimer1.Enabled);
  EXPECT_EQ(ReadWholeFile(mount.Folder() + "tivolux.ini"), previous);
}

}  // namespace
