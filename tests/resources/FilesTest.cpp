// Files beside the executable: text lines, case-insensitive names and the
// atomic replacement that keeps the old file when a write fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "tests/resources/SmallMount.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Runs the file helpers against real files and checks what is left on disk. The FilesTest cases
// work in a temporary folder that SetUp makes and TearDown removes; folder_ ends in a separator,
// so names are simply appended. The two AtomicWrite cases need a disk that can be filled up or
// made read-only, so they use a small mount of their own and are skipped where it cannot be had.
// The atomic write cases mostly compare whole folder listings, which also exposes a temporary file
// left behind.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(folder_); }

  // Sorted because a directory iterator gives its entries in no set order. Folders and links are
  // listed too, so an exact comparison catches any stray entry.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

// Reads a fixed number of lines without asking for the end of the file. Reading past the end gives
// empty strings, so a count above the real number of lines tests that as well.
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
  // The first line's CR is byte 65536 of the file and its LF the next one, so a buffer of 64 KiB,
  // or of a size that divides it, ends between the two.
  const std::string huge(300000, 'y');
  WriteTextFile(folder_ + "a.txt", longLine + "\r\n" + huge + "\r\nend");
  EXPECT_EQ(ReadLines(folder_ + "a.txt", 3), (std::vector<std::string>{longLine, huge, "end"}));
}

// A line read to a limit: cut lines stop the reader, so nothing after them
// is read; a CR LF just past the limit still ends the line whole.
TEST_F(FilesTest, LinesReadToALimitKeepTheirStartAndStopTheReaderWhenCut) {
  const struct {
    const char* content;
    size_t limit;
    const char* line;
    bool cut;
    const char* next;
  } cases[] = {
      {"abc\r\ndef", 3, "abc", false, "def"}, {"abc\ndef", 3, "abc", false, "def"},
      {"abcd\r\ndef", 3, "abc", true, ""},    {"abc\rdef\n", 3, "abc", true, ""},
      {"abc", 3, "abc", false, ""},           {"abcd", 3, "abc", true, ""},
      {"\r\nx", 0, "", false, "x"},           {"", 5, "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    WriteTextFile(folder_ + "a.txt", c.content);
    TTextReader reader(folder_ + "a.txt");
    bool cut = !c.cut;
    EXPECT_EQ(reader.ReadLine(c.limit, cut), c.line);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(reader.ReadLine(), c.next);
  }
  // Across the reader's buffer, with the CR LF split by a refill.
  const std::string longLine(65535, 'x');
  WriteTextFile(folder_ + "b.txt", longLine + "\r\nnext");
  TTextReader reader(folder_ + "b.txt");
  bool cut = true;
  EXPECT_EQ(reader.ReadLine(longLine.size(), cut), longLine);
  EXPECT_FALSE(cut);
  EXPECT_EQ(reader.ReadLine(), "next");
}

// Files that claim more than a reader takes are not read beyond it: a sparse
// file of a gigabyte costs the bytes asked for.
TEST_F(FilesTest, ReadingUpToALimitTakesOneByteMoreAndNoFurther) {
  const std::string path = folder_ + "sparse";
  WriteTextFile(path, "abc");
  EXPECT_EQ(ReadFileUpTo(path, 3), "abc");
  EXPECT_EQ(ReadFileUpTo(path, 2), "abc");
  EXPECT_EQ(ReadFileUpTo(path, 1), "ab");
  std::filesystem::resize_file(path, uintmax_t{1} << 30);
  EXPECT_EQ(ReadFileUpTo(path, 100000).size(), 100001u);
  TTextReader reader(path);
  bool cut = false;
  EXPECT_EQ(reader.ReadLine(10, cut), std::string("abc") + std::string(7, '\0'));
  EXPECT_TRUE(cut);
}

// Names compare as the original file system compares them: upper case for
// ASCII and the Windows-1252 letters, in UTF-8 or as Windows-1252 bytes.
TEST(NameCaseTest, NamesFoldTheWindows1252LettersAndSortInUpperCase) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Night.TXT", "night.txt", 0},
      {"\xC3\x84rger", "\xC3\xA4rger", 0},  // Ärger, ärger in UTF-8
      {"\xC4rger", "\xE4rger", 0},          // the same as Windows-1252 bytes
      {"\xC3\x84rger", "\xE4rger", 0},      // one spelling of each
      {"\xC5\xB8", "\xC3\xBF", 0},          // Ÿ, ÿ
      {"\xC5\xA0", "\xC5\xA1", 0},          // Š, š
      {"\x8A", "\x9A", 0},                  // Š, š in Windows-1252
      {"\xC3\x97", "\xC3\xB7", -1},         // ×, ÷ are no letters
      {"\xC3\x9F", "SS", 1},                // ß stays itself
      {"Z", "_", -1},                       // '_' after the letters
      {"z", "\xC3\xA4", -1},                // ä after z
      {"ab", "abc", -1},
      {"\xC3", "\xC3\x84", -1},  // a cut sequence is a byte of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int order = CompareNames(c.a, c.b);
    EXPECT_EQ((order > 0) - (order < 0), c.order);
    EXPECT_EQ((CompareNames(c.b, c.a) > 0) - (CompareNames(c.b, c.a) < 0), -c.order);
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.order == 0);
  }
}

