// Files beside the executable: text lines, case-insensitive names and the
// atomic replacement that keeps the old file when a write fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/resources/SmallMount.h"
#include "tests/support/HeadlessGame.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(folder_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

std::vector<std::string> ReadLines(const std::string& path, int count) {
  TTextReader reader(path);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(reader.ReadLine());
  return lines;
}

TEST_F(FilesTest, LinesEndAtLineFeedOrCarriageReturnLineFeed) {
  WriteTextFile(folder_ + "a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
  EXPECT_EQ(ReadLines(folder_ + "a.txt", 7),
            (std::vector<std::string>{"one", "two", "three", "", "last", "", ""}));
  // A lone carriage return inside a line is part of the line.
  WriteTextFile(folder_ + "b.txt", "a\rb\r\n");
  EXPECT_EQ(ReadLines(folder_ + "b.txt", 1), (std::vector<std::string>{"a\rb"}));
  // So is one that ends the file: only a line feed ends a line.
  WriteTextFile(folder_ + "c.txt", "title\r\ndescription\r");
  EXPECT_EQ(ReadLines(folder_ + "c.txt", 2), (std::vector<std::string>{"title", "description\r"}));
}

TEST_F(FilesTest, LinesHaveNoLengthLimit) {
  // Long lines cross the reader's buffer, the CR LF split across a refill.
  const std::string longLine(65535, 'x');
  const std::string huge(300000, 'y');
  WriteTextFile(folder_ + "a.txt", longLine + "\r\n" + huge + "\r\nend");
  EXPECT_EQ(ReadLines(folder_ + "a.txt", 3), (std::vector<std::string>{longLine, huge, "end"}));
}

TEST_F(FilesTest, OpeningWhatIsNoFileRaises) {
  try {
    TTextReader reader(folder_ + "missing.ini");
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, 2);
    EXPECT_STREQ(error.what(), "File not found.");
  }
  std::filesystem::create_directory(folder_ + "dir.txt");
  EXPECT_THROW(TTextReader(folder_ + "dir.txt"), EInOutError);
  EXPECT_THROW(ReadWholeFile(folder_ + "dir.txt"), EInOutError);
}

TEST_F(FilesTest, NamesMatchWithoutRegardToCase) {
  std::filesystem::create_directory(folder_ + "Gfx");
  WriteTextFile(folder_ + "Gfx/NightB.BMP", "x");
#ifdef _WIN32
  // A folder on the way that exists as written is taken so: Windows finds it.
  const std::string gfx = folder_ + "gfx/";
#else
  const std::string gfx = folder_ + "Gfx/";
#endif
  EXPECT_EQ(ResolvePathCase(folder_ + "gfx/nightb.bmp"), gfx + "NightB.BMP");
  EXPECT_EQ(ReadWholeFile(folder_ + "GFX/nightB.bmp"), "x");
  // A name that matches nothing stays as given.
  EXPECT_EQ(ResolvePathCase(folder_ + "gfx/New.txt"), gfx + "New.txt");
  EXPECT_EQ(ResolvePathCase(folder_ + "none/x"), folder_ + "none/x");
}

TEST_F(FilesTest, BothSpellingsReachTheSameFileWhenSeveralExist) {
  WriteTextFile(folder_ + "tivolux.ini", "lower");
  WriteTextFile(folder_ + "Tivolux.ini", "upper");
  EXPECT_EQ(ResolvePathCase(folder_ + "tivolux.ini"), ResolvePathCase(folder_ + "Tivolux.ini"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWhateverItsCase) {
  WriteTextFile(folder_ + "tivolux.ini", "old contents that are longer");
  WriteFileAtomically(folder_ + "Tivolux.ini", "new\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"tivolux.ini"}));
  EXPECT_EQ(ReadWholeFile(folder_ + "tivolux.ini"), "new\r\n");
  WriteFileAtomically(folder_ + "fresh.ini", "");
  EXPECT_EQ(ReadWholeFile(folder_ + "fresh.ini"), "");
}

TEST_F(FilesTest, AtomicWriteKeepsTheOldPermissionsAndGivesANewFileTheUsualOnes) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permissions; Windows keeps attributes (WindowsFilesTest)";
#else
  const std::string kept = folder_ + "tivolux.ini";
  WriteTextFile(kept, "old");
  chmod(kept.c_str(), 0600);
  WriteFileAtomically(kept, "new");
  struct stat info;
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  const mode_t mask = umask(022);
  WriteFileAtomically(folder_ + "fresh.ini", "x");
  umask(mask);
  ASSERT_EQ(stat((folder_ + "fresh.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
#endif
}

TEST(AtomicWrite, FullDiskLeavesThePreviousFile) {
  SmallMount mount(16);
  SKIP_UNLESS_MOUNTED(mount);
  const std::string path = mount.Folder() + "Tivolux.ini";
  WriteTextFile(path, "1\r\n 8.00000000000000E-0001\r\n0\r\n");
  mount.FillUp();
  try {
    WriteFileAtomically(path, std::string(64 * 1024, 'z'));
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, 101);
    EXPECT_STREQ(error.what(), "Disk full.");
  }
  EXPECT_EQ(ReadWholeFile(path), "1\r\n 8.00000000000000E-0001\r\n0\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mount.Folder()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Tivolux.ini", "filler"}));
}

TEST(AtomicWrite, ReadOnlyFolderLeavesThePreviousFile) {
  SmallMount mount(64);
  SKIP_UNLESS_MOUNTED(mount);
  const std::string path = mount.Folder() + "Tivolux.ini";
  WriteTextFile(path, "previous");
  if (!mount.MakeReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only";
  try {
    WriteFileAtomically(path, "next");
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, 5);
    EXPECT_STREQ(error.what(), "File access denied.");
  }
  EXPECT_EQ(ReadWholeFile(path), "previous");
}

}  // namespace
