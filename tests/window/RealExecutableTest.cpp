// The real tivolux executable on SDL's offscreen video driver: it starts, runs
// paced frames without spinning a core, shows the picture filling the
// desktop (or centred at whole factors), and ends with exit code 0 on SIGTERM (the window-close
// path) without writing anything beside itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/MessageScreen.h"
#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ShippedFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every entry below `folder` with its size and modification time.
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    stat(entry.path().c_str(), &info);
    entries[entry.path().string()] = std::to_string(info.st_size) + " " +
                                     std::to_string(info.st_mtim.tv_sec) + "." +
                                     std::to_string(info.st_mtim.tv_nsec);
  }
  return entries;
}

// User plus system CPU time of the whole process, in clock ticks.
long CpuTicks(pid_t pid) {
  const std::string stat = child::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t afterName = stat.rfind(')');
  if (afterName == std::string::npos) return -1;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class RealExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    gameFolder_ = MakeTempFolder();
    scratch_ = MakeTempFolder();
    fs::copy_file(child::BinFolder() + "tivolux", gameFolder_ + "tivolux");
    CopyShippedFiles(gameFolder_);
    fs::permissions(gameFolder_ + "tivolux", fs::perms::owner_all);
  }
  void TearDown() override {
    process_.KillIfRunning();
    RemoveFolder(gameFolder_);
    RemoveFolder(scratch_);
  }

  // The offscreen driver with plain software presentation: the driver's own
  // GL emulation would cost a core by itself and hide what the game spends.
  // No display variables, so a message box cannot open and wait for a click.
  void StartGame(std::vector<std::pair<std::string, std::string>> extra = {},
                 const std::vector<std::string>& args = {}) {
    extra.insert(extra.end(), {{"SDL_VIDEODRIVER", "offscreen"},
                               {"SDL_RENDER_DRIVER", "software"},
                               {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                               {"DISPLAY", ""},
                               {"WAYLAND_DISPLAY", ""}});
    std::vector<std::string> argv = {gameFolder_ + "tivolux"};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = child::Start(argv, "", scratch_ + "out.txt", scratch_ + "err.txt",
                            child::Environment(extra), scratch_);
    ASSERT_GT(process_.Pid, 0);
  }

  // Sends SIGTERM and expects a clean exit with code 0.
  void TerminateCleanly() {
    kill(process_.Pid, SIGTERM);
    ASSERT_TRUE(process_.WaitFor(10s)) << "still running 10 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(*process_.Status)) << "ended by signal " << WTERMSIG(*process_.Status);
    EXPECT_EQ(WEXITSTATUS(*process_.Status), 0) << child::ReadFile(scratch_ + "err.txt");
  }

  std::string gameFolder_;
  std::string scratch_;
  child::Process process_;
};

TEST_F(RealExecutable, RunsPacedAndEndsOnSigtermWithoutWritingAFile) {
  const auto before = Listing(gameFolder_);
  StartGame();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(process_.Running()) << child::ReadFile(scratch_ + "err.txt");

  // Paced to the refresh rate the game needs a fraction of a core; a loop that
  // spins would use all of one.
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const long cpuBefore = CpuTicks(process_.Pid);
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(2s);
  const long cpuUsed = CpuTicks(process_.Pid) - cpuBefore;
  const double wallTicks =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count() *
      ticksPerSecond;
  // Sanitized code is several times slower, so its honest frames alone may
  // fill a core; the plain build checks the pacing.
  if (!UnderAddressSanitizer()) {
    EXPECT_LT(cpuUsed, 0.6 * wallTicks) << cpuUsed << " of " << wallTicks << " ticks";
  }
  ASSERT_TRUE(process_.Running());

  TerminateCleanly();
  EXPECT_EQ(Listing(gameFolder_), before);
}

