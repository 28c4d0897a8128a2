// The real game in a real X server, played as a person would: screenshots of
// the menu, hovering and clicking buttons, keys, the language switch, Quit
// writing the settings, and a start with a missing greetings file.
// Needs Xvfb, xdotool and ImageMagick's import (installed by scripts/setup.sh).
// TIVOLUX_E2E_GAME names another build of the game to play (the Windows .exe),
// TIVOLUX_E2E_LAUNCHER what starts it (wine), TIVOLUX_E2E_FIRST_MENU_MS how
// long its first menu may take to appear (Wine's first start is slow).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MessageScreen.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "resources/Resources.h"
#include "tests/e2e/Screenshots.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"
#include "tests/support/XDisplays.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

constexpr int kScale = 2;  // a 1280 x 960 screen shows the picture at twice its size

std::string Setting(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

int RunCommand(const std::string& command) {
  return std::system(command.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool IsLit(uint32_t rgb) {
  return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0) > 120;
}

bool AtLeast(uint32_t seen, uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0})
    if (Channel(seen, shift) + tolerance < Channel(expected, shift)) return false;
  return true;
}

bool Near(uint32_t seen, uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(Channel(seen, shift) - Channel(expected, shift)) > tolerance) return false;
  return true;
}

// The game's own stored pictures, as the display shows them.
class StoredPictures {
 public:
  StoredPictures() {
    SetupImageList(list_);
    list_.BuildDisplayCopies();
  }
  // Colour of pattern `pattern` of `item` at (x, y) within the pattern.
  uint32_t Pixel(int item, int pattern, int x, int y) const {
    const TPictureCollectionItem& it = list_.Items[item];
    const int w = it.EffectivePatternWidth(), h = it.EffectivePatternHeight();
    const int columns = it.DisplayWidth / w;
    const int px = (pattern % columns) * w + x, py = (pattern / columns) * h + y;
    return Expand565(it.DisplayPixels[static_cast<size_t>(py) * it.DisplayWidth + px]);
  }
  int Width(int item) const { return list_.Items[item].EffectivePatternWidth(); }
  int Height(int item) const { return list_.Items[item].EffectivePatternHeight(); }

 private:
  TDXImageList list_;
};

// Share of the pattern's lit pixels, placed with its top-left at (left, top)
// in picture pixels, whose screen colour passes `matches` (seen, expected).
double MatchingShare(const Shot& shot, const StoredPictures& pictures, int item, int pattern,
                     int left, int top, bool (*matches)(uint32_t, uint32_t, int)) {
  int lit = 0, matched = 0;
  for (int y = 0; y < pictures.Height(item); ++y)
    for (int x = 0; x < pictures.Width(item); ++x) {
      const uint32_t expected = pictures.Pixel(item, pattern, x, y);
      if (!IsLit(expected)) continue;
      ++lit;
      matched += matches(shot.At((left + x) * kScale, (top + y) * kScale), expected, 24);
    }
  return lit ? static_cast<double>(matched) / lit : 0.0;
}

// Shown at least as bright: effects only ever add light over the menu.
double LitShare(const Shot& shot, const StoredPictures& pictures, int item, int pattern, int left,
                int top) {
  return MatchingShare(shot, pictures, item, pattern, left, top, AtLeast);
}

// Shown close to the stored colour: high for a button drawn once, lower for a
// trembling one.
double ExactShare(const Shot& shot, const StoredPictures& pictures, int item, int pattern, int left,
                  int top) {
  return MatchingShare(shot, pictures, item, pattern, left, top, Near);
}

