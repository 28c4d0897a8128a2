// The menu step: cursor position, click detection with its repeat delay, the
// six picture buttons with their hover regions and actions, and the cursor.
#include <cstdint>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "effects/SparkKinds.h"
#include "menu/Menu.h"
#include "menu/PadCursor.h"
#include "menu/SkinBrowser.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "rally/Rally.h"
#include "resources/Resources.h"
#include "text/Text.h"

namespace {

constexpr int32_t PatternsPerLanguage = 6;
constexpr int32_t SlotStart = 0;
constexpr int32_t SlotComputer = 1;
constexpr int32_t SlotHuman = 2;
constexpr int32_t SlotQuit = 3;
constexpr int32_t SlotLanguage = 4;
constexpr int32_t SlotSkin = 5;

constexpr int32_t ButtonWidth = 180;
constexpr int32_t ButtonHeight = 50;
constexpr double ClickRepeatDelay = 10.0;

constexpr int32_t ComputerSlot(int32_t computerFlag) {
  return computerFlag != 0 ? SlotComputer : SlotHuman;
}

int32_t StartSlot() {
  return SlotStart;
}
int32_t Player1Slot() {
  return ComputerSlot(Game.MenuPlayer1Computer);
}
int32_t Player2Slot() {
  return ComputerSlot(Game.MenuPlayer2Computer);
}
int32_t LanguageSlot() {
  return SlotLanguage;
}
int32_t QuitSlot() {
  return SlotQuit;
}
int32_t SkinSlot() {
  return SlotSkin;
}

void StartMatch() {
  Game.MenuActive = 0;
  Game.Player1Computer = Game.MenuPlayer1Computer;
  Game.Player2Computer = Game.MenuPlayer2Computer;
  Game.Paddle1Size = 2;
  Game.Paddle2Size = 2;
  Game.Paddle1Y = PaddleStartY;
  Game.Paddle2Y = PaddleStartY;
  Game.Paddle1Speed = 4.0;
  Game.Paddle2Speed = 4.0;
  Game.BallX = ServePositionX;
  Game.BallY = ServePositionY;
  Game.Score1 = 0;
  Game.Score2 = 0;
  SendLettersAway();
  // A component below 2 is drawn anew from -3.0, -2.9, ..., 3.0; a faster one
  // from the demonstration game is kept.
  RollServeVelocity(30, 2);
  Game.ServeDelay = 80.0;
}

constexpr int32_t ToggledFlag(int32_t flag) {
  return flag != 0 ? 0 : -1;
}

void TogglePlayer1() {
  Game.MenuPlayer1Computer = ToggledFlag(Game.MenuPlayer1Computer);
}
void TogglePlayer2() {
  Game.MenuPlayer2Computer = ToggledFlag(Game.MenuPlayer2Computer);
}

void SwitchLanguage() {
  Game.Language = Game.Language == 0 ? 1 : 0;
}

// The timer stops for good and the form closes even when the settings cannot be
// written: the error is reported, and a program standing still with its timer
// off would help nobody.
void QuitGame() {
  Form1->DXTimer1.Enabled = false;
  try {
    WriteSettings();
  } catch (const EPlatformError& error) {
    ShowPlatformMessage(error.what());
  }
  Form1->Close();
}

// Hover bounds are exclusive: the cursor is on the button when
// Left < MouseX < Right and Top < MouseY < Bottom.
struct MenuButton {
  int32_t CentreX;
  int32_t CentreY;
  int32_t Left;
  int32_t Top;
  int32_t Right;
  int32_t Bottom;
  int32_t (*Slot)();
  void (*Action)();
};

// In drawing and acting order. The Language button reacts ten rows below its
// picture (345-395) and not on its top eleven rows.
constexpr MenuButton MenuButtons[] = {
    {320, 50, 230, 25, 410, 75, StartSlot, StartMatch},
    {100, 150, 10, 125, 190, 175, Player1Slot, TogglePlayer1},
    {540, 150, 450, 125, 630, 175, Player2Slot, TogglePlayer2},
    {320, 370, 230, 355, 410, 405, LanguageSlot, SwitchLanguage},
    {320, 445, 230, 420, 410, 470, QuitSlot, QuitGame},
    {550, 445, 460, 420, 640, 470, SkinSlot, SkinButtonClick},
};

bool IsHovered(const MenuButton& button) {
  return button.Left < Game.MouseX && Game.MouseX < button.Right && button.Top < Game.MouseY &&
         Game.MouseY < button.Bottom;
}

void DrawButtonCopy(const MenuButton& button, int32_t pattern, int32_t angle, int32_t alpha) {
  DrawPatternRotateAdd(Form1->DXImageList1.Items[ItemMenu], Form1->DXDraw1.Surface, button.CentreX,
                       button.CentreY, ButtonWidth, ButtonHeight, pattern, 0.5, 0.5, angle, alpha);
}

// Hovered: three dim copies at random small angles that add up to about the
// normal brightness and make the button tremble.
void DrawButton(const MenuButton& button, bool hovered) {
  const int32_t pattern = ButtonPattern(button.Slot());
  if (!hovered) {
    DrawButtonCopy(button, pattern, 0, 255);
    return;
  }
  for (int copy = 0; copy < 3; ++copy) DrawButtonCopy(button, pattern, Random(11) - 5, 85);
}

void RunButtons() {
  for (const MenuButton& button : MenuButtons) {
    const bool hovered = IsHovered(button);
    DrawButton(button, hovered);
    if (hovered && Game.Clicked != 0) button.Action();
  }
}

// The system cursor, unless a pad's stick steers it.
void ReadMousePosition() {
  const CursorSpeed speed = PadCursorSpeed();
  const TPoint cursor = Form1->DXInput1.Cursor.Position(MouseCursorPos(), speed.X, speed.Y);
  Game.MouseX = cursor.X - Form1->Left;
  Game.MouseY = cursor.Y - Form1->Top;
}

// A click is any frame with the button down once the delay has run out, so a
// held button repeats every ClickRepeatDelay units of game time.
void DetectClick() {
  if (Game.ClickDelay > 0) Game.ClickDelay = Game.ClickDelay - Game.FrameStep;
  const bool buttonDown = Form1->DXInput1.Mouse.Buttons(0);
  if (!buttonDown || Game.ClickDelay > 0) {
    Game.Clicked = 0;
    return;
  }
  Game.Clicked = -1;
  Game.ClickDelay = ClickRepeatDelay;
}

void DrawCursor() {
  DrawPatternRotateAdd(Form1->DXImageList1.Items[ItemCursor], Form1->DXDraw1.Surface, Game.MouseX,
                       Game.MouseY, 12, 21, 0, 0.0, 0.0, 0, 255);
}

}  // namespace

int32_t ButtonPattern(int32_t slot) {
  const int64_t pattern = int64_t{PatternsPerLanguage} * Game.Language + slot;
  return pattern >= 0 && pattern <= INT32_MAX ? static_cast<int32_t>(pattern) : -1;
}

void MenuStep() {
  ReadMousePosition();
  if (Game.MenuActive == 0) return;
  Game.Player1Computer = -1;
  Game.Player2Computer = -1;
  Form1->DXInput1.Mouse.Update();
  DetectClick();
  if (Game.Clicked != 0) SpawnSparks(Game.MouseX, Game.MouseY - 15, SparkMenuClick);
  RunButtons();
  RunSlider();
  DrawCursor();
}
