// The tivolux-skincheck program's command line and exit codes.
#include <gtest/gtest.h>

#include "tests/runner/ChildProcess.h"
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

}  // namespace