// Of the pixels where pattern `shown` is lit and pattern `other` is dark, the
// share that the screen shows lit: tells two labels apart whatever they share.
double DistinctShare(const Shot& shot, const StoredPictures& pictures, int shown, int other,
                     int left, int top) {
  int count = 0, matched = 0;
  for (int y = 0; y < pictures.Height(ItemMenu); ++y)
    for (int x = 0; x < pictures.Width(ItemMenu); ++x) {
      const uint32_t a = pictures.Pixel(ItemMenu, shown, x, y);
      const uint32_t b = pictures.Pixel(ItemMenu, other, x, y);
      if (!IsLit(a) || IsLit(b)) continue;
      ++count;
      matched += AtLeast(shot.At((left + x) * kScale, (top + y) * kScale), a, 24);
    }
  return count ? static_cast<double>(matched) / count : 0.0;
}

// Topmost row (picture pixels) of the lit column x = 15 of the left paddle.
int LeftPaddleTop(const Shot& shot) {
  for (int y = 0; y < 480; ++y)
    if (IsLit(shot.At(15 * kScale, y * kScale))) return y;
  return -1;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      ASSERT_EQ(RunCommand(std::string("command -v ") + tool + " >/dev/null"), 0)
          << tool << " is missing: the test command installs it (scripts/setup.sh)";
    ASSERT_TRUE(fs::exists(game_path_)) << "run from the build's bin folder";
    StartXServer();
    folder_ = MakeTempFolder();
  }

  void TearDown() override {
    game_.Stop();
    server_.Stop();
    RemoveFolder(folder_);
  }

  void StartXServer() {
    for (int number = 140; number < 200; ++number) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (XDisplayInUse(number)) continue;
      display_ = ":" + std::to_string(number);
      server_.Start({"Xvfb", display_, "-screen", "0", "1280x960x24", "-nolisten", "tcp"}, "");
      if (WaitFor(10000, [&] { return fs::exists(socket); })) return;
      server_.Stop();
    }
    FAIL() << "no X server could be started";
  }

  // The built game with the shipped files, in the test's own folder.
  void CopyGame(bool withGreetings) {
    fs::copy(game_path_, folder_ + GameName());
    CopyShippedFiles(folder_, withGreetings);
  }

  std::string GameName() const { return fs::path(game_path_).filename().string(); }

  void StartGame() {
    std::vector<std::string> command;
    if (!launcher_.empty()) command.push_back(launcher_);
    command.push_back(folder_ + GameName());
    // Started from another folder: its files are found beside the executable.
    fs::create_directories(folder_ + "elsewhere");
    game_.Start(command, display_, folder_ + "elsewhere", folder_ + "stderr.txt");
  }

  // Keys go to the window with the input focus; without a window manager a
  // window that does not take it by itself (Wine's) is given it.
  void FocusGame() { Xdo("search --sync --name '^Tivolux$' windowfocus --sync >/dev/null 2>&1"); }

  void Xdo(const std::string& arguments) {
    ASSERT_EQ(RunCommand("DISPLAY=" + display_ + " xdotool " + arguments), 0) << arguments;
  }
  void MoveTo(int pictureX, int pictureY) {
    Xdo("mousemove " + std::to_string(pictureX * kScale + 1) + " " +
        std::to_string(pictureY * kScale + 1));
  }
  // A press as a hand makes it: a frame sees the cursor before the button
  // goes down, and the button is held for several frames.
  void ClickAt(int pictureX, int pictureY) {
    MoveTo(pictureX, pictureY);
    Sleep(150);
    Xdo("mousedown 1");
    Sleep(120);  // several frames, but less than the repeat delay of 10 game units
    Xdo("mouseup 1");
    Sleep(150);
  }

  Shot Screenshot() {
    const std::string path = folder_ + "shot.png";
    fs::remove(path);
    Shot shot;
    if (!TakeScreenshot(display_, path, shot)) ADD_FAILURE() << "no screenshot";
    return shot;
  }

  // The ball stands at its serve position in the middle.
  bool BallAtServe(const Shot& shot) const {
    return LitShare(shot, pictures_, ItemBall, 0, 314, 234) > 0.9;
  }

  // Clicks Language until the player button shows label pattern `shown` and
  // not `other` (Human 2, Mensch 8), waiting for each click's effect; false
  // after three clicks without it.
  bool ClickLanguageUntilShown(int shown, int other) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ClickAt(320, 380);
      MoveTo(5, 470);
      if (WaitFor(3000, [&] {
            const Shot shot = Screenshot();
            return DistinctShare(shot, pictures_, shown, other, 10, 125) > 0.9 &&
                   DistinctShare(shot, pictures_, other, shown, 10, 125) < 0.5;
          }))
        return true;
    }
    return false;
  }

  // Waits until the menu's Start button is shown with its stored picture.
  bool WaitForMenu(int milliseconds) {
    return WaitFor(milliseconds, [&] {
      Shot shot = Screenshot();
      return shot.Width == 1280 && LitShare(shot, pictures_, ItemMenu, 0, 230, 25) > 0.9;
    });
  }

  StoredPictures pictures_;
  const std::string game_path_ = Setting("TIVOLUX_E2E_GAME", "./tivolux");
  const std::string launcher_ = Setting("TIVOLUX_E2E_LAUNCHER", "");
  const int first_menu_ms_ = std::stoi(Setting("TIVOLUX_E2E_FIRST_MENU_MS", "15000"));
  std::string display_;
  std::string folder_;
  Child server_;
  Child game_;
};