// A write lands only on a regular file or where nothing is yet: whatever
// else the name (or the link it is) leads to is refused and left as it was.
TEST_F(FilesTest, AtomicWriteRefusesWhatIsNoRegularFileAndReplacesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, devices and sockets are POSIX's here";
#else
  ASSERT_EQ(mkfifo((folder_ + "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder_ + "folder");
  // A character device of the test's own, with numbers no driver has.
  const bool device = mknod((folder_ + "device").c_str(), S_IFCHR | 0600, makedev(0, 0)) == 0;
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder_ + "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::vector<std::string> targets = {"fifo", "folder", "socket"};
  if (device) targets.push_back("device");
  for (const std::string& target : targets) {
    std::filesystem::create_symlink(target, folder_ + target + ".ini");
    for (const std::string& name : {target, target + ".ini"}) {
      SCOPED_TRACE(name);
      const auto before = std::filesystem::symlink_status(folder_ + target).type();
      try {
        WriteFileAtomically(folder_ + name, "settings");
        ADD_FAILURE() << "replaced";
      } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, 5);
        EXPECT_EQ(error.what(), folder_ + name + ": File access denied.");
      }
      EXPECT_EQ(std::filesystem::symlink_status(folder_ + target).type(), before);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ + target + ".ini"));
  }
  close(sock);
  EXPECT_EQ(Names().size(), 2 * targets.size()) << "a temporary file was left";
  if (!device) GTEST_SKIP() << "no right to make a device node; the other kinds passed";
#endif
}

// A link that leads back to itself, read or written, is reported in words.
TEST_F(FilesTest, ALinkLoopIsReportedAsOne) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links are POSIX's here";
#else
  std::filesystem::create_symlink("b.ini", folder_ + "a.ini");
  std::filesystem::create_symlink("a.ini", folder_ + "b.ini");
  const std::string path = folder_ + "a.ini";
  const std::string message = path + ": The file is a link that leads round in a circle of links.";
  for (bool writing : {false, true}) {
    SCOPED_TRACE(writing ? "writing" : "reading");
    try {
      if (writing)
        WriteFileAtomically(path, "x");
      else
        ReadWholeFile(path);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode, LinkLoopErrorCode);
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(path));
#endif
}

