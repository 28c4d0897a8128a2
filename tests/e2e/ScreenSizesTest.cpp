// The real game on screens of several sizes in a real X server: by default the
// picture fills the screen's height or width with sharp pixel blocks, with
// --integer-scale it takes whole factors; borders stay black, and the mouse
// hovers the Start button exactly at the screen pixels its edges map to. Both
// present paths: the automatic choice (our software path under Xvfb, whose GL
// is llvmpipe) and the renderer's. Screenshots are kept in the build folder's
// e2e-screens/ for people to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "resources/Resources.h"
#include "tests/e2e/Screenshots.h"
#include "tests/runner/ChildProcess.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"
#include "tests/support/XDisplays.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::Channel;
using e2e::Expand565;
using e2e::LoadPng;
using e2e::Shot;

std::string Capture(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    pclose(pipe);
  }
  return output;
}

int Distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) sum += std::abs(Channel(a, shift) - Channel(b, shift));
  return sum;
}

bool Within(uint32_t seen, uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(Channel(seen, shift) - Channel(expected, shift)) > tolerance) return false;
  return true;
}

bool Near(uint32_t seen, uint32_t expected) {
  return Within(seen, expected, 24);
}

bool Close(uint32_t a, uint32_t b) {
  return Within(a, b, 8);
}

// The Start button's stored picture (Menu pattern 0, 180 x 50 at 230, 25).
class StartPicture {
 public:
  StartPicture() {
    TDXImageList list;
    SetupImageList(list);
    list.BuildDisplayCopies();
    const TPictureCollectionItem& menu = list.Items[ItemMenu];
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 180; ++x)
        pixels_[y][x] =
            Expand565(menu.DisplayPixels[static_cast<size_t>(y) * menu.DisplayWidth + x]);
  }
  uint32_t At(int x, int y) const { return pixels_[y][x]; }
  // Lit, with all eight neighbours close to it: blending cannot move it far.
  bool Interior(int x, int y) const {
    if (x < 1 || y < 1 || x > 178 || y > 48 || Channel(At(x, y), 8) + Channel(At(x, y), 16) < 120)
      return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!Close(At(x + dx, y + dy), At(x, y))) return false;
    return true;
  }

 private:
  uint32_t pixels_[50][180];
};

struct Layout {
  int X, Y, Width, Height;
};

struct ScreenCase {
  const char* Name;
  int Width, Height;
  bool IntegerScale;
  const char* Present;  // TIVOLUX_PRESENT, empty for the automatic choice
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.Name;
}

// Where the picture should be, worked out here on its own.
Layout Expected(const ScreenCase& c) {
  int width, height;
  if (c.IntegerScale) {
    const int factor = std::min(c.Width / 640, c.Height / 480);
    width = 640 * factor, height = 480 * factor;
  } else if (c.Width * 3 >= c.Height * 4) {
    height = c.Height, width = c.Height * 4 / 3;
  } else {
    width = c.Width, height = c.Width * 3 / 4;
  }
  return {(c.Width - width) / 2, (c.Height - height) / 2, width, height};
}

// The screen pixel showing the centre of picture pixel p.
int CentreOf(int p, int offset, int size, int pictureSize) {
  return offset + static_cast<int>(std::floor((p + 0.5) * size / pictureSize));
}

// The first screen pixel whose centre lies in picture pixel p.
int FirstOf(int p, int offset, int size, int pictureSize) {
  return static_cast<int>(std::ceil(offset + static_cast<double>(p) * size / pictureSize - 0.5));
}

