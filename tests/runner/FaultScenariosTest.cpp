// Scenarios on the built runner that once reached faults: letters that were
// never freed, a ramp fed by a long frame, a broken skin hiding the skins after
// it, bitmap bombs, FIFOs that blocked start-up and files too large to hold.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/runner/ChildProcess.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"

namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The value text of "Name": in a one-line dump.
std::string Value(const std::string& dump, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = dump.find(key);
  if (at == std::string::npos) return "<missing>";
  const size_t start = at + key.size();
  return dump.substr(start, dump.find_first_of(",}", start) - start);
}
double Number(const std::string& dump, const std::string& name) {
  return std::stod(Value(dump, name));
}

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

const std::string ClickStart = "mouse 320 50\nbutton down\nframe\nbutton up\n";

class FaultScenarios : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    WriteTextFile(folder_ + "gr.sys", "");
    WriteTextFile(folder_ + "tivolux.ini", "0\r\n0.8\r\n0\r\n");
    std::filesystem::create_directory(folder_ + "Gfx");
    scratch_ = MakeTempFolder();
  }
  void TearDown() override {
    RemoveFolder(folder_);
    RemoveFolder(scratch_);
  }

  std::vector<std::string> Args() const {
    return {child::BinFolder() + "tivolux-headless", "--folder", folder_, "--seed", "3", "-"};
  }
  child::Result Run(const std::string& script) { return child::Run(Args(), script, scratch_); }
  // For scripts of many thousand frames, which a sanitizer build on a busy
  // machine runs for longer than Run waits.
  child::Result RunLong(const std::string& script) {
    const std::string in = scratch_ + "in.txt", out = scratch_ + "out.txt";
    WriteTextFile(in, script);
    child::Process process = child::Start(Args(), in, out, "");
    child::Result result;
    if (process.Pid < 0) return result;
    if (!process.WaitFor(std::chrono::minutes(5))) process.KillIfRunning();
    if (process.Status && WIFEXITED(*process.Status))
      result.ExitCode = WEXITSTATUS(*process.Status);
    result.Out = child::ReadFile(out);
    return result;
  }
  static std::vector<std::string> Dumps(const child::Result& result) {
    return Lines(result.Out, "{");
  }
  static std::vector<std::string> Messages(const child::Result& result) {
    return Lines(result.Out, "message: ");
  }
  void CopySampleSkins() { ::CopySampleSkins(folder_ + "Gfx/"); }

  std::string folder_, scratch_;
};

// Start sends every letter away, also ones still far below the screen whose
// flight to the corner is steep; each one arrives and is freed.
TEST_F(FaultScenarios, LettersAreFreedAfterStartAtAnyFrameLengthAndMoment) {
  for (int milliseconds : {10, 17, 50, 100}) {
    for (int startAfter : {1, 30, 90}) {
      SCOPED_TRACE(testing::Message()
                   << milliseconds << " ms frames, Start after frame " << startAfter);
      const std::string step = " +" + std::to_string(milliseconds) + "\n";
      const child::Result result =
          Run("frame " + std::to_string(startAfter) + step + ClickStart + "frame " +
              std::to_string(10000 / milliseconds) + step + "dump\n");
      ASSERT_EQ(result.ExitCode, 0) << result.Err;
      ASSERT_EQ(Dumps(result).size(), 1u);
      EXPECT_EQ(Value(Dumps(result)[0], "LettersActive"), "0");
    }
  }
}

