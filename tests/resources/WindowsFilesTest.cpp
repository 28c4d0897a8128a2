// The Windows file layer: UTF-16 names at the API, hidden by attribute,
// devices refused, and replacement that fails cleanly on a locked file.
#ifdef _WIN32

#include <gtest/gtest.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Drives the file functions on a real temporary folder and checks many results through
// std::filesystem and the Win32 API, so that a name garbled the same way in writing and reading
// still shows. Names are UTF-8 in the tests; Wide() turns them into the UTF-16 the API takes, and
// Names() turns them back. Comparing the full listing from Names() also shows whether a
// replacement left a temporary file.
class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(folder_); }

  std::wstring Wide(const std::string& name) const {
    const std::string path = folder_ + name;
    // Going through char8_t makes the path read the bytes as UTF-8; a plain std::string would be
    // read in the ANSI code page. An empty name gives the folder itself.
    return std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Wide(""))) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

// Returns 0 when nothing was raised. Other exceptions pass through and fail the test.
int InOutErrorCodeOf(void (*operation)(const std::string&), const std::string& path) {
  try {
    operation(path);
  } catch (const EInOutError& error) {
    return error.ErrorCode;
  }
  return 0;
}

TEST_F(WindowsFilesTest, ExecutableFolderUsesForwardSlashesAndHoldsTheProgram) {
  const std::string folder = SystemExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.find('\\'), std::string::npos);
  EXPECT_TRUE(SystemPathExists(folder + "tivolux-tests-resources.exe"));
}

TEST_F(WindowsFilesTest, NamesTravelAsUtf8AndReachTheApiAsUtf16) {
  // The literal is split because a hex escape takes all the hex digits that follow: the e would
  // become part of \x9F.
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC.txt";  // "Grüße €.txt"
  WriteFileAtomically(folder_ + name, "hallo");
  // The file's real name is the UTF-16 form, not the ANSI code page's bytes.
  EXPECT_TRUE(std::filesystem::exists(Wide(name)));
  EXPECT_EQ(Names(), std::vector<std::string>{name});
  EXPECT_EQ(ReadWholeFile(folder_ + name), "hallo");
  const FolderListing found = SearchFolder(folder_, ".TXT");
  ASSERT_EQ(found.Entries.size(), 1u);
  EXPECT_EQ(found.Entries[0].Name, name);
}

