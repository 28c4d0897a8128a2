// The real game in a real X server with the keys players reach for: the arrow
// keys move the right paddle, Space pauses (a frozen, dimmed picture with its
// label) and goes on; and the window carries the game's icon.
// Needs Xvfb, xdotool and ImageMagick's import (installed by scripts/setup.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/Screenshots.h"
#include "tests/e2e/XServer.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

namespace fs = std::filesystem;

namespace {

using namespace e2e;

constexpr int kScale = 2;  // a 1280 x 960 screen shows the picture at twice its size

// A screenshot read in picture pixels, kScale screen pixels a side.
struct Shot : e2e::Shot {
  int Brightness(int x, int y) const {
    const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
    return p[0] + p[1] + p[2];
  }
  bool Lit(int pictureX, int pictureY) const {
    return Brightness(pictureX * kScale, pictureY * kScale) > 120;
  }
  // Picture pixels with a channel above half brightness, within a rectangle
  // of the picture, or outside it.
  bool Bright(int pictureX, int pictureY) const {
    const uint8_t* p =
        &Rgb[(static_cast<size_t>(pictureY) * kScale * Width + pictureX * kScale) * 3];
    return std::max({p[0], p[1], p[2]}) > 140;
  }
  int BrightCount(int left, int top, int right, int bottom, bool inside) const {
    int count = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        count += Bright(x, y) && (x >= left && x < right && y >= top && y < bottom) == inside;
    return count;
  }
  int LitIn(int left, int top, int right, int bottom) const {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) lit += Lit(x, y);
    return lit;
  }
};

class CouchInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      ASSERT_EQ(std::system((std::string("command -v ") + tool + " >/dev/null").c_str()), 0)
          << tool << " is missing: the test command installs it (scripts/setup.sh)";
    ASSERT_TRUE(fs::exists("tivolux")) << "run from the build's bin folder";
    folder_ = MakeTempFolder();
    fs::copy("tivolux", folder_ + "tivolux");
    CopyShippedFiles(folder_);
    StartXServer();
  }
  void TearDown() override {
    game_.Stop();
    server_.Stop();
    RemoveFolder(folder_);
  }

  void StartXServer() {
    display_ = server_.Start();
    ASSERT_FALSE(display_.empty()) << "no X server could be started";
  }

  void Xdo(const std::string& arguments) {
    ASSERT_EQ(std::system(("DISPLAY=" + display_ + " xdotool " + arguments).c_str()), 0)
        << arguments;
  }
  void MoveTo(int x, int y) {
    Xdo("mousemove " + std::to_string(x * kScale + 1) + " " + std::to_string(y * kScale + 1));
  }
  // Held for a few frames: the game reads the key state once a frame.
  void Tap(const std::string& key) {
    Xdo("keydown " + key);
    Sleep(120);
    Xdo("keyup " + key);
  }

  Shot Screenshot() {
    const std::string path = folder_ + "shot.png";
    fs::remove(path);
    Shot shot;
    if (!TakeScreenshot(display_, path, shot)) ADD_FAILURE() << "no screenshot";
    return shot;
  }

  // Topmost row of the right paddle (x = 625): the first of 15 lit rows in a
  // row below the score digit (y 5..24), which no spark makes; -1 for none.
  static int RightPaddleTop(const Shot& shot) {
    for (int y = 45, run = 0; y < 480; ++y) {
      run = shot.Lit(625, y) ? run + 1 : 0;
      if (run == 15) return y - 14;
    }
    return -1;
  }

  // The width of the icon set on a window named Tivolux, 0 without one.
  int WindowIconWidth() {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return 0;
    int width = 0;
    const Atom icon = XInternAtom(x, "_NET_WM_ICON", False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && width == 0; ++i) {
        char* name = nullptr;
        const bool ours =
            XFetchName(x, children[i], &name) && name && std::string(name) == "Tivolux";
        if (name) XFree(name);
        if (!ours) continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, children[i], icon, 0, 2, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 2)
          width = static_cast<int>(reinterpret_cast<unsigned long*>(data)[0]);
        if (data) XFree(data);
      }
      if (children) XFree(children);
    }
    XCloseDisplay(x);
    return width;
  }

  std::string display_;
  std::string folder_;
  XServer server_;
  Child game_;
};

TEST_F(CouchInputTest, ArrowKeysMoveTheRightPaddleAndSpacePausesWithItsLabel) {
  game_.Start({folder_ + "tivolux"}, display_, folder_);
  MoveTo(5, 470);
  // The menu's Start button, lit where its picture is.
  ASSERT_TRUE(WaitFor(15000, [&] { return Screenshot().LitIn(230, 25, 410, 75) > 1500; }))
      << "the menu never appeared";
  EXPECT_EQ(WindowIconWidth(), 64) << "the window has no icon of the game";

  MoveTo(320, 50);
  Sleep(150);
  Xdo("click 1");
  MoveTo(5, 470);
  Sleep(2900);  // the serve countdown: paddles glide to the middle meanwhile

  // Up, then Down, move the right (human) paddle.
  const int top = RightPaddleTop(Screenshot());
  Xdo("keydown Up");
  Sleep(400);
  const int afterUp = RightPaddleTop(Screenshot());
  Xdo("keyup Up");
  Xdo("keydown Down");
  Sleep(700);
  const int afterDown = RightPaddleTop(Screenshot());
  Xdo("keyup Down");
  EXPECT_GE(top, 150);
  EXPECT_LT(afterUp, top - 20) << "Up did not move the right paddle up";
  EXPECT_GT(afterDown, afterUp + 20) << "Down did not move the right paddle down";

  // Space: the picture stands still, dimmed, with the label in the middle
  // the only bright thing on it.
  Tap("space");
  Sleep(300);
  const Shot paused = Screenshot();
  Sleep(600);
  const Shot stillPaused = Screenshot();
  EXPECT_GT(paused.BrightCount(270, 230, 370, 250, true), 300) << "no Pause label";
  EXPECT_EQ(paused.BrightCount(270, 230, 370, 250, false), 0) << "not dimmed";
  EXPECT_TRUE(paused.Rgb == stillPaused.Rgb) << "the paused picture changed";

  // Space again goes on at full brightness, and the game moves.
  Tap("space");
  Sleep(300);
  const Shot goingOn = Screenshot();
  Sleep(300);
  EXPECT_GT(goingOn.BrightCount(270, 230, 370, 250, false), 100) << "still dimmed";
  EXPECT_FALSE(goingOn.Rgb == Screenshot().Rgb) << "the game did not go on";
}

}  // namespace