// At 100 ms frames the greeting lines' hold counts down to exactly -1.0; they
// still leave. So does a description far too long for its hold.
TEST_F(FaultScenarios, LettersLeaveAtLongFramesAndAfterALongDescription) {
  const child::Result slow = Run("frame 300 +100\ndump\n");
  ASSERT_EQ(slow.ExitCode, 0) << slow.Err;
  EXPECT_EQ(Value(Dumps(slow)[0], "LettersActive"), "0");

  WriteTextFile(folder_ + "Gfx/long.txt", "Long\r\n" + std::string(370, 'x') + "\r\n");
  WriteTextFile(folder_ + "Gfx/longb.bmp", MakeBmp24(13, 13, 0xFFFFFF));
  WriteTextFile(folder_ + "Gfx/longp.bmp", MakeBmp24(30, 10, 0xFFFFFF));
  WriteTextFile(folder_ + "Gfx/longf.bmp", MakeBmp24(90, 90, 0xFFFFFF));
  const child::Result announced =
      Run("frame 5\nmouse 550 445\nbutton down\nframe\nbutton up\nframe 60\ndump\nframe "
          "3000\ndump\n");
  ASSERT_EQ(announced.ExitCode, 0) << announced.Err;
  ASSERT_EQ(Dumps(announced).size(), 2u);
  EXPECT_GT(Number(Dumps(announced)[0], "LettersActive"), 370);
  EXPECT_EQ(Value(Dumps(announced)[1], "LettersActive"), "0");
}