TEST_F(WindowsFilesTest, HiddenAndSystemAttributesHide) {
  WriteTextFile(folder_ + "plain.txt", "");
  WriteTextFile(folder_ + "hidden.txt", "");
  WriteTextFile(folder_ + "system.txt", "");
  std::filesystem::create_directory(folder_ + "folder.txt");
  SetFileAttributesW(Wide("hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(Wide("system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(SystemListFolder(folder_, entries));
  // Hidden files are still listed, with a flag set, so all four entries count.
  ASSERT_EQ(entries.size(), 4u);
  for (const FolderEntry& entry : entries) {
    SCOPED_TRACE(entry.Name);
    EXPECT_EQ(entry.Hidden, entry.Name == "hidden.txt" || entry.Name == "system.txt");
    EXPECT_EQ(entry.IsPlainFile, entry.Name != "folder.txt");
  }
  EXPECT_FALSE(SystemListFolder(folder_ + "missing", entries));
}

TEST_F(WindowsFilesTest, OnlyDiskFilesAreOpened) {
  std::filesystem::create_directory(folder_ + "dir.ini");
  const auto read = [](const std::string& path) { ReadWholeFile(path); };
  // 5 is access denied, 2 file not found and 3 path not found, so a missing file and a missing
  // folder are told apart. NUL names a device from any folder, so it must be refused, not read as
  // empty.
  EXPECT_EQ(InOutErrorCodeOf(read, folder_ + "dir.ini"), 5);
  EXPECT_EQ(InOutErrorCodeOf(read, "NUL"), 5);
  EXPECT_EQ(InOutErrorCodeOf(read, folder_ + "missing.ini"), 2);
  EXPECT_EQ(InOutErrorCodeOf(read, folder_ + "missing/x.ini"), 3);
}

TEST_F(WindowsFilesTest, ReplacingALockedFileIsDeniedAndLeavesItAsItWas) {
  const std::string ini = folder_ + "tivolux.ini";
  WriteTextFile(ini, "old");
  // Another program holds the file open without sharing it.
  HANDLE lock = CreateFileW(Wide("tivolux.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  try {
    WriteFileAtomically(ini, "new");
    ADD_FAILURE() << "replacing a locked file raised nothing";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.what(), SystemDisplayPath(ini) + ": File access denied.");
  }
  // Share mode 0 shuts out readers too, so the handle is closed before the contents are checked.
  CloseHandle(lock);
  EXPECT_EQ(ReadWholeFile(ini), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"tivolux.ini"});  // no temporary left behind
  WriteFileAtomically(ini, "new");
  EXPECT_EQ(ReadWholeFile(ini), "new");
}

TEST_F(WindowsFilesTest, ReplacingKeepsTheOldFilesAttributesAndRespectsReadOnly) {
  const std::string ini = folder_ + "tivolux.ini";
  WriteTextFile(ini, "old");
  SetFileAttributesW(Wide("tivolux.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteFileAtomically(ini, "new");
  EXPECT_EQ(ReadWholeFile(ini), "new");
  EXPECT_NE(GetFileAttributesW(Wide("tivolux.ini").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  // This replaces the whole attribute set, so the hidden flag goes and read-only is tested alone.
  SetFileAttributesW(Wide("tivolux.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  try {
    WriteFileAtomically(ini, "newer");
    ADD_FAILURE() << "replacing a read-only file raised nothing";
  } catch (const EInOutError& error) {
    // The message says which file, with the separators Windows shows.
    EXPECT_EQ(error.ErrorCode, 5);
    EXPECT_EQ(error.what(), SystemDisplayPath(ini) + ": File access denied.");
    EXPECT_EQ(std::string(error.what()).find('/'), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadWholeFile(ini), "new");
  // DeleteFileW refuses a read-only file, so the flag is cleared before TearDown() removes the
  // folder.
  SetFileAttributesW(Wide("tivolux.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Names(), std::vector<std::string>{"tivolux.ini"});
}

// Writes an empty file last changed two minutes ago.
void WriteOldFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // ASSERT_NE returns from this helper, not from the calling test, which goes on without the file.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
  // FILETIME counts steps of 100 ns, so 120 s are 1,200,000,000 of them. Subtracting on the joined
  // 64 bits borrows from the high half when the low one is too small.
  ticks.QuadPart -= 120ull * 10000000ull;
  const FILETIME old{ticks.LowPart, ticks.HighPart};
  SetFileTime(file, nullptr, nullptr, &old);
  CloseHandle(file);
}

TEST_F(WindowsFilesTest, ReplacingRemovesOnlyStaleTemporariesOfOurOwnNaming) {
  for (const char* name : {"tivolux.ini.tmp-123-0", "tivolux.ini.tmp-7-45",   // killed writes
                           "tivolux.ini.tmp-abc", "tivolux.ini.tmp-1-2.bak",  // not our naming
                           "other.ini.tmp-5-5"})                              // another file's
    WriteOldFile(Wide(name));
  WriteTextFile(folder_ + "tivolux.ini.tmp-9-1", "");  // being written at this moment
  // Its name has the same form as the first two, two numbers after .tmp-, so its recent time of
  // change is what keeps it while those two go.
  WriteFileAtomically(folder_ + "tivolux.ini", "new");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"other.ini.tmp-5-5", "tivolux.ini", "tivolux.ini.tmp-1-2.bak",
                                      "tivolux.ini.tmp-9-1", "tivolux.ini.tmp-abc"}));
}

TEST_F(WindowsFilesTest, AFolderIsNotReplaced) {
  std::filesystem::create_directory(Wide("tivolux.ini"));
  const auto write = [](const std::string& path) { WriteFileAtomically(path, "x"); };
  EXPECT_EQ(InOutErrorCodeOf(write, folder_ + "tivolux.ini"), 5);
  EXPECT_TRUE(std::filesystem::is_directory(Wide("tivolux.ini")));
  EXPECT_EQ(Names(), std::vector<std::string>{"tivolux.ini"});
}

// A symbolic link named tivolux.ini stays a link and its target gets the
// settings. Wine makes no links of its own (its tivolux.ini links are POSIX
// links, tested by scripts/test-windows.sh); Windows needs the right to.
TEST_F(WindowsFilesTest, ReplacingThroughASymbolicLinkKeepsTheLink) {
  WriteTextFile(folder_ + "real.ini", "old");
  // The target is relative, so it is resolved from the link's folder, not the working folder. The
  // attributes are asked for as well, to make sure that a reported success left an entry at that
  // name.
  if (!CreateSymbolicLinkW(Wide("tivolux.ini").c_str(), L"real.ini",
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      GetFileAttributesW(Wide("tivolux.ini").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic link could be made here";
  WriteFileAtomically(folder_ + "tivolux.ini", "new");
  // A rename onto the link's own name would have put a plain file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(Wide("tivolux.ini")));
  EXPECT_EQ(ReadWholeFile(folder_ + "real.ini"), "new");
}

TEST_F(WindowsFilesTest, NamesWindowsCannotHoldAreFileErrors) {
  const auto write = [](const std::string& path) { WriteFileAtomically(path, "x"); };
  // Windows reserves ? and < in names, and the byte FF never occurs in UTF-8, so the third name
  // has no UTF-16 form. The exact code is left open, but an EInOutError has to be raised.
  for (const std::string name : {"a?b.ini", "a<b.ini", "bad\xFF.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(InOutErrorCodeOf(write, folder_ + name), 0);
  }
  EXPECT_TRUE(Names().empty());
}

}  // namespace

#endif
