// Pausing and resuming game time, and the paused picture.
#include "app/Pause.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/Form.h"
#include "core/FrameClock.h"
#include "core/FrameInput.h"
#include "core/GameState.h"
#include "text/Text.h"

namespace {

constexpr std::string_view PauseLabel = "Pause";
constexpr int32_t GlyphCell = 20;

// Either side's pause holds both: online, either player pauses and goes on.
bool PauseKeyDown() {
  return GameInput.EitherHeld(InputPause);
}

double NowMs() {
  return static_cast<double>(GameTicks());
}

// Game time goes on from here as if the time stopped had been one ordinary frame.
void ResumeGameTime() {
  Game.LastTicks = NowMs() - GamePause.FrameMs;
}

void NoteOrdinaryFrame() {
  GamePause.FrameMs = std::clamp(NowMs() - Game.LastTicks, 0.0, MaxResumeFrameMs);
}

// Each channel at half brightness, then the label in the game's own font.
void ShowPausedPicture() {
  if (!Form1->DXDraw1.Surface.Drawing) return;
  uint16_t* pixels = Form1->DXDraw1.Surface.Pixels;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    pixels[i] = static_cast<uint16_t>((GamePause.Picture[i] >> 1) & 0x7BEF);
  const int32_t left = (ScreenWidth - GlyphCell * static_cast<int32_t>(PauseLabel.size())) / 2;
  const int32_t top = (ScreenHeight - GlyphCell) / 2;
  for (size_t i = 0; i < PauseLabel.size(); ++i)
    DrawGlyph(GlyphIndex(PauseLabel[i]), left + GlyphCell * static_cast<int32_t>(i), top, 255);
  Form1->DXDraw1.Flip();
}

}  // namespace

void ResetPause() {
  GamePause.ByKey = false;
  GamePause.KeyWasDown = false;
  GamePause.FrameMs = 17;
}

bool RunPausedFrame() {
  const bool cameBack = Form1->DXTimer1.MissedWhileInactive;
  Form1->DXTimer1.MissedWhileInactive = false;
  const bool keyDown = PauseKeyDown();
  const bool pressed = keyDown && !GamePause.KeyWasDown;
  GamePause.KeyWasDown = keyDown;
  bool resumed = cameBack;
  if (pressed && GamePause.ByKey) {
    GamePause.ByKey = false;
    resumed = true;
  } else if (pressed && Game.MenuActive == 0) {
    GamePause.ByKey = true;
    // Before the frame's first step the back buffer still holds the last picture.
    std::memcpy(GamePause.Picture, Form1->DXDraw1.Surface.Pixels, sizeof GamePause.Picture);
  }
  if (GamePause.ByKey) {
    ShowPausedPicture();
    return true;
  }
  if (resumed)
    ResumeGameTime();
  else
    NoteOrdinaryFrame();
  return false;
}
