// The SDL window: creation, presentation, pacing, events and input mapping.
#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/KeyCodes.h"
#include "platform/MessageScreen.h"
#include "platform/Scaling.h"
#include "platform/sdl/PresentChoice.h"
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

// Game key codes by physical key, whatever the layout: the specified keys
// first, then the keys players reach for.
struct KeyMapping {
  SDL_Scancode Scancode;
  int Code;
};

constexpr KeyMapping Keys[] = {
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_Q, KeyQ},
    {SDL_SCANCODE_A, KeyA},
    {SDL_SCANCODE_LEFTBRACKET, KeyLeftWindows},
    {SDL_SCANCODE_LGUI, KeyLeftWindows},
    {SDL_SCANCODE_APOSTROPHE, KeyArrowRight},
    {SDL_SCANCODE_RIGHT, KeyArrowRight},
    {SDL_SCANCODE_UP, KeyArrowUp},
    {SDL_SCANCODE_DOWN, KeyArrowDown},
    {SDL_SCANCODE_W, KeyW},
    {SDL_SCANCODE_S, KeyS},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_PAUSE, KeyPause},
};

uint64_t NowNs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t counter = SDL_GetPerformanceCounter();
  return counter / frequency * 1000000000ull + counter % frequency * 1000000000ull / frequency;
}

// A window surface the scaler can write: four bytes, 8-bit channels.
bool ReadTargetFormat(const SDL_PixelFormat& format, TargetFormat& target) {
  if (format.BytesPerPixel != 4 || format.Rloss || format.Gloss || format.Bloss ||
      format.Rshift % 8 || format.Gshift % 8 || format.Bshift % 8)
    return false;
  target = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
  return true;
}

}  // namespace

SdlBackend::SdlBackend(const DisplayOptions& options) : scaleMode_(options.Scale) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return;
  }
  // Created hidden, borderless and as large as the desktop, so the window
  // covers the screen even where no window manager honours the full-screen
  // switch that initialising the display makes. Resizable for windowed mode.
  SDL_Rect desktop = {0, 0, 640, 480};
#ifdef __EMSCRIPTEN__
  // In a web page the canvas is as large as the page's style makes it (a
  // resizable window follows it); the page shows it. Not high-DPI: SDL's
  // window surface there keeps the page's size while the canvas would grow by
  // the device's pixel ratio, and the picture would fill only a corner of it.
  const Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
#else
  SDL_GetDisplayBounds(0, &desktop);
  const Uint32 windowFlags =
      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Tivolux", desktop.x, desktop.y, desktop.w, desktop.h, windowFlags);
  if (!window_) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    return;
  }
  // Keys are never text in a web page, so the page keeps no key (Space) for itself.
  if (IsWebPage) SDL_StopTextInput();
  SDL_SetWindowMinimumSize(window_, 320, 240);
  ReadRefreshRate();
#if defined(__EMSCRIPTEN__)
  // The browser shows the window surface on a 2D canvas: no WebGL.
  const PresentPath path =
      options.Path == PresentPath::Automatic ? PresentPath::Software : options.Path;
#else
  const PresentPath path = options.Path;
#endif
  if (path != PresentPath::Software) {
    CreateRenderer(true);
    if (renderer_ && path == PresentPath::Automatic && IsSoftwareRasteriser(renderer_)) {
      SDL_DestroyRenderer(renderer_);  // with its texture
      renderer_ = nullptr;
      texture_ = nullptr;
    }
    watchCost_ = renderer_ && path == PresentPath::Automatic;
  }
  if (!renderer_ && StartSoftwarePath()) return;
  // No usable window surface: any renderer, SDL's software one at last.
  if (!renderer_) CreateRenderer(false);
  if (!texture_) {
    std::fprintf(stderr, "SDL renderer failed: %s\n", SDL_GetError());
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

void SdlBackend::CreateRenderer(bool acceleratedOnly) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_ && !acceleratedOnly)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

// The renderer's first frames cost more than our own path would: presenting
// goes on through the window surface (or, where there is none, a renderer).
void SdlBackend::LeaveRenderer() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  SDL_DestroyRenderer(renderer_);  // with its texture
  prescaled_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  redrawAll_ = true;
  if (!StartSoftwarePath()) CreateRenderer(false);
}

// Our own conversion into the window surface. SDL would otherwise back the
// surface with a GL texture of its own, which is what we avoid.
bool SdlBackend::StartSoftwarePath() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  TargetFormat format;
  if (!surface || !ReadTargetFormat(*surface->format, format)) return false;
  software_ = true;
  vsync_ = false;
  return true;
}

SdlBackend::~SdlBackend() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  gamepads_.CloseAll();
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
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) redrawAll_ = true;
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
  NoteTap(event);
  gamepads_.HandleEvent(event);
}

