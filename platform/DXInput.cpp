// Keyboard and mouse state, read from the backend on Update.
#include "platform/DXInput.h"

#include "platform/Backend.h"

void TKeyboardState::Update() {
  Platform().ReadKeyboard(down_);
  down_[0] = false;
}

void TMouseState::Update() {
  left_ = Platform().ReadLeftButton();
}
