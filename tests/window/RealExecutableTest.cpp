// The real tivolux executable on SDL's offscreen video driver: it starts, runs
// paced frames without spinning a core, shows the picture centred in the
// desktop, and ends with exit code 0 on SIGTERM (the window-close path)
// without writing anything beside itself.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"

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
  void StartGame(std::vector<std::pair<std::string, std::string>> extra = {}) {
    extra.insert(extra.end(), {{"SDL_VIDEODRIVER", "offscreen"},
                               {"SDL_RENDER_DRIVER", "software"},
                               {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                               {"DISPLAY", ""},
                               {"WAYLAND_DISPLAY", ""}});
    process_ = child::Start({gameFolder_ + "tivolux"}, "", scratch_ + "out.txt",
                            scratch_ + "err.txt", child::Environment(extra), scratch_);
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
  EXPECT_LT(cpuUsed, 0.6 * wallTicks) << cpuUsed << " of " << wallTicks << " ticks";
  ASSERT_TRUE(process_.Running());

  TerminateCleanly();
  EXPECT_EQ(Listing(gameFolder_), before);
}

TEST_F(RealExecutable, PresentsFramesCentredOnTheDesktop) {
  // The offscreen driver can save every presented frame as a BMP file in the
  // working folder (the scratch folder); its desktop is 1024 x 768, so the
  // picture sits at scale 1 in the middle with black borders.
  StartGame({{"SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1"}});
  std::vector<std::string> frames;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       frames.size() < 12 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
    frames.clear();
    for (const auto& entry : fs::directory_iterator(scratch_))
      if (entry.path().extension() == ".bmp") frames.push_back(entry.path().string());
  }
  TerminateCleanly();
  ASSERT_GE(frames.size(), 12u) << "frames are not being presented";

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
  int bordersLit = 0, pictureLit = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const bool inPicture = x >= 192 && x < 192 + 640 && y >= 144 && y < 144 + 480;
      (inPicture ? pictureLit : bordersLit) += pixel(x, y) != 0;
    }
  SDL_FreeSurface(frame);
  EXPECT_EQ(bordersLit, 0);
  EXPECT_GT(pictureLit, 0) << "the picture is black";
}

}  // namespace