class ScreenSizes : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      ASSERT_EQ(std::system((std::string("command -v ") + tool + " >/dev/null").c_str()), 0)
          << tool << " is missing: the test command installs it (scripts/setup.sh)";
    folder_ = MakeTempFolder();
    fs::copy(child::BinFolder() + "tivolux", folder_ + "tivolux");
    CopyShippedFiles(folder_);
    shots_ = child::BinFolder() + "../e2e-screens/";
    fs::create_directories(shots_);
  }
  void TearDown() override {
    game_.KillIfRunning();
    // Ended by SIGTERM, the server removes its lock file and socket.
    if (server_.Pid > 0 && server_.Running()) kill(server_.Pid, SIGTERM);
    if (server_.Pid > 0) server_.WaitFor(5s);
    server_.KillIfRunning();
    RemoveFolder(folder_);
  }

  void StartServer(int width, int height) {
    for (int number = 200; number < 260; ++number) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (XDisplayInUse(number)) continue;
      display_ = ":" + std::to_string(number);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      server_ = child::Start(
          {"/usr/bin/Xvfb", display_, "-screen", "0", screen, "-nolisten", "tcp"}, "", "", "");
      for (int wait = 0; wait < 100 && !fs::exists(socket); ++wait)
        std::this_thread::sleep_for(100ms);
      if (fs::exists(socket)) return;
      server_.KillIfRunning();
    }
    FAIL() << "no X server could be started";
  }

  void Xdo(const std::string& arguments) {
    ASSERT_EQ(std::system(("DISPLAY=" + display_ + " xdotool " + arguments).c_str()), 0);
  }

  Shot Screenshot(const std::string& keepAs = "") {
    const std::string path = keepAs.empty() ? folder_ + "shot.png" : shots_ + keepAs + ".png";
    fs::remove(path);
    Shot shot;
    const std::string command = "import -display " + display_ + " -window root " + path;
    if (std::system(command.c_str()) != 0 || !LoadPng(path, shot)) ADD_FAILURE() << "no screenshot";
    return shot;
  }

  // Share of the Start picture's interior pixels shown at their colour.
  double StartShown(const Shot& shot, const Layout& layout) const {
    int interior = 0, shown = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 180; ++x) {
        if (!start_.Interior(x, y)) continue;
        ++interior;
        shown += Near(shot.At(CentreOf(230 + x, layout.X, layout.Width, 640),
                              CentreOf(25 + y, layout.Y, layout.Height, 480)),
                      start_.At(x, y));
      }
    return interior ? static_cast<double>(shown) / interior : 0.0;
  }

  // Hovered, the button trembles: its copies leave the stored picture; calm,
  // it shows the picture. Frames lag behind the pointer (slowly on a software
  // GL) and flying letters may cross the button, so a state counts once two
  // shots within a few seconds show it.
  bool Shows(bool hovered, int screenX, int screenY, const Layout& layout) {
    Xdo("mousemove " + std::to_string(screenX) + " " + std::to_string(screenY));
    int seen = 0;
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         seen < 2 && std::chrono::steady_clock::now() < deadline;) {
      const double shown = StartShown(Screenshot(), layout);
      seen += hovered ? shown < 0.8 : shown > 0.9;
    }
    return seen == 2;
  }
  bool Hovered(int screenX, int screenY, const Layout& layout) {
    return Shows(true, screenX, screenY, layout);
  }
  bool Calm(int screenX, int screenY, const Layout& layout) {
    return Shows(false, screenX, screenY, layout);
  }

  // Waits for the Start button at its place in `layout`; keeps the shot.
  Shot WaitForMenu(const Layout& layout, const std::string& keepAs) {
    Shot menu;
    // Generous: only a failing run waits it out, and a busy machine is slow.
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < deadline;) {
      menu = Screenshot(keepAs);
      if (!menu.Rgb.empty() && StartShown(menu, layout) > 0.9) break;
      std::this_thread::sleep_for(200ms);
    }
    EXPECT_GT(StartShown(menu, layout), 0.9) << "no Start button where the picture should be; "
                                             << child::ReadFile(folder_ + "stderr.txt");
    return menu;  // the shot that showed the button whole, not a later one
  }

  // Everything outside `layout` black, sharp blocks, and Start hovered
  // exactly from the screen pixels its edges map to.
  void CheckPicture(const Shot& menu, const Layout& layout, int width, int height) {
    ASSERT_EQ(menu.Width, width);
    ASSERT_EQ(menu.Height, height);
    // Black borders, exactly.
    int bordersLit = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= layout.X && x < layout.X + layout.Width && y >= layout.Y &&
                            y < layout.Y + layout.Height;
        bordersLit += !inside && menu.At(x, y) != 0;
      }
    EXPECT_EQ(bordersLit, 0);

    // Sharp blocks: between the centres of two differently coloured neighbours
    // in the Start picture, every screen pixel shows one of the two colours but
    // at most one blended pixel.
    int edges = 0, sharp = 0;
    for (int y = 1; y < 49; ++y)
      for (int x = 1; x < 178; ++x) {
        const uint32_t a = start_.At(x, y), b = start_.At(x + 1, y);
        if (Distance(a, b) < 100) continue;
        bool steady = true;
        for (int dy : {-1, 1})
          steady &= Close(start_.At(x, y + dy), a) && Close(start_.At(x + 1, y + dy), b);
        if (!steady) continue;
        const int screenY = CentreOf(25 + y, layout.Y, layout.Height, 480);
        const int from = CentreOf(230 + x, layout.X, layout.Width, 640);
        const int to = CentreOf(231 + x, layout.X, layout.Width, 640);
        int blended = 0;
        for (int sx = from + 1; sx < to; ++sx) {
          const uint32_t seen = menu.At(sx, screenY);
          blended += !Near(seen, a) && !Near(seen, b);
        }
        ++edges;
        sharp += blended <= 1;
      }
    ASSERT_GT(edges, 40);
    EXPECT_GT(static_cast<double>(sharp) / edges, 0.95) << sharp << " of " << edges;

    // The hover region is x 231..409, y 26..74 in picture pixels.
    const int left = FirstOf(231, layout.X, layout.Width, 640);
    const int right = FirstOf(410, layout.X, layout.Width, 640) - 1;
    const int top = FirstOf(26, layout.Y, layout.Height, 480);
    const int low = FirstOf(75, layout.Y, layout.Height, 480) - 1;  // picture row 74
    const int nearRight = FirstOf(405, layout.X, layout.Width, 640);
    EXPECT_TRUE(Calm(left - 1, low, layout)) << "x " << left - 1;
    EXPECT_TRUE(Hovered(left, low, layout)) << "x " << left;
    EXPECT_TRUE(Hovered(right, low, layout)) << "x " << right;
    EXPECT_TRUE(Calm(right + 1, low, layout)) << "x " << right + 1;
    EXPECT_TRUE(Calm(nearRight, top - 1, layout)) << "y " << top - 1;
    EXPECT_TRUE(Hovered(nearRight, top, layout)) << "y " << top;
  }

  StartPicture start_;
  std::string folder_, shots_, display_;
  child::Process server_, game_;
};