TEST_F(FilesTest, OpeningWhatIsNoFileRaises) {
  try {
    TTextReader reader(folder_ + "missing.ini");
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, 2);
    EXPECT_EQ(error.what(), SystemDisplayPath(folder_ + "missing.ini") + ": File not found.");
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
  // Which of the two files wins is left open. What counts is that both spellings agree, or
  // settings saved under one name would not be found under the other.
  EXPECT_EQ(ResolvePathCase(folder_ + "tivolux.ini"), ResolvePathCase(folder_ + "Tivolux.ini"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWhateverItsCase) {
  WriteTextFile(folder_ + "tivolux.ini", "old contents that are longer");
  WriteFileAtomically(folder_ + "Tivolux.ini", "new\r\n");
  // The existing spelling is kept: a second file named Tivolux.ini or a leftover temporary would
  // show up here. The new text is shorter than the old, so remains of the old would show below.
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
  // The old file is replaced by a new one, so its mode has to be carried over; otherwise private
  // settings could become readable to others.
  chmod(kept.c_str(), 0600);
  WriteFileAtomically(kept, "new");
  struct stat info;
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // The umask belongs to the whole process, so it is restored right after the write, before an
  // assertion can leave the test. With 022 a new file gets 0666 less 022, which is 0644.
  const mode_t mask = umask(022);
  WriteFileAtomically(folder_ + "fresh.ini", "x");
  umask(mask);
  ASSERT_EQ(stat((folder_ + "fresh.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
#endif
}

// A settings file that is a symbolic link stays a link; its target is
// replaced, with the temporary file beside the target.
TEST_F(FilesTest, AtomicWriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links are POSIX's here";
#endif
  const std::string elsewhere = MakeTempFolder();
  WriteTextFile(elsewhere + "real.ini", "old");
  std::filesystem::create_symlink(elsewhere + "real.ini", folder_ + "absolute.ini");
  std::filesystem::create_directory(folder_ + "sub");
  WriteTextFile(folder_ + "sub/target.ini", "old");
  std::filesystem::create_symlink("sub/target.ini", folder_ + "relative.ini");
  std::filesystem::create_symlink("relative.ini", folder_ + "chain.ini");
  std::filesystem::create_symlink("missing.ini", folder_ + "dangling.ini");
  const struct {
    const char* link;
    std::string target;
  } cases[] = {{"absolute.ini", elsewhere + "real.ini"},
               {"Relative.INI", folder_ + "sub/target.ini"},
               {"chain.ini", folder_ + "sub/target.ini"},
               {"dangling.ini", folder_ + "missing.ini"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFileAtomically(folder_ + c.link, std::string("new ") + c.link);
    EXPECT_TRUE(std::filesystem::is_symlink(ResolvePathCase(folder_ + c.link)));
    EXPECT_EQ(ReadWholeFile(c.target), std::string("new ") + c.link);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"absolute.ini", "chain.ini", "dangling.ini",
                                               "missing.ini", "relative.ini", "sub"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere),
                          std::filesystem::directory_iterator()),
            1);
  RemoveFolder(elsewhere);
}

// A write killed between creating its temporary file and renaming it leaves
// the temporary behind; the next write removes such remains once stale, and
// nothing else.
TEST_F(FilesTest, AtomicWriteRemovesStaleTemporariesOfItsOwnNaming) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX temporaries; Windows's in WindowsFilesTest";
#endif
  const std::string settings = folder_ + "tivolux.ini";
  auto age = [](const std::string& path, int seconds) {
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, then);
  };
  for (const char* name :
       {"tivolux.ini.tmp-a1B2c3", "tivolux.ini.tmp-Zz9999", "tivolux.ini.tmp-long123",
        "other.ini.tmp-a1B2c3", "tivolux.ini.tmp-fresh1"}) {
    WriteTextFile(folder_ + name, "left behind");
    if (std::string(name) != "tivolux.ini.tmp-fresh1") age(folder_ + name, 3600);
  }
  std::filesystem::create_directory(folder_ + "tivolux.ini.tmp-folder");
  WriteFileAtomically(settings, "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"other.ini.tmp-a1B2c3", "tivolux.ini",
                                               "tivolux.ini.tmp-folder", "tivolux.ini.tmp-fresh1",
                                               "tivolux.ini.tmp-long123"}));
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
    EXPECT_EQ(error.what(), path + ": Disk full.");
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
    EXPECT_EQ(error.what(), path + ": File access denied.");
  }
  EXPECT_EQ(ReadWholeFile(path), "previous");
}

}  // namespace
