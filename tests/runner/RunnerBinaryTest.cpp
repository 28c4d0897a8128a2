// The built tivolux-headless program, run as a player or a test would run it:
// reproducible output, the dump's field names, script errors and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameStateFields.h"
#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"
#include "tools/headless/ScriptLine.h"

namespace {

class RunnerBinary : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = MakeTempFolder(); }
  void TearDown() override { RemoveFolder(scratch_); }

  // Runs the runner with the script on standard input; without --folder, on
  // the shipped files in a folder of the test's own.
  child::Result Run(const std::string& script, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {child::BinFolder() + "tivolux-headless"};
    args.insert(args.end(), options.begin(), options.end());
    if (std::find(options.begin(), options.end(), "--folder") == options.end()) {
      const std::string game = scratch_ + "game/";
      std::filesystem::create_directories(game);
      CopyShippedFiles(game);
      args.insert(args.end(), {"--folder", game});
    }
    args.push_back("-");
    return child::Run(args, script, scratch_);
  }

  // The first line of standard output that is a JSON object (a dump).
  static std::string DumpLine(const std::string& out) {
    size_t start = 0;
    while (start < out.size()) {
      const size_t end = out.find('\n', start);
      // On a last line without a newline, end is npos and the huge length is clipped to the end of
      // the text, so that line is still looked at before the loop breaks.
      const std::string line = out.substr(start, end - start);
      if (!line.empty() && line[0] == '{') return line;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return "";
  }

  // The value text of "Name": in a one-line dump.
  static std::string Value(const std::string& dump, const std::string& name) {
    // The quotes and the colon make the whole name match: looking for Winner does not stop at
    // WinnerTime.
    const std::string key = "\"" + name + "\":";
    const size_t at = dump.find(key);
    // A marker instead of an empty string, so that a field that is absent can be told from one
    // whose value is empty.
    if (at == std::string::npos) return "<missing>";
    const size_t start = at + key.size();
    // The value ends at the first comma or closing brace. That is the whole text for a number, but
    // a value that holds a comma itself comes back cut short, which is still enough to show that
    // the field is there.
    return dump.substr(start, dump.find_first_of(",}", start) - start);
  }

  std::string scratch_;
};

TEST_F(RunnerBinary, SameSeedAndScriptGiveIdenticalPicturesAndDumps) {
  // The runs differ only in the tag of their picture names, which keeps the second run from
  // overwriting the first one's files. The clock ends at 250 + 40 * 17 + 25 * 33 = 1755 ms in each
  // run.
  auto script = [&](const std::string& tag) {
    return "start 250\nframe 40\nshot " + scratch_ + tag + "-a.png\nmouse 300 200\n" +
           "frame 25 +33\nshot " + scratch_ + tag + "-b.png\ndump\n";
  };
  const child::Result first = Run(script("one"), {"--seed", "12345"});
  const child::Result second = Run(script("two"), {"--seed", "12345"});
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  ASSERT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_FALSE(DumpLine(first.Out).empty());
  EXPECT_EQ(first.Out, second.Out);
  for (const char* shot : {"-a.png", "-b.png"}) {
    const std::string a = child::ReadFile(scratch_ + "one" + shot);
    // A PNG file opens with an 8-byte signature, so a longer file has content after it. The check
    // also has to come before substr, which throws when the start lies past the end.
    ASSERT_GT(a.size(), 8u) << shot;
    EXPECT_EQ(a.substr(1, 3), "PNG");
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two binary
    // files.
    EXPECT_TRUE(a == child::ReadFile(scratch_ + "two" + shot)) << shot << " differs";
  }

  // The seed reaches the game: another seed rolls another serve.
  const child::Result other = Run(script("three"), {"--seed", "999"});
  ASSERT_EQ(other.ExitCode, 0) << other.Err;
  const std::string dumpA = DumpLine(first.Out), dumpB = DumpLine(other.Out);
  // Joining the two speeds lets a difference in either one count, as two seeds might agree on one
  // of them.
  EXPECT_NE(Value(dumpA, "BallVX") + Value(dumpA, "BallVY"),
            Value(dumpB, "BallVX") + Value(dumpB, "BallVY"));
}

