// The codes of the keyboard table (Windows virtual-key numbers): what the
// window backends fill in, by the key's position whatever the layout, and what
// the game's steps and the runner's scripts read.
#pragma once

#include <cstdint>

constexpr int32_t KeyPause = 19;
constexpr int32_t KeyEscape = 27;
constexpr int32_t KeySpace = 32;
constexpr int32_t KeyArrowUp = 38;
constexpr int32_t KeyArrowRight = 39;  // also the second key right of L (' US, Ä German)
constexpr int32_t KeyArrowDown = 40;
constexpr int32_t KeyA = 65;
constexpr int32_t KeyQ = 81;
constexpr int32_t KeyS = 83;
constexpr int32_t KeyW = 87;
constexpr int32_t KeyLeftWindows = 91;  // also the key right of P ([ US, Ü German)
