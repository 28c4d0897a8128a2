// The window backend's input path with SDL virtual gamepads (no hardware) on
// the dummy video driver (the offscreen one loads libraries that leak, which
// fails the sanitizer run): the real form reads pads through SdlBackend's
// events and game controllers, as the executable does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/Unit1.h"
#include "core/GameState.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/sdl/SdlBackend.h"
#include "rally/PlayerInput.h"
#include "rally/Rally.h"
#include "tests/support/HeadlessGame.h"

namespace {

// A virtual game controller whose buttons and axes are numbered as SDL's
// game controller buttons and axes.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { Unplug(); }

  bool Ok() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
    // The dummy window never has the keyboard focus, without which SDL
    // drops joystick input; the backend's own focus (true) still applies.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    folder_ = MakeTempFolder();
    SetExeFolder(folder_);
    ResetGameState();
    backend_ = std::make_unique<SdlBackend>(DisplayOptions());
    ASSERT_TRUE(backend_->Ok());
    SetPlatformBackend(backend_.get());
    SetStartupSeed(5);
    form_ = std::make_unique<TForm1>();
  }
  void TearDown() override {
    pads_[0].reset();
    pads_[1].reset();
    form_.reset();
    Form1 = nullptr;
    SetPlatformBackend(nullptr);
    backend_.reset();
    RemoveFolder(folder_);
  }

  VirtualPad& Plug(int n) {
    pads_[n] = std::make_unique<VirtualPad>();
    EXPECT_TRUE(pads_[n]->Ok()) << SDL_GetError();
    return *pads_[n];
  }

  // A human match standing still: no serve glide, no ball near a paddle.
  void HumanMatch() {
    Game.MenuActive = 0;
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
    Game.ServeDelay = 0;
    Game.FrameStep = 1;
  }

  // The events of one pass, then the paddle step as a frame runs it; returns
  // how far each paddle moved.
  std::pair<double, double> PaddleMoves() {
    backend_->ProcessEvents();
    Game.Paddle1Y = 200;
    Game.Paddle2Y = 200;
    GameInput = ReadLocalInput();
    ControlPaddles();
    return {Game.Paddle1Y - 200, Game.Paddle2Y - 200};
  }

  void Frame() {
    backend_->ProcessEvents();
    RunTimerOnce(form_->DXTimer1);
  }

  std::string folder_;
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<VirtualPad> pads_[2];
};

TEST_F(SdlGamepadTest, TwoPadsMoveBothPaddlesAndAReturningPadKeepsItsSide) {
  HumanMatch();
  VirtualPad& first = Plug(0);
  VirtualPad& second = Plug(1);
  first.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  second.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(PaddleMoves(), std::make_pair(-7.0, 7.0));

  pads_[0].reset();  // unplugged: the second pad stays on the right
  EXPECT_EQ(PaddleMoves(), std::make_pair(0.0, 7.0));
  Plug(0).Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // back: on the left again
  EXPECT_EQ(PaddleMoves(), std::make_pair(-7.0, 7.0));

  // Back opens the menu, also as a tap between two frames.
  second.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  SDL_PumpEvents();
  second.Button(SDL_CONTROLLER_BUTTON_BACK, false);
  PaddleMoves();
  EXPECT_EQ(Game.MenuActive, -1);
}

TEST_F(SdlGamepadTest, StickSteersTheMenuCursorAndATapOfAClicksStart) {
  VirtualPad& pad = Plug(0);
  Frame();
  ASSERT_NE(Game.MenuActive, 0);
  // Towards the Start button (x 231..409, y 26..74), a second at most.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);
  const int startX = Game.MouseX;
  for (int frame = 0; frame < 120 && Game.MouseX < 300; ++frame) {
    if (Game.MouseY > 45) pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();
  }
  EXPECT_GE(Game.MouseX, 300) << "from " << startX;
  EXPECT_LT(Game.MouseX, 409);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Frame();
  ASSERT_GT(Game.MouseY, 25);
  ASSERT_LT(Game.MouseY, 75);
  ASSERT_NE(Game.MenuActive, 0);

  // Pressed and released before the next frame: still one click on Start.
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  SDL_PumpEvents();
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_EQ(Game.MenuActive, 0);
}

}  // namespace
