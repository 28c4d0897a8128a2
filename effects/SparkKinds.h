// The spark kinds: the picture row a spark is drawn from, and so its colour.
// Rows 0 to 5 of Fire/Ice; the menu's kind draws from Menupixels.
#pragma once

#include <cstdint>

// Rows 0 to 3: the trail and hit burst of a running power-up, in its colour.
constexpr int32_t SparkKindOfPowerUp(int32_t powerUpKind) {
  return powerUpKind - 1;
}
constexpr int32_t SparkServeBurst = 2;  // the stars at the ball when a serve countdown starts
constexpr int32_t SparkGoal = 4;        // goals, and random bursts during the countdown
constexpr int32_t SparkPlainHit = 5;    // a paddle hit without a power-up
constexpr int32_t SparkMenuClick = 6;   // a click in the menu (Menupixels)
