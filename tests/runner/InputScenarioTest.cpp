// Runner scenarios for input beyond the keys and mouse of the game itself: the
// pause, time away from the window, taps shorter than a frame and pads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/GameStateFields.h"
#include "tests/support/HeadlessGame.h"
#include "tools/headless/PngFile.h"
#include "tools/headless/Runner.h"

namespace {

class InputScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    Restart();
  }
  // A fresh runner and game state.
  void Restart() {
    runner_.reset();
    ResetGameState();
    RunnerOptions options;
    options.Folder = folder_;
    options.Seed = 7;
    runner_ = std::make_unique<ScriptRunner>(options);
  }
  void TearDown() override {
    runner_.reset();
    RemoveFolder(folder_);
  }

  void Run(const std::string& script) {
    std::istringstream lines(script);
    std::string line, error;
    ScriptCommand command;
    while (std::getline(lines, line)) {
      ASSERT_TRUE(ParseScriptLine(line, command, error)) << line << ": " << error;
      ASSERT_EQ(runner_->Execute(command, error), RunnerOutcome::Continue) << line << ": " << error;
    }
  }

  // A match with the ball in flight: Start clicked, the serve delay run out.
  void StartRally() {
    Run("mouse 320 50\nbutton down\nframe\nbutton up\nframe 150");
    ASSERT_EQ(Game.MenuActive, 0);
    ASSERT_LE(Game.ServeDelay, 0);
  }

  // The picture a shot would write now.
  std::vector<uint16_t> Picture() {
    const uint16_t* shown = runner_->Backend().Presented;
    if (!shown) return std::vector<uint16_t>(640 * 480, 0);
    return std::vector<uint16_t>(shown, shown + 640 * 480);
  }

  std::string folder_;
  std::unique_ptr<ScriptRunner> runner_;
};

// The label's box in the middle of the picture: "Pause" in 20-pixel cells.
bool InLabel(int x, int y) {
  return x >= 270 && x < 370 && y >= 230 && y < 250;
}

TEST_F(InputScenario, PauseKeyFreezesTheMatchDimsThePictureAndTheSameKeyGoesOn) {
  for (const int key : {32, 19}) {
    SCOPED_TRACE(key);
    Restart();
    StartRally();
    const std::string before = DumpGameState();
    const std::vector<uint16_t> shown = Picture();
    const std::string down = "key " + std::to_string(key) + " down\n";
    const std::string up = "key " + std::to_string(key) + " up\n";

    // Held over several frames it pauses once; a minute passes without game time.
    Run(down + "frame 5\n" + up + "frame 300 +200");
    EXPECT_EQ(DumpGameState(), before);
    int labelPixels = 0;
    const std::vector<uint16_t> paused = Picture();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint16_t dimmed = static_cast<uint16_t>((shown[y * 640 + x] >> 1) & 0x7BEF);
        if (!InLabel(x, y))
          ASSERT_EQ(paused[y * 640 + x], dimmed) << x << "," << y;
        else
          labelPixels += paused[y * 640 + x] != dimmed;
      }
    EXPECT_GT(labelPixels, 50);

    // Going on: the first frame advances by an ordinary frame, 17 ms.
    Run(down + "frame\n" + up);
    EXPECT_DOUBLE_EQ(Game.FrameStep, 0.017 * Game.GameSpeed);
    EXPECT_NE(DumpGameState(), before);
    Run("frame 2");
    EXPECT_DOUBLE_EQ(Game.FrameStep, 0.017 * Game.GameSpeed);
  }
}

TEST_F(InputScenario, PauseKeyDoesNothingInTheMenu) {
  Run("frame 3\nkey 32 down\nframe\nkey 32 up\nframe");
  EXPECT_DOUBLE_EQ(Game.NowTicks, 5 * 17);
  EXPECT_NE(Game.MenuActive, 0);
}

