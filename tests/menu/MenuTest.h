// Menu test fixture: drives MenuStep directly with a scripted mouse and step.
#pragma once

#include <cstdint>

#include "menu/Menu.h"
#include "tests/support/HeadlessGame.h"

class MenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Game.FrameStep = 1.0;
  }

  void MoveTo(int32_t x, int32_t y) {
    G().Backend.CursorX = x;
    G().Backend.CursorY = y;
  }

  // One menu step with the button down at (x, y).
  void ClickAt(int32_t x, int32_t y) {
    MoveTo(x, y);
    G().Backend.LeftButton = true;
    MenuStep();
  }
};