TEST_F(WindowTest, PlayerWorksTheMenuPlaysAndQuitSaves) {
  CopyGame(true);
  StartGame();
  MoveTo(5, 470);  // away from every button
  ASSERT_TRUE(WaitForMenu(first_menu_ms_)) << "the menu's Start button never appeared";
  EXPECT_EQ(game_.Poll(), -1) << "the game ended by itself";
  FocusGame();

  // Hovering Start makes it tremble: its copies no longer sit exactly on the picture.
  MoveTo(320, 50);
  bool trembled = WaitFor(
      3000, [&] { return ExactShare(Screenshot(), pictures_, ItemMenu, 0, 230, 25) < 0.8; });
  EXPECT_TRUE(trembled) << "the hovered Start button did not change";

  // Start: the menu goes, both (human) paddles stand at 225 and the ball
  // waits for its serve in the middle.
  ClickAt(320, 50);
  MoveTo(5, 470);
  Shot started;
  EXPECT_TRUE(WaitFor(3000, [&] {
    started = Screenshot();
    return LitShare(started, pictures_, ItemMenu, 0, 230, 25) < 0.5 && BallAtServe(started);
  })) << "the menu is still shown, or no serve waits";
  EXPECT_GT(LitShare(started, pictures_, ItemPaddle, 0, 10, 225), 0.9) << "left paddle";
  EXPECT_GT(LitShare(started, pictures_, ItemPaddle, 0, 620, 225), 0.9) << "right paddle";

  // Holding Q after the serve countdown (over when the ball leaves the
  // middle) moves the left paddle up.
  EXPECT_TRUE(WaitFor(10000, [&] { return !BallAtServe(Screenshot()); })) << "no serve";
  // Letters sent away by Start may still cross the paddle's column.
  int topBefore = -1;
  EXPECT_TRUE(WaitFor(3000, [&] { return (topBefore = LeftPaddleTop(Screenshot())) >= 200; }))
      << "the left paddle does not stand in the middle: " << topBefore;
  Xdo("keydown q");
  EXPECT_TRUE(WaitFor(3000, [&] { return LeftPaddleTop(Screenshot()) < topBefore - 20; }))
      << "Q did not move the left paddle up";
  Xdo("keyup q");

  // Esc brings the menu back; held until it does, as the game reads the key
  // state once a frame.
  Xdo("keydown Escape");
  EXPECT_TRUE(WaitForMenu(3000)) << "Esc did not show the menu";
  Xdo("keyup Escape");

  // Language: the player buttons change from "Human" to "Mensch", and back.
  // The click delay set by Start counts down only while the menu is shown,
  // so a click soon after Esc may not count yet: it is clicked again then.
  EXPECT_TRUE(ClickLanguageUntilShown(8, 2)) << "no \"Mensch\" after Language";
  EXPECT_TRUE(ClickLanguageUntilShown(2, 8)) << "not back in English";

  // Quit ends the program and writes the settings.
  ClickAt(320, 445);
  int exitCode = -1;
  EXPECT_TRUE(WaitFor(5000, [&] { return (exitCode = game_.Poll()) != -1; }))
      << "Quit did not end the game";
  EXPECT_EQ(exitCode, 0);
  std::string settings;
  for (const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().filename().string() == "tivolux.ini" ||
        entry.path().filename().string() == "Tivolux.ini")
      settings = ReadFile(entry.path().string());
  EXPECT_EQ(settings, ShippedSettings);
  EXPECT_TRUE(fs::is_empty(folder_ + "elsewhere")) << "a file was written to the working folder";
}

