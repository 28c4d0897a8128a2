// SdlBackend: the real window. A borderless full-screen window on the
// desktop's mode showing the 640 x 480 picture filling the screen (or by
// whole factors), through the renderer or our own software path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/ImageList.h"
#include "platform/Scaling.h"
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/PresentChoice.h"

class SdlBackend : public PlatformBackend {
 public:
  explicit SdlBackend(const DisplayOptions& options);
  ~SdlBackend() override;
  bool Ok() const { return window_ != nullptr; }

  // Time while a message is shown is no game time: the counter stands still.
  uint64_t TickCount() override { return SDL_GetTicks64() - messageMs_; }
  void ProcessEvents() override;
  void WaitForEvent() override;
  bool QuitRequested() override { return quit_; }
  bool IsActive() override { return focused_; }
  void Present(const uint16_t* pixels) override;
  void EnterFullScreen() override;
  void SetSystemCursorVisible(bool visible) override;
  void SetWindowIcon(const unsigned char* bmp, size_t size) override;
  void ReadKeyboard(bool keys[256]) override;
  bool ReadLeftButton() override;
  void ReadCursor(int32_t& x, int32_t& y) override;
  void ReadPads(PadState pads[PadSlotCount]) override;
  void ShowMessage(const std::string& text) override;

 private:
  void HandleEvent(const SDL_Event& event);
  void NoteTap(const SDL_Event& event);
  void ToggleFullScreen();
  void ReadRefreshRate();
  uint64_t RefreshPeriodNs() const;
  void PaceToRefresh();
  void WatchVsync();
  void CreateRenderer(bool acceleratedOnly);
  void LeaveRenderer();
  bool StartSoftwarePath();
  void PresentThroughRenderer(const uint16_t* pixels);
  void PresentThroughSurface(const uint16_t* pixels);
  bool DrawPrescaled(const PictureLayout& layout);
  void ShowMessageInWindow(const std::string& text);
  bool AnswersMessage(const SDL_Event& event, const TRect& button);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // the picture enlarged by whole factors (GPU path)
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  ScaleMode scaleMode_ = ScaleMode::SharpBilinear;
  bool software_ = false;  // presenting through the window surface
  SoftwareScaler scaler_;
  const SDL_Surface* surface_ = nullptr;  // the surface the scaler is set up for
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  void* surfacePixels_ = nullptr;
  // Automatic choice: the renderer's first frames are watched for their cost.
  bool watchCost_ = false;
  PresentCostWatch costWatch_;
  bool redrawAll_ = true;  // the window's contents may be lost (exposed)
  bool vsync_ = false;     // the renderer waits for the vertical blank by itself
  bool fullScreen_ = false;
  bool shown_ = false;
  bool quit_ = false;
  bool focused_ = true;
  // The last present, for the cursor's mapping: the picture's place in the
  // output, and the output's and the window's sizes then.
  PictureLayout layout_;
  int outputWidth_ = 640;
  int outputHeight_ = 480;
  int windowWidth_ = 640;
  int windowHeight_ = 480;
  int refreshHz_ = 60;
  uint64_t nextPresentNs_ = 0;  // pacing: when the next present is due
  uint64_t lastPresentNs_ = 0;  // vsync watch: when the previous present returned
  int fastPresents_ = 0;        // vsync watch: presents in a row that did not wait
  // Presses seen in this pass's events, so a tap between two frames counts.
  bool keyTapped_[256] = {};
  bool leftButtonTapped_ = false;
  // The in-window message: the back buffer last presented (its picture goes
  // dimmed behind the message), what was pressed on it, the time it took.
  const uint16_t* lastPixels_ = nullptr;
  bool buttonPressed_ = false;
  SDL_Scancode keyPressed_ = SDL_SCANCODE_UNKNOWN;
  int padButtonPressed_ = -1;
  uint64_t messageMs_ = 0;
  SdlGamepads gamepads_;
};
