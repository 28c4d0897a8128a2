// An online match's frames on the game's record.
#include "app/OnlineFrame.h"

#include "app/Pause.h"
#include "app/Unit1.h"
#include "core/Form.h"
#include "core/FrameClock.h"
#include "core/GameState.h"
#include "core/MatchFields.h"
#include "platform/Backend.h"
#include "rally/Rally.h"
#include "text/Text.h"

void StartCanonicalMatch(uint64_t seed) {
  ResetMatchFields();
  ResetPause();
  SeedRandom(seed);
  FrameClock.Fixed = true;
  FrameClock.Frame = 0;
  Game.NowTicks = 0;
  Game.LastTicks = 0;
  // As a Start from the menu, with both paddles human.
  Game.MenuActive = 0;
  Game.Player1Computer = 0;
  Game.Player2Computer = 0;
  Game.Paddle1Speed = 4.0;
  Game.Paddle2Speed = 4.0;
  RollServeVelocity(30, 2);
  Game.ServeDelay = 80.0;
  SendLettersAway();
}

void RunOnlineFrame(FrameInput input, bool shown) {
  TDXSurface& surface = Form1->DXDraw1.Surface;
  surface.Drawing = shown;
  // Focus lost does not pause an online match: the window's time away is
  // not left out of game time on one side only.
  Form1->DXTimer1.MissedWhileInactive = false;
  GameInput = input;
  ++FrameClock.Frame;
  RunFrameSteps();
  surface.Drawing = true;
}

void EndOnlineClock() {
  FrameClock.Fixed = false;
  Game.LastTicks = static_cast<double>(Platform().TickCount()) - GamePause.FrameMs;
}

bool GameRecordMatch::MatchOver() {
  return Game.MenuActive != 0;
}
