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

  // The ball stands at its serve position, lit where it is drawn (13 x 13).
  static bool BallAtServe(const Shot& shot) { return shot.LitIn(314, 234, 327, 247) > 60; }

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

  // Start, clicked again should the first click come before a frame saw the
  // cursor there (once the match runs, a click does nothing).
  MoveTo(320, 50);
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    Xdo("click 1");
    started = WaitFor(2000, [&] {
      const Shot shot = Screenshot();
      return shot.LitIn(230, 25, 410, 75) < 1500 && BallAtServe(shot);
    });
  }
  ASSERT_TRUE(started) << "Start did not begin a match";
  MoveTo(5, 470);
  // The serve countdown (the paddles glide to the middle meanwhile) ends when
  // the ball leaves the middle.
  ASSERT_TRUE(WaitFor(10000, [&] { return !BallAtServe(Screenshot()); })) << "no serve";

  // Up, then Down, move the right (human) paddle.
  const int top = RightPaddleTop(Screenshot());
  EXPECT_GE(top, 150);
  int afterUp = top;
  Xdo("keydown Up");
  EXPECT_TRUE(WaitFor(3000, [&] { return (afterUp = RightPaddleTop(Screenshot())) < top - 20; }))
      << "Up did not move the right paddle up";
  Xdo("keyup Up");
  int afterDown = afterUp;
  Xdo("keydown Down");
  EXPECT_TRUE(WaitFor(3000, [&] {
    return (afterDown = RightPaddleTop(Screenshot())) > afterUp + 20;
  })) << "Down did not move the right paddle down";
  Xdo("keyup Down");

  // Space: the picture stands still, dimmed, with the label in the middle
  // the only bright thing on it.
  Tap("space");
  Shot paused;
  EXPECT_TRUE(WaitFor(3000, [&] {
    paused = Screenshot();
    return paused.BrightCount(270, 230, 370, 250, true) > 300 &&
           paused.BrightCount(270, 230, 370, 250, false) == 0;
  })) << "no dimmed picture with the Pause label";
  // Over several frames the paused picture does not change.
  const Shot stillPaused = Screenshot();
  EXPECT_TRUE(paused.Rgb == stillPaused.Rgb) << "the paused picture changed";

  // Space again goes on at full brightness, and the game moves.
  Tap("space");
  Shot goingOn;
  EXPECT_TRUE(WaitFor(3000, [&] {
    goingOn = Screenshot();
    return goingOn.BrightCount(270, 230, 370, 250, false) > 100;
  })) << "still dimmed";
  EXPECT_TRUE(WaitFor(3000, [&] { return !(goingOn.Rgb == Screenshot().Rgb); }))
      << "the game did not go on";
}

}  // namespace
