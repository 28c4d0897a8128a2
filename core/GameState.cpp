// The single GameState instance and the game's random generator.
#include "core/GameState.h"

GameState Game;

void ResetGameState() {
  // Reassigning a fresh record keeps the one instance; only its values change.
  static const GameState initial{};
  Game = initial;
}

void SeedRandom(uint64_t seed) {
  Game.Rng.State = seed;
}

namespace {
uint64_t NextRandom64() {
  uint64_t z = (Game.Rng.State += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  const uint64_t range = static_cast<uint64_t>(n);
  // Rejection keeps the draw uniform: values in the last partial block are drawn again.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t value;
  do {
    value = NextRandom64();
  } while (value >= limit);
  return static_cast<int32_t>(value % range);
}
