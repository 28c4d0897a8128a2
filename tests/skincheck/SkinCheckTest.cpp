// The skin checker finds what would go wrong with a skin folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"
#include "tools/skincheck/SkinCheck.h"

namespace {

// Writes small skin folders to disk, runs CheckSkinFolder on them and looks at the skin count and
// the findings it returns. WriteSkin lays down a complete skin, and a test then damages it or adds
// files before running the check. Findings turns the result into one text, used both for searching
// and as the failure message. Each test gets a temporary folder of its own, removed afterwards.
class SkinCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(folder_); }

  // The folder's name ends in a slash, so base "neon" gives neon.txt, neonb.bmp, neonp.bmp and
  // neonf.bmp directly inside it.
  void WriteSkin(const std::string& base, const std::string& description) {
    WriteTextFile(folder_ + base + ".txt", description);
    WriteTextFile(folder_ + base + "b.bmp", MakeBmp24(13, 13, 0x808080));
    WriteTextFile(folder_ + base + "p.bmp", MakeBmp24(30, 10, 0x808080));
    WriteTextFile(folder_ + base + "f.bmp", MakeBmp24(90, 90, 0xFF8000));
  }

  // Every finding's text, one per line, to search and to show on failure.
  std::string Findings(const SkinCheckResult& result) {
    std::string all;
    for (const SkinFinding& finding : result.Findings)
      all += (finding.IsProblem ? "problem: " : "note: ") + finding.Text + "\n";
    return all;
  }

  std::string folder_;
};

TEST_F(SkinCheckTest, AGoodSkinHasNoProblems) {
  WriteSkin("neon", "Neon nights\r\nGlowing tubes:bright sparks\r\n");
  const SkinCheckResult result = CheckSkinFolder(folder_);
  EXPECT_EQ(result.SkinsFound, 1);
  EXPECT_EQ(result.Problems(), 0) << Findings(result);
}

TEST_F(SkinCheckTest, MissingAndWronglySizedPicturesAreProblems) {
  WriteSkin("retro", "Retro\r\nOld school\r\n");
  std::remove((folder_ + "retrop.bmp").c_str());
  // Written after WriteSkin so that it replaces the 13 x 13 ball; with the removed paddle picture
  // that makes the two problems expected below.
  WriteTextFile(folder_ + "retrob.bmp", MakeBmp24(16, 16, 0x808080));
  const SkinCheckResult result = CheckSkinFolder(folder_);
  const std::string text = Findings(result);
  EXPECT_EQ(result.Problems(), 2) << text;
  EXPECT_NE(text.find("retrop.bmp (paddle pieces): Cannot open file"), std::string::npos) << text;
  EXPECT_NE(text.find("retrob.bmp (ball) is 16 x 16 pixels; the game expects 13 x 13"),
            std::string::npos)
      << text;
}

// The files are found as the game finds them, without regard to case.
TEST_F(SkinCheckTest, FilesAreFoundWhateverTheCaseOfTheirNames) {
  WriteTextFile(folder_ + "Night.TXT", "Night\r\nDark\r\n");
  WriteTextFile(folder_ + "NIGHTB.BMP", MakeBmp24(13, 13, 0x808080));
  WriteTextFile(folder_ + "nightP.bmp", MakeBmp24(30, 10, 0x808080));
  WriteTextFile(folder_ + "Nightf.Bmp", MakeBmp24(90, 90, 0x808080));
  const SkinCheckResult result = CheckSkinFolder(folder_);
  EXPECT_TRUE(result.FolderRead);
  EXPECT_EQ(result.SkinsFound, 1);
  EXPECT_EQ(result.Problems(), 0) << Findings(result);
  EXPECT_FALSE(CheckSkinFolder(folder_ + "missing").FolderRead);
}

TEST_F(SkinCheckTest, ANameWithSeveralDotsIsCutAtTheFirst) {
  WriteSkin("night", "Night\r\nDark\r\n");
  // Counts as a second skin beside night.txt, although its name comes down to "night" too when cut
  // at the first dot.
  WriteTextFile(folder_ + "night.old.txt", "Old night\r\n");
  const SkinCheckResult result = CheckSkinFolder(folder_);
  EXPECT_EQ(result.SkinsFound, 2);
  EXPECT_NE(Findings(result).find("the game cuts the name to \"night\""), std::string::npos)
      << Findings(result);
}

TEST_F(SkinCheckTest, CharactersTheFontLacksAreNotedAndHiddenFilesSkipped) {
  // The escape ends at the r, which is no hexadecimal digit, so the second line starts with the
  // single byte 0xC4.
  WriteSkin("fancy", "Fancy!\r\n\xC4rger\r\n");
  WriteTextFile(folder_ + ".hidden.txt", "x\r\n");
  const SkinCheckResult result = CheckSkinFolder(folder_);
  const std::string text = Findings(result);
  EXPECT_EQ(result.SkinsFound, 1);
  EXPECT_EQ(result.Problems(), 0) << text;
  EXPECT_NE(text.find("title (line 1) has \"!\""), std::string::npos) << text;
  EXPECT_NE(text.find("description (line 2) has byte 0xC4"), std::string::npos) << text;
  EXPECT_NE(text.find(".hidden.txt is not listed"), std::string::npos) << text;
}

}  // namespace
