// TForm1: component settings, the start-up sequence and the frame routine.
#include "app/Unit1.h"

#include <chrono>

#include "app/OnlineTexts.h"
#include "app/Pause.h"
#include "app/TouchPaddles.h"
#include "core/FrameInput.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "menu/Menu.h"
#include "platform/Backend.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/Rounding.h"
#include "rally/PlayerInput.h"
#include "rally/Rally.h"
#include "resources/EmbeddedAssets.h"
#include "resources/Resources.h"
#include "text/Text.h"

namespace {

// Builds the form, brings the game to its first state and runs the steps of each frame. The
// constructor wires the components, loads the images and calls FormCreate, which fills the game
// state and enables the timer near its end. Each timer call then offers the pass to an online
// match first and otherwise reads local input and calls RunFrameSteps, which online frames use as
// well.
bool g_haveStartupSeed = false;
uint64_t g_startupSeed = 0;

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// An error in a start-up step (a file error, memory running out over a huge
// file) is reported and start-up goes on with the values that hold, so the
// game always reaches its first frame.
template <typename Step>
void RunReportingErrors(Step step) {
  // Catches what derives from std::exception; anything else still leaves the constructor. A step
  // that throws halfway keeps what it had already changed.
  try {
    step();
  } catch (const std::exception& error) {
    ShowPlatformMessage(ErrorMessageText(error));
  }
}

}  // namespace

// Has to be called before the form is built, since FormCreate reads the seed once.
void SetStartupSeed(uint64_t seed) {
  g_haveStartupSeed = true;
  g_startupSeed = seed;
}

void UseClockSeed() {
  g_haveStartupSeed = false;
}

TForm1::TForm1() {
  Form1 = this;
  Caption = "Tivolux";
  Left = 0;
  Top = 0;
  ClientWidth = 640;
  ClientHeight = 480;
  DXDraw1.ImageList = &DXImageList1;
  // Stays off until FormCreate has filled the state the frame steps read.
  DXTimer1.Enabled = false;
  DXTimer1.Interval = 0;
  DXTimer1.ActiveOnly = true;
  // The handler keeps a pointer to this form, so the form must stay in place as long as the timer
  // can fire.
  DXTimer1.OnTimer = [this](int lagCount) { DXTimer1Timer(lagCount); };
  DXInput1.UseDirectInput = true;
  DXInput1.ActiveOnly = true;
  DXInput1.Keyboard.OnUpdate = HoldTouchedPaddleKeys;
  if (const EmbeddedFile* icon = FindEmbeddedAsset("Icon.bmp"))
    SetApplicationIcon(icon->Data, icon->Size);
  // Must come before FormCreate, which measures the font picture and copies the ball, paddle and
  // fire-ice pictures.
  RunReportingErrors([this] { SetupImageList(DXImageList1); });
  ResetPause();
  FormCreate();
}

void TForm1::FormCreate() {
  Platform().SetSystemCursorVisible(false);
  SeedRandom(g_haveStartupSeed ? g_startupSeed : ClockSeed());
  // Glyphs are 20 pixels wide side by side, so a picture 1180 pixels wide gives 59. Overlay text
  // skips indexes from this count on.
  Game.FontGlyphCount = RoundToInt(DXImageList1.Items[ItemFont].Picture.Width / 20.0);
  // Gives the first AdvanceClock a starting point, so it does not measure from tick 0.
  Game.LastTicks = static_cast<double>(Platform().TickCount());
  RollServeVelocity(Game.ServeSpeedRange, 3);
  Game.ServeDelay = 80.0;
  Game.Skins[0].FileName.clear();
  Game.Skins[0].Title = "Tivolux-Standart";
  Game.Skins[0].Description = "Der Tivolux Standart-skn. Nichts besonderes, aber klassisch.";
  // Copied before ListSkins and ReadSettings run, so the Std items hold the pictures as
  // SetupImageList left them.
  DXImageList1.Items[ItemStdBall].Picture = DXImageList1.Items[ItemBall].Picture;
  DXImageList1.Items[ItemStdPaddle].Picture = DXImageList1.Items[ItemPaddle].Picture;
  DXImageList1.Items[ItemStdFI].Picture = DXImageList1.Items[ItemFireIce].Picture;
  // Entry 0, filled above, is counted before ListSkins runs, so the list has one skin even if that
  // step fails.
  Game.SkinCount = 1;
  RunReportingErrors(ListSkins);
  RunReportingErrors(ReadSettings);
  if (Game.Language == 0)
    SpawnLetters("Tivolux V1.1 by J.Dorrwick", 20, 90, 400);
  else
    SpawnLetters("Tivolux V1.1 von J.Dorrwick", 20, 90, 400);
  SpawnLetters("Greetings to everyone in Brakvel", 0, 210, 300);
  SpawnLetters("--+Wendrup rockz+--  :)", 120, 240, 300);
  RunReportingErrors(LoadGreetings);
  DXTimer1.Enabled = true;
  DXDraw1.Initialize();
}

void TForm1::DXTimer1Timer(int /*lagCount*/) {
  // True means the match has used this pass, and running the steps again would advance the game
  // twice.
  if (Online && Online->Pass()) return;
  GameInput = ReadLocalInput();
  RunFrameSteps();
}

void RunFrameSteps() {
  // Has to come before Fill, because a new pause copies the last picture from the back buffer. A
  // paused frame has already been presented, and leaving here keeps AdvanceClock from running.
  if (RunPausedFrame()) return;
  TFormComponents& form = *Form1;
  form.DXDraw1.Fill(0);
  // Sets FrameStep for this frame, so it precedes the steps that move things by it.
  AdvanceClock();
  DrawRally();
  ControlPaddles();
  ServeOrMoveBall();
  BounceBall();
  CheckGoals();
  CheckPaddleHits();
  RunHitEffects();
  RunPowerUps();
  ClampPaddles();
  UpdateSparks();
  DrawScore();
  MenuStep();
  DrawWinnerBanner();
  UpdateLetters();
  form.DXDraw1.ReleaseCanvas();
  DrawScroller();
  // Drawn last before the flip, so the online texts lie over everything else.
  DrawOverlay();
  form.DXDraw1.Flip();
  // Runs after the flip, so what it changes shows from the next frame on.
  CheckMatchEnd();
}