void SdlBackend::NoteTap(const SDL_Event& event) {
  if (!focused_) return;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT)
    leftButtonTapped_ = true;
  if (event.type != SDL_KEYDOWN) return;
  for (const KeyMapping& key : Keys)
    if (key.Scancode == event.key.keysym.scancode) keyTapped_[key.Code] = true;
}

void SdlBackend::ProcessEvents() {
  std::fill(std::begin(keyTapped_), std::end(keyTapped_), false);
  leftButtonTapped_ = false;
  gamepads_.BeginPass();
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
  SDL_Rect usable = {0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable);
  const WindowSize size = WindowedSize(
      layout_.Scale, windowWidth_ > 0 ? static_cast<double>(outputWidth_) / windowWidth_ : 1.0,
      usable.w, usable.h);
  SDL_SetWindowFullscreen(window_, 0);
  fullScreen_ = false;
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowResizable(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, size.Width, size.Height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

uint64_t SdlBackend::RefreshPeriodNs() const {
  return 1000000000ull / static_cast<uint64_t>(std::max(refreshHz_, 1));
}

// Sleeps until one refresh period after the previous present. A present that
// is already late resets the schedule instead of rushing to catch up.
void SdlBackend::PaceToRefresh() {
  if (IsWebPage) return;  // the browser calls every frame at its own refresh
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
  lastPixels_ = pixels;
  if (software_)
    PresentThroughSurface(pixels);
  else if (renderer_)
    PresentThroughRenderer(pixels);
}

// Sharp bilinear on the GPU: the picture enlarged by whole factors (nearest)
// into a target texture, which the final copy shrinks with linear filtering.
// False where the renderer cannot, and the picture is copied directly.
bool SdlBackend::DrawPrescaled(const PictureLayout& layout) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
    return false;
  int width = 640 * PrescaleFactor(layout.Width, 640);
  int height = 480 * PrescaleFactor(layout.Height, 480);
  if (info.max_texture_width > 0) width = std::min(width, info.max_texture_width / 640 * 640);
  if (info.max_texture_height > 0) height = std::min(height, info.max_texture_height / 480 * 480);
  if (width <= 0 || height <= 0) return false;
  if (!prescaled_ || width != prescaledWidth_ || height != prescaledHeight_) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
    if (!prescaled_) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaledWidth_ = width;
    prescaledHeight_ = height;
  }
  if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) return false;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

void SdlBackend::PresentThroughRenderer(const uint16_t* pixels) {
  SDL_UpdateTexture(texture_, nullptr, pixels, 640 * 2);
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  layout_ = FitPicture(outputWidth_, outputHeight_, scaleMode_);
  const bool whole = layout_.Width == 640 * layout_.Scale && layout_.Height == 480 * layout_.Scale;
  const bool prescaled = !whole && DrawPrescaled(layout_);
  const SDL_Rect output = {layout_.X, layout_.Y, layout_.Width, layout_.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, prescaled ? prescaled_ : texture_, nullptr, &output);
  if (!vsync_) PaceToRefresh();
  SDL_RenderPresent(renderer_);
  if (vsync_) WatchVsync();
  if (watchCost_ && costWatch_.CostsTooMuch(ProcessCpuNs(), RefreshPeriodNs())) LeaveRenderer();
  watchCost_ = watchCost_ && !costWatch_.Finished();
}

// Our own conversion and scaling into the window surface. Only rows that
// changed are written and sent; a new surface (resized, re-created) or an
// exposed window gets everything.
void SdlBackend::PresentThroughSurface(const uint16_t* pixels) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  TargetFormat format;
  if (!surface || !ReadTargetFormat(*surface->format, format)) return;
  const bool newSurface = surface != surface_ || surface->w != surfaceWidth_ ||
                          surface->h != surfaceHeight_ || surface->pixels != surfacePixels_;
  if (newSurface) {
    scaler_.Configure(FitPicture(surface->w, surface->h, scaleMode_), surface->w, surface->h,
                      format);
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    surfacePixels_ = surface->pixels;
  }
  const bool everything = newSurface || redrawAll_;
  redrawAll_ = false;
  layout_ = scaler_.Layout();
  outputWidth_ = surface->w;
  outputHeight_ = surface->h;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const RowSpan rows =
      scaler_.Draw(pixels, static_cast<uint8_t*>(surface->pixels), surface->pitch, everything);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  PaceToRefresh();
  if (everything) {
    SDL_UpdateWindowSurface(window_);
  } else if (rows.Bottom > rows.Top) {
    const SDL_Rect changed = {layout_.X, rows.Top, layout_.Width, rows.Bottom - rows.Top};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

void SdlBackend::SetSystemCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::SetWindowIcon(const unsigned char* bmp, size_t size) {
  if (!window_) return;
  SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp, static_cast<int>(size)), 1);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlBackend::ReadKeyboard(bool keys[256]) {
  std::fill(keys, keys + 256, false);
  if (!focused_) return;
  SDL_PumpEvents();
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  for (const KeyMapping& key : Keys)
    keys[key.Code] = keys[key.Code] || state[key.Scancode] || keyTapped_[key.Code];
}

