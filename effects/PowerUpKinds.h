// The power-up kinds: the values of PowerUpKind while one runs, and of a
// paddle's effect kind (the kind that ran at its last hit).
#pragma once

#include <cstdint>

constexpr int32_t NoPowerUp = 0;
constexpr int32_t PowerUpSpeedBoost = 1;    // the paddle's speed times 1.8, once
constexpr int32_t PowerUpFollowBall = 2;    // the paddle's centre follows the ball's
constexpr int32_t PowerUpLongerPaddle = 3;  // one more segment, once; a wide trail
constexpr int32_t PowerUpSlowMotion = 4;    // the whole game at GameSpeed 10
constexpr int32_t PowerUpKindCount = 4;
