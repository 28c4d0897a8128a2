// The tivolux-skincheck program's command line and exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/runner/ChildProcess.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Runs the checker as a child process once for each row of a table and compares its exit code and
// both output streams with what the row expects. The rows cover help, two paths that cannot be
// read as folders, an unknown option and an empty folder, which still counts as success.
TEST(SkinCheckProgram, HelpMissingFolderAndWrongArgumentsHaveTheirExitCodes) {
  const std::string scratch = MakeTempFolder();
  const std::string program = child::BinFolder() + "tivolux-skincheck";
  const std::string emptyFolder = MakeTempFolder();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* outHas;
    const char* errHas;
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: tivolux-skincheck", ""},
      {{scratch + "no-such-folder"}, 2, "", "cannot read the folder"},
      {{scratch + "stdin.txt"}, 2, "", "cannot read the folder"},  // a file, not a folder
      {{"--frobnicate"}, 2, "", "usage:"},
      {{emptyFolder}, 0, "0 skins found", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const child::Result result = child::Run(args, "", scratch);
    EXPECT_EQ(result.ExitCode, c.exitCode) << c.args[0] << "\n" << result.Err;
    // An empty expected text is found at position 0 of whatever came out, so "" in a row leaves
    // that stream unchecked.
    EXPECT_NE(result.Out.find(c.outHas), std::string::npos) << c.args[0] << ": " << result.Out;
    EXPECT_NE(result.Err.find(c.errHas), std::string::npos) << c.args[0] << ": " << result.Err;
  }
  RemoveFolder(scratch);
  RemoveFolder(emptyFolder);
}

// An installed checker checks what the installed game lists: the shipped
// skins and the player's own folder, which need not exist yet.
TEST(SkinCheckProgram, AnInstalledCopyChecksTheShippedAndThePlayersSkins) {
  const std::string prefix = MakeTempFolder();
  const std::string shipped = prefix + "share/games/tivolux/Gfx/";
  const std::string player = prefix + "home/data/tivolux/Gfx/";
  std::filesystem::create_directories(shipped);
  std::filesystem::create_directories(prefix + "games");
  const std::string program = prefix + "games/tivolux-skincheck";
  std::filesystem::copy(child::BinFolder() + "tivolux-skincheck", program);
  WriteTextFile(shipped + "neon.txt", "Neon\r\nbright\r\n");
  WriteTextFile(shipped + "neonb.bmp", MakeBmp24(13, 13, 0x808080));
  WriteTextFile(shipped + "neonp.bmp", MakeBmp24(30, 10, 0x808080));
  WriteTextFile(shipped + "neonf.bmp", MakeBmp24(90, 90, 0x808080));
  const auto run = [&] {
    const std::string out = prefix + "out.txt", err = prefix + "err.txt";
    child::Process process = child::Start(
        {program}, "", out, err,
        child::Environment({{"XDG_DATA_HOME", prefix + "home/data"}, {"HOME", prefix + "home"}}));
    child::Result result;
    if (process.Pid > 0 && process.WaitFor(std::chrono::seconds(60)) && process.Status &&
        WIFEXITED(*process.Status))
      result.ExitCode = WEXITSTATUS(*process.Status);
    result.Out = child::ReadFile(out);
    result.Err = child::ReadFile(err);
    return result;
  };
  child::Result result = run();
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("1 skin found in " + shipped + ", 0 problems"), std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("no skins of your own yet"), std::string::npos) << result.Out;

  std::filesystem::create_directories(player);
  WriteTextFile(player + "mine.txt", "Mine\r\n\r\n");  // no bitmaps
  result = run();
  EXPECT_EQ(result.ExitCode, 1) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("1 skin found in " + shipped + ", 0 problems"), std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("1 skin found in " + player + ", 3 problems"), std::string::npos)
      << result.Out;
  RemoveFolder(prefix);
}

}  // namespace
