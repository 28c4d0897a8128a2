// Fingers on a touch screen as the components see them: positions in
// picture pixels, as many as the screen reports at once up to a fixed limit.
#pragma once

#include <cstdint>

constexpr int MaxTouchPoints = 10;

struct TouchPoint {
  int32_t X = 0;
  int32_t Y = 0;
};
