// SDL game controllers read into the pads' slots.
#include "platform/sdl/Gamepads.h"

namespace {

// Turns SDL controller events and polled state into one PadState per slot. Device events open and
// close controllers, and slots_ ties SDL's instance ids to the slot numbers that index both
// controllers_ and pressed_. Button presses gather in pressed_ until BeginPass clears them, so
// Read belongs after a pass's events and before the next BeginPass.
struct ButtonMapping {
  SDL_GameControllerButton Sdl;
  uint32_t Bit;
};

constexpr ButtonMapping Buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadA},
    {SDL_CONTROLLER_BUTTON_B, PadB},
    {SDL_CONTROLLER_BUTTON_X, PadX},
    {SDL_CONTROLLER_BUTTON_Y, PadY},
    {SDL_CONTROLLER_BUTTON_BACK, PadBack},
    {SDL_CONTROLLER_BUTTON_START, PadStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadDpUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDpDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadDpLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadDpRight},
};

uint32_t BitOf(int sdlButton) {
  for (const ButtonMapping& button : Buttons)
    if (button.Sdl == sdlButton) return button.Bit;
  // Zero for a button outside the table, so OR-ing it into pressed_ changes nothing.
  return 0;
}

SDL_JoystickID InstanceOf(SDL_GameController* controller) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

}  // namespace

void SdlGamepads::Open(int deviceIndex) {
  // Opened before the duplicate check because the instance id is taken from the open controller.
  // SDL counts opens, so closing a duplicate leaves the first one usable.
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID instance = InstanceOf(controller);
  if (slots_.SlotOf(instance) >= 0) {  // already open: SDL reports pads at start-up too
    SDL_GameControllerClose(controller);
    return;
  }
  const int slot = slots_.Attach(instance);
  if (slot < 0) {
    SDL_GameControllerClose(controller);
    return;
  }
  controllers_[slot] = controller;
  pressed_[slot] = 0;
}

void SdlGamepads::Close(SDL_JoystickID instance) {
  const int slot = slots_.Detach(instance);
  if (slot < 0) return;
  SDL_GameControllerClose(controllers_[slot]);
  controllers_[slot] = nullptr;
  pressed_[slot] = 0;
}

// Close nulls each entry, so a second call, as from the destructor, finds nothing to do.
void SdlGamepads::CloseAll() {
  for (SDL_GameController* controller : controllers_)
    if (controller) Close(InstanceOf(controller));
}

void SdlGamepads::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL puts a device index in this field on arrival, but an instance id on removal.
      Open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      const int slot = slots_.SlotOf(event.cbutton.which);
      if (slot >= 0) pressed_[slot] |= BitOf(event.cbutton.button);
      break;
    }
    default:
      break;
  }
}

void SdlGamepads::BeginPass() {
  for (uint32_t& pressed : pressed_) pressed = 0;
}

void SdlGamepads::Read(PadState pads[PadSlotCount], bool focused) const {
  for (int slot = 0; slot < PadSlotCount; ++slot) {
    pads[slot] = PadState();
    SDL_GameController* controller = controllers_[slot];
    if (!controller) continue;
    pads[slot].Connected = true;
    if (!focused) continue;
    for (const ButtonMapping& button : Buttons)
      if (SDL_GameControllerGetButton(controller, button.Sdl)) pads[slot].Held |= button.Bit;
    // A tap that began and ended between two reads shows here though Held lacks its bit.
    pads[slot].Pressed = pressed_[slot];
    pads[slot].LeftX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pads[slot].LeftY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  }
}