TEST_P(ScreenSizes, PictureFillsSharplyAndTheMouseMapsToIt) {
  const ScreenCase& c = GetParam();
  const Layout layout = Expected(c);
  StartServer(c.Width, c.Height);
  std::vector<std::string> args = {folder_ + "tivolux"};
  if (c.IntegerScale) args.push_back("--integer-scale");
  game_ = child::Start(
      args, "", "", folder_ + "stderr.txt",
      child::Environment(
          {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", ""}, {"TIVOLUX_PRESENT", c.Present}}),
      folder_);
  ASSERT_GT(game_.Pid, 0);
  Xdo("mousemove 0 0");  // away from every button
  const Shot menu = WaitForMenu(layout, c.Name);
  if (HasFailure()) return;

  CheckPicture(menu, layout, c.Width, c.Height);
  EXPECT_TRUE(game_.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ScreenSizes,
    ::testing::Values(ScreenCase{"fill_1366x768", 1366, 768, false, ""},
                      ScreenCase{"fill_1920x1080", 1920, 1080, false, ""},
                      ScreenCase{"fill_2560x1440", 2560, 1440, false, ""},
                      ScreenCase{"integer_1366x768", 1366, 768, true, ""},
                      ScreenCase{"integer_1920x1080", 1920, 1080, true, ""},
                      ScreenCase{"integer_2560x1440", 2560, 1440, true, ""},
                      ScreenCase{"gpu_fill_1920x1080", 1920, 1080, false, "gpu"},
                      ScreenCase{"gpu_integer_1366x768", 1366, 768, true, "gpu"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.Name); });

// Alt+Enter leaves full screen for a window, which the player then resizes:
// the picture fills the new window's largest 4:3 rectangle.
class ResizedWindow : public ScreenSizes {};

TEST_F(ResizedWindow, PictureFollowsTheWindow) {
  StartServer(1920, 1080);
  game_ =
      child::Start({folder_ + "tivolux"}, "", "", folder_ + "stderr.txt",
                   child::Environment({{"DISPLAY", display_}, {"SDL_VIDEODRIVER", ""}}), folder_);
  ASSERT_GT(game_.Pid, 0);
  Xdo("mousemove 0 0");
  WaitForMenu(Expected({"", 1920, 1080, false, ""}), "window_full_screen");
  if (HasFailure()) return;
  std::string geometry;
  auto value = [&](const std::string& name) {
    const size_t at = geometry.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
  };
  // Polls the window's geometry until `done` holds, for at most 10 s.
  auto waitForGeometry = [&](const std::function<bool()>& done) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      geometry = Capture("DISPLAY=" + display_ +
                         " xdotool search --name '^Tivolux$' getwindowgeometry --shell");
      if (done()) return true;
    }
    return false;
  };
  Xdo("key alt+Return");
  ASSERT_TRUE(waitForGeometry([&] { return value("WIDTH") > 0 && value("WIDTH") < 1920; }))
      << "Alt+Enter did not leave full screen: " << geometry;
  Xdo("search --name '^Tivolux$' windowsize %@ 1000 600");
  ASSERT_TRUE(waitForGeometry([&] { return value("WIDTH") == 1000 && value("HEIGHT") == 600; }))
      << geometry;
  const Layout layout = {value("X") + 100, value("Y"), 800, 600};
  const Shot menu = WaitForMenu(layout, "window_resized_1000x600");
  if (HasFailure()) return;
  CheckPicture(menu, layout, 1920, 1080);
  EXPECT_TRUE(game_.Running());
}

}  // namespace