// The glyph of `c` in the game's font (letters shown as capitals).
int GlyphOf(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return static_cast<int>(std::string(FontGlyphOrder).find(c));
}

// Whether the screen shows `text` as the in-window message: the box's and the
// button's frames where the layout puts them, and every glyph of the text.
bool ShowsMessage(const Shot& shot, const StoredPictures& pictures, const std::string& text) {
  if (shot.Width != 1280) return false;
  const MessageLayout layout = LayOutMessage(text);
  const uint32_t frame = Expand565(ToRgb565(0x00FF00));
  for (const TRect& rect : {layout.Box, layout.Button})
    for (int x = rect.Left; x < rect.Right; x += 7)
      if (!Near(shot.At(x * kScale, rect.Top * kScale), frame, 8)) return false;
  const std::string& line = layout.Lines[0];
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    const int left = MessageLineLeft(line.size()) + 20 * static_cast<int>(i);
    if (LitShare(shot, pictures, ItemFont, GlyphOf(line[i]), left, layout.TextTop) < 0.9)
      return false;
  }
  return true;
}

// A start-up error stops start-up until the player answers it. The Windows
// game shows the system's message box (Wine's); the Linux game asks SDL for
// one, which in this X server cannot open (no message helper, and no fonts
// for SDL's own box), so the message appears in the game's window instead.
TEST_F(WindowTest, MissingGreetingsFileIsReportedUntilAnsweredAndTheGameGoesOn) {
  CopyGame(false);
  StartGame();
  // The message names the file; Wine writes the folder as a Windows path.
  const std::string text = folder_ + "gr.sys: File not found.";
  bool reported = WaitFor(first_menu_ms_, [&] {
    return ReadFile(folder_ + "stderr.txt").find("gr.sys: File not found.") != std::string::npos;
  });
  ASSERT_TRUE(reported) << "no \"gr.sys: File not found.\" report; stderr: "
                        << ReadFile(folder_ + "stderr.txt");
  if (!launcher_.empty()) {
    // Answer the system's box as a player would: Return with the pointer over it.
    for (int attempt = 0; attempt < 20 && !WaitForMenu(500); ++attempt) {
      MoveTo(320, 165);
      RunCommand("DISPLAY=" + display_ + " xdotool key Return >/dev/null 2>&1");
    }
  } else {
    ASSERT_TRUE(WaitFor(5000, [&] { return ShowsMessage(Screenshot(), pictures_, text); }))
        << "the message is not shown in the game's window";
    EXPECT_FALSE(WaitForMenu(1000)) << "start-up went on before the message was answered";
    EXPECT_TRUE(ShowsMessage(Screenshot(), pictures_, text));
    FocusGame();
    const MessageLayout layout = LayOutMessage(text);
    ClickAt((layout.Button.Left + layout.Button.Right) / 2,
            (layout.Button.Top + layout.Button.Bottom) / 2);
  }
  MoveTo(5, 470);
  EXPECT_TRUE(WaitForMenu(5000)) << "the game did not go on to its menu";
  EXPECT_EQ(game_.Poll(), -1);
}

}  // namespace