// Holding the Skin button announces a skin every 10 units of game time, and
// each announcement sends the previous one away: for minutes the table stays
// far from full, and it empties once the button is let go.
TEST_F(FaultScenarios, HoldingTheSkinButtonForMinutesKeepsTheLetterTableFarFromFull) {
  CopySampleSkins();
  for (int milliseconds : {33, 17}) {
    SCOPED_TRACE(testing::Message() << milliseconds << " ms frames");
    const std::string step = " +" + std::to_string(milliseconds) + "\n";
    const int minute = 60000 / milliseconds;
    const child::Result result =
        RunLong("frame 5\nmouse 550 445\nbutton down\n" +
                Repeat("frame " + std::to_string(minute / 4) + step + "dump\n", 4) +
                "button up\nmouse 100 400\nframe " + std::to_string(minute / 3) + step + "dump\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> dumps = Dumps(result);
    ASSERT_EQ(dumps.size(), 5u);
    for (size_t i = 0; i + 1 < dumps.size(); ++i)
      EXPECT_LT(Number(dumps[i], "LettersActive"), 1000) << "dump " << i;
    EXPECT_EQ(Value(dumps.back(), "LettersActive"), "0");
  }
}

// A minute without frames (a pause, or the window in the background) that
// ends a slow-motion effect: the ramp back from 10 settles just above 30.
TEST_F(FaultScenarios, AMinutesPauseInSlowMotionLeavesTheSpeedJustAboveThirty) {
  const std::string slowMotion = "set Paddle1EffectKind 4\nset Paddle1EffectTime 20\nframe 5\n";
  for (const std::string& pause :
       {std::string("frame +60000\n"), std::string("focus off\nframe +60000\nfocus on\n")}) {
    SCOPED_TRACE(pause);
    const child::Result result =
        Run("frame 2\n" + ClickStart + slowMotion + "dump\n" + pause + "frame 600\ndump\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_EQ(Dumps(result).size(), 2u);
    EXPECT_EQ(Number(Dumps(result)[0], "GameSpeed"), 10.0);
    const double speed = Number(Dumps(result)[1], "GameSpeed");
    EXPECT_GE(speed, 30.0);
    EXPECT_LT(speed, 30.6);
  }
}

// Clicking Skin walks the sorted catalogue: the broken skin between two good
// ones is reported each time it is chosen and the next click moves on.
TEST_F(FaultScenarios, EverySkinIsReachedPastABrokenOneInNameOrder) {
  const std::string bmp = MakeBmp24(13, 13, 0x808080);
  for (const char* name : {"Zed", "alpha", "Broken"}) {
    const std::string base = folder_ + "Gfx/" + name;
    WriteTextFile(base + ".txt", std::string(name) + "\r\n" + name + " skin\r\n");
    for (const char* suffix : {"b.bmp", "p.bmp", "f.bmp"}) WriteTextFile(base + suffix, bmp);
  }
  WriteTextFile(folder_ + "Gfx/Brokenp.bmp", "not a bitmap");
  const std::string click = "button down\nframe\nbutton up\nframe 20\ndump\n";
  const child::Result result = Run("frame 3\nmouse 550 445\n" + Repeat(click, 5));
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  const std::vector<std::string> dumps = Dumps(result);
  ASSERT_EQ(dumps.size(), 5u);
  EXPECT_NE(dumps[0].find("\"Skins\":[{\"FileName\":\"\""), std::string::npos);
  const size_t alpha = dumps[0].find("\"FileName\":\"alpha\""),
               broken = dumps[0].find("\"FileName\":\"Broken\""),
               zed = dumps[0].find("\"FileName\":\"Zed\"");
  EXPECT_TRUE(alpha < broken && broken < zed) << dumps[0];
  const char* expected[] = {"1", "2", "3", "0", "1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Value(dumps[i], "SkinIndex"), expected[i]) << i;
  EXPECT_EQ(Messages(result), (std::vector<std::string>{"message: Bitmap image is not valid"}));
}

// Three bitmaps of a few bytes that declare 8192 x 8192 pixels each: refused
// at once, at start-up and at every apply, and the runner stays small.
TEST_F(FaultScenarios, BitmapBombsAreRefusedAndCostNoMemory) {
  std::string bomb = EncodeBmp(BmpForm::Rle8, 1, 1, {0});
  for (int at : {18, 22}) {
    bomb[at] = 0, bomb[at + 1] = 0x20, bomb[at + 2] = 0, bomb[at + 3] = 0;  // 8192
  }
  WriteTextFile(folder_ + "Gfx/bomb.txt", "Bomb\r\n\r\n");
  for (const char* suffix : {"b.bmp", "p.bmp", "f.bmp"})
    WriteTextFile(folder_ + "Gfx/bomb" + suffix, bomb);
  WriteTextFile(folder_ + "tivolux.ini", "0\r\n0.8\r\n1\r\n");
  const std::string click = "button down\nframe\nbutton up\nframe 20\n";
  const std::string in = scratch_ + "in.txt", out = scratch_ + "out.txt";
  WriteTextFile(in, "frame 3\nmouse 550 445\n" + Repeat(click, 4) + "dump\n");
  child::Process process = child::Start(Args(), in, out, "");
  ASSERT_GT(process.Pid, 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(process.Pid, &status, 0, &usage), process.Pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const child::Result result{0, child::ReadFile(out), ""};
  EXPECT_EQ(Messages(result), std::vector<std::string>(3, "message: Bitmap image is not valid"));
  EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "peak resident kB";
}

// A FIFO (or any file that is not a regular file) where a file is read is
// refused at once with the file error that fits; start-up never waits.
TEST_F(FaultScenarios, FifosAreRefusedWithoutBlockingStartUp) {
  struct Case {
    const char* fifo;
    const char* otherFile;  // in Gfx
    const char* settings;
    std::string message;
  };
  const Case cases[] = {
      {"gr.sys", nullptr, "0\r\n0.8\r\n0\r\n", "<folder>gr.sys: File access denied."},
      {"tivolux.ini", nullptr, nullptr, "<folder>tivolux.ini: File access denied."},
      // night.old.txt is listed as night, whose description is the FIFO
      {"Gfx/NIGHT.txt", "night.old.txt", "0\r\n0.8\r\n0\r\n",
       "File access denied. 1 skin description could not be read: <gfx>night.old.txt (read as "
       "night.txt)"},
      {"Gfx/DAYB.bmp", "day.txt", "0\r\n0.8\r\n1\r\n", "Cannot open file <gfx>DAYB.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    TearDown();
    SetUp();
    if (c.otherFile) WriteTextFile(folder_ + "Gfx/" + c.otherFile, "Title\r\n\r\n");
    std::filesystem::remove(folder_ + c.fifo);
    if (c.settings)
      WriteTextFile(folder_ + "tivolux.ini", c.settings);
    else
      std::filesystem::remove(folder_ + "tivolux.ini");
    ASSERT_EQ(mkfifo((folder_ + c.fifo).c_str(), 0600), 0);
    std::string expected = "message: " + c.message;
    if (size_t at = expected.find("<gfx>"); at != std::string::npos)
      expected.replace(at, 5, folder_ + "Gfx/");
    if (size_t at = expected.find("<folder>"); at != std::string::npos)
      expected.replace(at, 8, folder_);
    const child::Result result = Run("frame 3\ndump\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(Messages(result), (std::vector<std::string>{expected}));
    EXPECT_EQ(Dumps(result).size(), 1u);
  }
}

// Quit writes the settings through a symbolic link named tivolux.ini: the
// link stays and the file it points to gets the new settings.
TEST_F(FaultScenarios, QuitWritesTheSettingsThroughASymbolicLink) {
  const std::string shared = MakeTempFolder();
  WriteTextFile(shared + "settings.ini", "1\r\n0.8\r\n0\r\n");
  std::filesystem::remove(folder_ + "tivolux.ini");
  std::filesystem::create_symlink(shared + "settings.ini", folder_ + "tivolux.ini");
  const child::Result result =
      Run("frame 3\nmouse 320 370\nbutton down\nframe\nbutton up\nframe 20\n"
          "mouse 320 445\nbutton down\nframe\n");
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_NE(result.Out.find("closed"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "tivolux.ini"));
  EXPECT_EQ(child::ReadFile(shared + "settings.ini"), "0\r\n 8.00000000000000E-0001\r\n0\r\n");
  RemoveFolder(shared);
}

// Files that claim far more than the game can show: thirty sparse 100 MB
// descriptions and a sparse 3 GB gr.sys cost no memory. The titles and
// descriptions are read only as far as letters can show them, the greetings
// are reported by name and left out, and the dump stays small.
TEST_F(FaultScenarios, HugeDescriptionsAndGreetingsAreReadOnlyAsFarAsTheyCanBeShown) {
  std::filesystem::resize_file(folder_ + "gr.sys", uintmax_t{3} << 30);
  for (int i = 0; i < 30; ++i) {
    const std::string name = folder_ + "Gfx/huge" + std::to_string(i) + ".txt";
    WriteTextFile(name, i % 2 ? "Title\r\n" : "");  // odd ones: a long description
    std::filesystem::resize_file(name, uintmax_t{100} << 20);
  }
  const std::string in = scratch_ + "in.txt", out = scratch_ + "out.txt";
  WriteTextFile(in, "frame 3\nmouse 550 445\nbutton down\nframe\nbutton up\nframe 20\ndump\n");
  child::Process process = child::Start(Args(), in, out, "");
  ASSERT_GT(process.Pid, 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(process.Pid, &status, 0, &usage), process.Pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const child::Result result{0, child::ReadFile(out), ""};
  EXPECT_EQ(Messages(result), (std::vector<std::string>{
                                  "message: " + folder_ +
                                      "gr.sys: The greetings file is larger than 4 MB; it is not "
                                      "shown.",
                                  "message: Cannot open file " + folder_ + "Gfx/huge0b.bmp"}));
  ASSERT_EQ(Dumps(result).size(), 1u);
  const std::string dump = Dumps(result)[0];
  EXPECT_EQ(Value(dump, "ScrollTextLength"), "0");
  EXPECT_EQ(Value(dump, "SkinCount"), "31");
  // At most one letter's worth of text per place in the letter table, each
  // NUL byte written as \u0000.
  EXPECT_LT(dump.size(), 31u * 2 * 2001 * 6 + 100000);
  EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "peak resident kB";
}

}  // namespace