TEST_F(InputScenario, TimeAwayIsNoGameTimeButAHitchStillCounts) {
  StartRally();
  const int32_t score1 = Game.Score1, score2 = Game.Score2;
  const double ballX = Game.BallX, ballVX = Game.BallVX;
  Run("focus off\nframe 300\nfocus on\nframe");  // five seconds in another window
  EXPECT_DOUBLE_EQ(Game.FrameStep, 0.017 * Game.GameSpeed);
  EXPECT_EQ(Game.Score1, score1);
  EXPECT_EQ(Game.Score2, score2);
  EXPECT_NEAR(Game.BallX, ballX + ballVX * Game.FrameStep, 1e-9);

  Run("frame +5000");  // active all along: the whole frame in one step
  EXPECT_DOUBLE_EQ(Game.FrameStep, 5 * Game.GameSpeed);
}

TEST_F(InputScenario, TapsShorterThanAFrameClickOnceInTheMenu) {
  // The mouse button, then pad A: each tap toggles the Player 1 button once.
  Run("frame\nmouse 100 150\nbutton down\nbutton up\nframe");
  EXPECT_EQ(Game.MenuPlayer1Computer, -1);
  Run("frame 30");
  EXPECT_EQ(Game.MenuPlayer1Computer, -1);
  Run("pad 1 attach\npad 1 button A down\npad 1 button A up\nframe");
  EXPECT_EQ(Game.MenuPlayer1Computer, 0);
  Run("frame 30");
  EXPECT_EQ(Game.MenuPlayer1Computer, 0);
  // Holding keeps the repeat: a click every 10 units of game time.
  Run("pad 1 button A down\nframe 18");
  EXPECT_EQ(Game.MenuPlayer1Computer, 0);
}

TEST_F(InputScenario, StickSteersTheMenuCursorAcrossThePictureInASecond) {
  Run("mouse 0 0\nframe\npad 2 attach\npad 2 axis LEFTX 32767\nframe 30 +17");
  EXPECT_EQ(Game.MouseX, 326);  // 640 pixels a second for 0.51 s
  EXPECT_EQ(Game.MouseY, 0);
  Run("frame 60");
  EXPECT_EQ(Game.MouseX, 639);
  Run("pad 2 axis LEFTX -4000\npad 2 axis LEFTY 32767\nframe 30");
  EXPECT_EQ(Game.MouseX, 639);  // within the dead zone
  EXPECT_EQ(Game.MouseY, 326);
  Run("pad 2 axis LEFTY 0\nmouse 50 60\nframe");  // the mouse takes the cursor back
  EXPECT_EQ(Game.MouseX, 50);
  EXPECT_EQ(Game.MouseY, 60);
}

TEST_F(InputScenario, PadCommandsNeedAnAttachedPad) {
  std::string error;
  ScriptCommand command;
  ASSERT_TRUE(ParseScriptLine("pad 3 button A down", command, error));
  EXPECT_EQ(runner_->Execute(command, error), RunnerOutcome::ScriptError);
  EXPECT_EQ(error, "pad 3 is not attached");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The runner keeps no copy of each frame: a shot reads the presented back
// buffer. Whatever runs between frames (input, time away, a paused frame),
// the shot must be the picture last presented, which a copy at every
// present records here for comparison.
TEST_F(InputScenario, ShotIsTheLastPresentedPictureWithoutACopyPerFrame) {
  runner_->Backend().CaptureFrames = true;
  const std::string shot = folder_ + "/shot.png", expected = folder_ + "/expected.png";
  std::string error;
  const auto shotMatches = [&](const std::string& script) {
    Run(script + "\nshot " + shot);
    const std::vector<uint16_t>& copy = runner_->Backend().LastFrame;
    const std::vector<uint16_t> black(640 * 480, 0);
    EXPECT_TRUE(
        WriteRgb565Png(expected, copy.empty() ? black.data() : copy.data(), 640, 480, error))
        << error;
    EXPECT_EQ(FileBytes(shot), FileBytes(expected)) << script;
  };
  shotMatches("mouse 10 10");  // before the first frame: black
  shotMatches("frame 40");
  shotMatches("frame 3\nmouse 320 50\nkey 81 down\nfocus off\nframe 5\nkey 81 up");
  shotMatches("focus on\nframe\nbutton down\nframe\nbutton up\nframe 160");
  shotMatches("key 32 down\nframe\nkey 32 up");  // the paused picture
  EXPECT_NE(FileBytes(shot).size(), 0u);
}

}  // namespace
