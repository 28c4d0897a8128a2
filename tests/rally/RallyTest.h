// Rally test fixture: a fresh state with a fixed frame step and no human keys.
#pragma once

#include <cstdint>

#include "core/GameState.h"
#include "rally/PlayerInput.h"
#include "rally/Rally.h"
#include "tests/support/HeadlessGame.h"

class RallyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Game.FrameStep = 1.0;
  }

  void Hold(int32_t code) { G().Backend.Keys[code] = true; }

  // The paddle step as a frame runs it: this frame's input read first.
  static void ControlPaddlesFromDevices() {
    GameInput = ReadLocalInput();
    ControlPaddles();
  }

  // Ball moving straight left into the left paddle's zone, level with it.
  void BallAtLeftPaddle() {
    Game.Paddle1Y = 100;
    Game.BallX = 15;
    Game.BallY = 110;
    Game.BallVX = -3;
    Game.BallVY = 2;
  }
};

// Number of live entries in the spark table.
inline int ActiveSparks() {
  int count = 0;
  for (const SparkRecord& spark : Game.Sparks) count += spark.Active != 0;
  return count;
}
