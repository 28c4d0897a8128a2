// The SDL window: creation, presentation, pacing, events and input mapping.
#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdl/Scaling.h"
#include "platform/sdl/SdlApplication.h"

namespace {

// A renderer that claims vsync but returns from this many presents in a row
// in less than half a refresh period is not waiting; we pace it ourselves.
constexpr int FastPresentsBeforePacing = 30;

#ifdef __EMSCRIPTEN__
constexpr bool IsWebPage = true;
#else
constexpr bool IsWebPage = false;
#endif

uint64_t NowNs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t counter = SDL_GetPerformanceCounter();
  return counter / frequency * 1000000000ull + counter % frequency * 1000000000ull / frequency;
}

}  // namespace

SdlBackend::SdlBackend() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return;
  }
  // Created hidden, borderless and as large as the desktop, so the window
  // covers the screen even where no window manager honours the full-screen
  // switch that initialising the display makes.
  SDL_Rect desktop = {0, 0, 640, 480};
#ifdef __EMSCRIPTEN__
  // In a web page the canvas takes the size the page's style gives it (a
  // resizable window follows it), and is drawn on as a 2D canvas: no WebGL.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  SDL_GetDisplayBounds(0, &desktop);
  const Uint32 windowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Tivolux", desktop.x, desktop.y, desktop.w, desktop.h, windowFlags);
  if (!window_) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    return;
  }
  ReadRefreshRate();
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
#ifdef __EMSCRIPTEN__
  // The browser calls each frame at its own refresh; waiting would block the page.
  vsync_ = true;
  // Keys are never text here, so the page does not keep Space or the arrows.
  SDL_StopTextInput();
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (renderer_)
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (!texture_) {
    std::fprintf(stderr, "SDL renderer failed: %s\n", SDL_GetError());
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

SdlBackend::~SdlBackend() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlBackend::ReadRefreshRate() {
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  SDL_DisplayMode mode;
  refreshHz_ = SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                   ? mode.refresh_rate
                   : 60;
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the close button, or SIGTERM / SIGINT turned into an event by SDL
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadRefreshRate();
      break;
    case SDL_KEYDOWN:
      // In a web page full screen is the page's (allowed only on a key or click).
      if (!IsWebPage && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
          (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat)
        ToggleFullScreen();
      break;
    default:
      break;
  }
}

void SdlBackend::ProcessEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlBackend::WaitForEvent() {
  // The timeout only bounds the wait; any event ends it at once.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, 250)) HandleEvent(event);
  // Frames resume with a fresh pacing schedule.
  nextPresentNs_ = 0;
  lastPresentNs_ = 0;
}

// The first initialisation shows the window full screen; later ones (a skin
// change rebuilds the display) keep the mode the player chose with Alt+Enter.
void SdlBackend::EnterFullScreen() {
  if (!window_ || shown_) return;
  shown_ = true;
  SDL_ShowWindow(window_);
  if (!fullScreen_) ToggleFullScreen();
  SDL_RaiseWindow(window_);
}

void SdlBackend::ToggleFullScreen() {
  if (!window_) return;
  if (!fullScreen_) {
    // Covering the desktop first, as at creation, for the same reason.
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &desktop) == 0) {
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, desktop.x, desktop.y);
      SDL_SetWindowSize(window_, desktop.w, desktop.h);
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullScreen_ = true;
    return;
  }
  int windowW = 640, outputW = 640;
  SDL_GetWindowSize(window_, &windowW, nullptr);
  SDL_GetRendererOutputSize(renderer_, &outputW, nullptr);
  SDL_Rect usable = {0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable);
  const WindowSize size = WindowedSize(
      scale_, windowW > 0 ? static_cast<double>(outputW) / windowW : 1.0, usable.w, usable.h);
  SDL_SetWindowFullscreen(window_, 0);
  fullScreen_ = false;
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, size.Width, size.Height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

uint64_t SdlBackend::RefreshPeriodNs() const {
  return 1000000000ull / static_cast<uint64_t>(std::max(refreshHz_, 1));
}

// Sleeps until one refresh period after the previous present. A present that
// is already late resets the schedule instead of rushing to catch up.
void SdlBackend::PaceToRefresh() {
  const uint64_t periodNs = RefreshPeriodNs();
  const uint64_t nowNs = NowNs();
  if (nextPresentNs_ == 0 || nowNs > nextPresentNs_ + periodNs) nextPresentNs_ = nowNs;
  if (nextPresentNs_ > nowNs) SDL_Delay(static_cast<Uint32>((nextPresentNs_ - nowNs) / 1000000));
  nextPresentNs_ += periodNs;
}

// Some drivers (virtual displays among them) accept vsync but never wait.
void SdlBackend::WatchVsync() {
  const uint64_t nowNs = NowNs();
  const bool fast = lastPresentNs_ != 0 && nowNs - lastPresentNs_ < RefreshPeriodNs() / 2;
  lastPresentNs_ = nowNs;
  fastPresents_ = fast ? fastPresents_ + 1 : 0;
  if (fastPresents_ >= FastPresentsBeforePacing) vsync_ = false;
}

void SdlBackend::Present(const uint16_t* pixels) {
  if (!renderer_) return;
  SDL_UpdateTexture(texture_, nullptr, pixels, 640 * 2);
  int outputW = 640, outputH = 480;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  const PictureLayout layout = FitPicture(outputW, outputH);
  scale_ = layout.Scale;
  output_ = {layout.X, layout.Y, layout.Width, layout.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &output_);
  if (!vsync_) PaceToRefresh();
  SDL_RenderPresent(renderer_);
  if (vsync_ && !IsWebPage) WatchVsync();
}

void SdlBackend::SetSystemCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::ReadKeyboard(bool keys[256]) {
  std::fill(keys, keys + 256, false);
  if (!focused_) return;
  SDL_PumpEvents();
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  // Keys by position, whatever the layout.
  keys[27] = state[SDL_SCANCODE_ESCAPE];
  keys[81] = state[SDL_SCANCODE_Q];
  keys[65] = state[SDL_SCANCODE_A];
  keys[91] = state[SDL_SCANCODE_LEFTBRACKET] || state[SDL_SCANCODE_LGUI];
  keys[39] = state[SDL_SCANCODE_APOSTROPHE] || state[SDL_SCANCODE_RIGHT];
}

bool SdlBackend::ReadLeftButton() {
  if (!focused_) return false;
  return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
}

void SdlBackend::ReadCursor(int32_t& x, int32_t& y) {
  int windowX = 0, windowY = 0;
  SDL_GetMouseState(&windowX, &windowY);
  int windowW = 640, windowH = 480, outputW = 640, outputH = 480;
  if (window_) SDL_GetWindowSize(window_, &windowW, &windowH);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  const PicturePoint point = WindowToPicture(windowX, windowY, windowW, windowH, outputW, outputH,
                                             {output_.x, output_.y, output_.w, output_.h, scale_});
  x = point.X;
  y = point.Y;
}

void SdlBackend::ShowMessage(const std::string& text) {
  // A hidden window (before start-up has shown it) cannot be a parent.
  SDL_Window* parent =
      window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) ? window_ : nullptr;
  // Also on standard error, so a report is kept where a terminal or log sees it.
  std::fprintf(stderr, "Tivolux: %s\n", text.c_str());
  std::fflush(stderr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tivolux", text.c_str(), parent);
}

std::unique_ptr<PlatformBackend> CreateSdlBackend() {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Ok()) return nullptr;
  return backend;
}