TEST_F(RunnerBinary, DumpNamesEveryScalarFieldOfTheGameState) {
  const child::Result result = Run("dump\n", {"--seed", "1"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  const std::string dump = DumpLine(result.Out);
  ASSERT_FALSE(dump.empty()) << result.Out;

  // Listed by hand, so a field dropped from the name table shows here too.
  const std::vector<std::string> doubles = {"GameSpeed",
                                            "NowTicks",
                                            "LastTicks",
                                            "FrameStep",
                                            "Paddle1Y",
                                            "Paddle2Y",
                                            "Paddle1Speed",
                                            "Paddle2Speed",
                                            "ComputerSkill",
                                            "BallX",
                                            "BallY",
                                            "BallVX",
                                            "BallVY",
                                            "ServeDelay",
                                            "Paddle1EffectTime",
                                            "Paddle2EffectTime",
                                            "PowerUpTime",
                                            "WinnerTime",
                                            "ClickDelay",
                                            "LetterSpeed",
                                            "ScrollerX"};
  const std::vector<std::string> ints = {"Paddle1Size",
                                         "Paddle2Size",
                                         "Player1Computer",
                                         "Player2Computer",
                                         "ServeBurstDue",
                                         "ServeSpeedRange",
                                         "ServeMinSpeed",
                                         "HitCount",
                                         "Paddle1EffectKind",
                                         "Paddle2EffectKind",
                                         "PowerUpKind",
                                         "SparkQuota",
                                         "SparkBudget",
                                         "Score1",
                                         "Score2",
                                         "Winner",
                                         "MenuActive",
                                         "MenuPlayer1Computer",
                                         "MenuPlayer2Computer",
                                         "MouseX",
                                         "MouseY",
                                         "Clicked",
                                         "Language",
                                         "SkinIndex",
                                         "SkinCount",
                                         "FontGlyphCount"};
  std::set<std::string> listed;
  // Checks the hand list against the field table, type included, and against the dump. The loop
  // after it goes the other way, so a field added to the table fails here until it is added to the
  // list as well.
  for (const auto& [names, type] :
       {std::pair{&doubles, FieldType::Double}, std::pair{&ints, FieldType::Int32}}) {
    for (const std::string& name : *names) {
      listed.insert(name);
      const ScalarField* field = FindScalarField(name);
      // Ends the test on an unknown name, since the next line follows the pointer.
      ASSERT_NE(field, nullptr) << name << " is not in the field table";
      EXPECT_EQ(field->Type, type) << name;
      EXPECT_NE(Value(dump, name), "<missing>") << name;
    }
  }
  for (const ScalarField& field : ScalarFields()) {
    EXPECT_NE(Value(dump, field.Name), "<missing>") << field.Name;
    EXPECT_TRUE(listed.count(field.Name)) << field.Name << " is not in the hand list";
  }
  // These are looked for in the dump alone, with no check against the field table or the hand
  // list.
  for (const char* extra : {"SparksActive", "LettersActive", "ScrollTextLength", "Skins"})
    EXPECT_NE(Value(dump, extra), "<missing>") << extra;
}

TEST_F(RunnerBinary, StartSetAndFocusDriveTheClock) {
  // start-up reads 1000; set runs after start-up; while unfocused time passes
  // but no frame runs, and the time away is no game time: the next frame
  // advances by the last ordinary frame's time, at most 50 ms.
  const child::Result result =
      Run("start 1000\nset BallX 12.5\nset Score2 4\ndump\n"
          "frame +500\ndump\n"
          "focus off\nframe 10 +100\ndump\nfocus on\nframe +100\ndump\n",
          {"--seed", "3"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  std::vector<std::string> dumps;
  // Collects every dump, where DumpLine would give just the first. Only lines ended by a newline
  // are seen.
  for (size_t start = 0, end; (end = result.Out.find('\n', start)) != std::string::npos;
       start = end + 1)
    if (result.Out[start] == '{') dumps.push_back(result.Out.substr(start, end - start));
  ASSERT_EQ(dumps.size(), 4u) << result.Out;
  EXPECT_EQ(Value(dumps[0], "LastTicks"), "1000");
  EXPECT_EQ(Value(dumps[0], "BallX"), "12.5");
  EXPECT_EQ(Value(dumps[0], "Score2"), "4");
  EXPECT_EQ(Value(dumps[1], "NowTicks"), "1500");
  // Half a second at a GameSpeed of 35 units a second gives 0.5 * 35 = 17.5.
  EXPECT_EQ(Value(dumps[1], "FrameStep"), "17.5");
  // Ten frames of 100 ms went by without focus, yet the game still holds the time of its last
  // frame.
  EXPECT_EQ(Value(dumps[2], "NowTicks"), "1500");
  // The clock itself did not stop: 1500 + 10 * 100 + 100 = 2600.
  EXPECT_EQ(Value(dumps[3], "NowTicks"), "2600");
  EXPECT_EQ(Value(dumps[3], "LastTicks"), "2600");
  // The last ordinary frame took 500 ms, which is cut to 50 ms: 0.05 * 35 = 1.75. Counting the
  // time away would give 1.1 * 35 = 38.5, and this frame's own 100 ms would give 3.5.
  EXPECT_EQ(Value(dumps[3], "FrameStep"), "1.75");
}

TEST_F(RunnerBinary, QuitClosesTheFormAndEndsTheScript) {
  // The Quit button sits at (320, 445); the dump after it must never run.
  const std::string folder = MakeTempFolder();
  // The run gets a folder of its own because quitting writes settings there, which the last check
  // looks for.
  const child::Result result =
      Run("mouse 320 445\nframe 2\nbutton down\nframe 5\ndump\n", {"--folder", folder});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(DumpLine(result.Out), "");
  // "closed" and its newline are 7 characters. With a shorter output the subtraction below would
  // wrap round to a huge start position.
  ASSERT_GE(result.Out.size(), 7u);
  EXPECT_EQ(result.Out.substr(result.Out.size() - 7), "closed\n") << result.Out;
  // The two contents are joined so that a settings file under either spelling will do.
  EXPECT_NE(child::ReadFile(folder + "tivolux.ini") + child::ReadFile(folder + "Tivolux.ini"), "")
      << "Quit wrote no settings into --folder";
  RemoveFolder(folder);
}

TEST_F(RunnerBinary, MessageBoxesArePrintedInOrderWithTheOutput) {
  // An empty folder has neither settings nor greetings: start-up reports both
  // and goes on to the dump.
  const std::string folder = MakeTempFolder();
  const child::Result result = Run("dump\n", {"--folder", folder});
  RemoveFolder(folder);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out.rfind("message: " + folder + "tivolux.ini: File not found.\nmessage: " +
                                 folder + "gr.sys: File not found.\n{",
                             0),
            0u)
      << result.Out;
}

// --help documents every script command; each command it names is one the
// runner knows.
TEST_F(RunnerBinary, HelpDescribesTheOptionsAndEveryScriptCommand) {
  for (const char* option : {"--help", "-h"}) {
    const child::Result result = child::Run(
        {child::BinFolder() + "tivolux-headless", option, "no-such-script"}, "", scratch_);
    EXPECT_EQ(result.ExitCode, 0) << option;
    EXPECT_EQ(result.Err, "");
    for (const char* text : {"--folder DIR", "--seed N", "SCRIPT|-", "message: ", "closed"})
      EXPECT_NE(result.Out.find(text), std::string::npos) << text;
    for (const char* command :
         {"start", "frame", "key", "mouse", "button", "focus", "pad", "set", "dump", "shot"})
      EXPECT_NE(result.Out.find(std::string("\n  ") + command + " "), std::string::npos)
          << command << " is not described";
    std::istringstream lines(result.Out.substr(result.Out.find("# starts a comment")));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
      const std::string name = line.substr(2, line.find(' ', 2) - 2);
      ScriptCommand parsed;
      std::string error;
      ParseScriptLine(name, parsed, error);
      EXPECT_EQ(error.find("unknown command"), std::string::npos) << name;
    }
  }
}

TEST_F(RunnerBinary, ScriptErrorsExitWithTwoAndTheLineNumber) {
  struct Case {
    const char* Script;
    const char* Where;
  };
  for (const Case& c : {Case{"bogus\n", "-:1:"}, Case{"frame\n\n# fine\nkey 300 down\n", "-:4:"},
                        Case{"dump\nstart 5\n", "-:2:"}, Case{"frame 2\r\nset Nope 1\r\n", "-:2:"},
                        Case{"frame\nshot /nonexistent-folder/x.png\n", "-:2:"}}) {
    const child::Result result = Run(c.Script);
    const bool writeFailure = std::string(c.Script).find("shot") != std::string::npos;
    EXPECT_EQ(result.ExitCode, writeFailure ? 1 : 2) << c.Script;
    EXPECT_NE(result.Err.find(c.Where), std::string::npos) << c.Script << result.Err;
  }
  // A bad command line is refused before anything runs.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--seed"}, {"--seed", "x"}, {"--speed", "1"}}) {
    const child::Result result = Run("dump\n", options);
    EXPECT_EQ(result.ExitCode, 2) << options[0];
    EXPECT_EQ(result.Out, "") << options[0];
  }
}

}  // namespace