bool SdlBackend::ReadLeftButton() {
  if (!focused_) return false;
  return leftButtonTapped_ ||
         (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
}

void SdlBackend::ReadPads(PadState pads[PadSlotCount]) {
  gamepads_.Read(pads, focused_);
}

void SdlBackend::ReadCursor(int32_t& x, int32_t& y) {
  int windowX = 0, windowY = 0;
  SDL_GetMouseState(&windowX, &windowY);
  const PicturePoint point = WindowToPicture(windowX, windowY, windowWidth_, windowHeight_,
                                             outputWidth_, outputHeight_, layout_);
  x = point.X;
  y = point.Y;
}

// The system's message box, or where it cannot be shown (a desktop without a
// message helper), the message in the game's own window. Either way the game
// waits until it is answered, and that time is no game time.
void SdlBackend::ShowMessage(const std::string& text) {
  const uint64_t shownAt = SDL_GetTicks64();
  // A hidden window (before start-up has shown it) cannot be a parent.
  SDL_Window* parent =
      window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) ? window_ : nullptr;
  // Also on standard error, so a report is kept where a terminal or log sees it.
  std::fprintf(stderr, "Tivolux: %s\n", text.c_str());
  std::fflush(stderr);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tivolux", text.c_str(), parent) != 0)
    ShowMessageInWindow(text);
  messageMs_ += SDL_GetTicks64() - shownAt;
  nextPresentNs_ = 0;
  lastPresentNs_ = 0;
}

// Shown full screen like the game, with the system cursor to aim at the
// button; presented again after every event, so a resized or exposed window
// shows it too. Closing the window answers it (and ends the game).
void SdlBackend::ShowMessageInWindow(const std::string& text) {
  const MessagePainter paint = CurrentMessagePainter();
  if (!window_ || !paint) return;
  auto picture = std::make_unique<TDXSurface>();
  if (lastPixels_) std::memcpy(picture->Pixels, lastPixels_, sizeof picture->Pixels);
  const TRect button = paint(text, *picture);
  EnterFullScreen();
  const int cursor = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  buttonPressed_ = false;
  keyPressed_ = SDL_SCANCODE_UNKNOWN;
  padButtonPressed_ = -1;
  redrawAll_ = true;
  const uint16_t* gamePixels = lastPixels_;
  const bool watching = watchCost_;
  watchCost_ = false;  // its rare presents are not what the game's frames cost
  for (bool answered = false; !answered && !quit_;) {
    Present(picture->Pixels);
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 500)) continue;
    do {
      HandleEvent(event);
      answered = AnswersMessage(event, button) || answered;
    } while (SDL_PollEvent(&event));
  }
  lastPixels_ = gamePixels;
  watchCost_ = watching;
  SDL_ShowCursor(cursor);
}

// A click on the button, or Return, Space or Esc, or a pad's A, B or Start:
// answered when released, so the press never reaches the game.
bool SdlBackend::AnswersMessage(const SDL_Event& event, const TRect& button) {
  auto onButton = [&](int windowX, int windowY) {
    const PicturePoint point = WindowToPicture(windowX, windowY, windowWidth_, windowHeight_,
                                               outputWidth_, outputHeight_, layout_);
    return InsideRect(button, point.X, point.Y);
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        buttonPressed_ = onButton(event.button.x, event.button.y);
      return false;
    case SDL_MOUSEBUTTONUP:
      return event.button.button == SDL_BUTTON_LEFT && buttonPressed_ &&
             onButton(event.button.x, event.button.y);
    case SDL_KEYDOWN:
      for (SDL_Scancode key :
           {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE})
        if (event.key.keysym.scancode == key && !(event.key.keysym.mod & KMOD_ALT))
          keyPressed_ = key;
      return false;
    case SDL_KEYUP:
      return keyPressed_ != SDL_SCANCODE_UNKNOWN && event.key.keysym.scancode == keyPressed_;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A ||
          event.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
          event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
        padButtonPressed_ = event.cbutton.button;
      return false;
    case SDL_CONTROLLERBUTTONUP:
      return padButtonPressed_ >= 0 && event.cbutton.button == padButtonPressed_;
    default:
      return false;
  }
}

std::unique_ptr<PlatformBackend> CreateSdlBackend(const DisplayOptions& options) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->Ok()) return nullptr;
  return backend;
}