// The offscreen driver can save every presented frame as a BMP file in the
// working folder (the scratch folder); its desktop is 1024 x 768. By default
// the picture fills it; with --integer-scale it sits at scale 1 in the middle
// with black borders. Either way the paddles (x 10 and 620) are lit near the
// picture's sides, which shows where its edges went.
TEST_F(RealExecutable, PresentsFramesFillingOrCentredOnTheDesktop) {
  struct Case {
    std::vector<std::string> Args;
    int X, Y, Width, Height;
  };
  for (const Case& c : {Case{{}, 0, 0, 1024, 768}, Case{{"--integer-scale"}, 192, 144, 640, 480}}) {
    const std::string name = c.Args.empty() ? "default" : c.Args[0];
    for (const auto& entry : fs::directory_iterator(scratch_)) fs::remove(entry.path());
    StartGame({{"SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1"}}, c.Args);
    std::vector<std::string> frames;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         frames.size() < 12 && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(50ms);
      frames.clear();
      for (const auto& entry : fs::directory_iterator(scratch_))
        if (entry.path().extension() == ".bmp") frames.push_back(entry.path().string());
    }
    TerminateCleanly();
    ASSERT_GE(frames.size(), 12u) << name << ": frames are not being presented";

    std::sort(frames.begin(), frames.end());
    SDL_Surface* loaded = SDL_LoadBMP(frames[10].c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->w, 1024);
    ASSERT_EQ(frame->h, 768);
    auto pixel = [&](int x, int y) {
      return static_cast<const uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x] & 0xFFFFFF;
    };
    int bordersLit = 0, leftLit = 0, rightLit = 0;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const int px = (x - c.X) * 640 / c.Width;
        const bool inPicture = x >= c.X && x < c.X + c.Width && y >= c.Y && y < c.Y + c.Height;
        const bool lit = pixel(x, y) != 0;
        if (!inPicture) bordersLit += lit;
        if (inPicture && px >= 10 && px < 20) leftLit += lit;
        if (inPicture && px >= 620 && px < 630) rightLit += lit;
      }
    SDL_FreeSurface(frame);
    EXPECT_EQ(bordersLit, 0) << name;
    EXPECT_GT(leftLit, 0) << name << ": no left paddle";
    EXPECT_GT(rightLit, 0) << name << ": no right paddle";
  }
}

}  // namespace

// Without a display no message box can open: a start-up error appears in the
// game's own window (here at scale 1 in the middle of the 1024 x 768
// desktop), start-up waits for it without running frames, and the system
// closing the window answers it and ends the game.
TEST_F(RealExecutable, MessageWithoutAMessageBoxShowsInTheWindowUntilItCloses) {
  fs::remove(gameFolder_ + "gr.sys");
  StartGame({{"SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1"}}, {"--integer-scale"});
  auto frames = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(scratch_))
      if (entry.path().extension() == ".bmp") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  auto reported = [&] {
    return child::ReadFile(scratch_ + "err.txt").find("File not found.") != std::string::npos &&
           !frames().empty();
  };
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !reported() && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(reported()) << child::ReadFile(scratch_ + "err.txt");
  // Over a second the message is presented again now and then; the game
  // would present sixty frames.
  std::this_thread::sleep_for(1s);
  const std::vector<std::string> shown = frames();
  EXPECT_LT(shown.size(), 15u) << "frames ran while the message was shown";
  ASSERT_TRUE(process_.Running());

  SDL_Surface* loaded = SDL_LoadBMP(shown.back().c_str());
  ASSERT_NE(loaded, nullptr) << SDL_GetError();
  SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(frame, nullptr);
  auto pixel = [&](int x, int y) {
    return static_cast<const uint32_t*>(frame->pixels)[(y + 144) * frame->pitch / 4 + x + 192] &
           0xFFFFFF;
  };
  // The box's and the button's green frames where the message's layout puts
  // them; the button's label lit inside.
  const std::string err = child::ReadFile(scratch_ + "err.txt");
  const size_t start = err.find("Tivolux: ") + 9;
  const MessageLayout layout = LayOutMessage(err.substr(start, err.find('\n', start) - start));
  for (const TRect& rect : {layout.Box, layout.Button})
    for (int x = rect.Left; x < rect.Right; x += 5) {
      EXPECT_EQ(pixel(x, rect.Top), 0x00FF00u) << x << ", " << rect.Top;
      if (HasFailure()) break;
    }
  int labelLit = 0;
  for (int y = layout.Button.Top + 4; y < layout.Button.Bottom - 4; ++y)
    for (int x = layout.Button.Left + 4; x < layout.Button.Right - 4; ++x)
      labelLit += pixel(x, y) != pixel(layout.Button.Left + 3, layout.Button.Top + 3);
  EXPECT_GT(labelLit, 40);
  SDL_FreeSurface(frame);

  TerminateCleanly();
}
