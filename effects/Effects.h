// Play effects and scoring: power-ups, sparks, score digits and match end.
#pragma once

#include <cstdint>

void RunPowerUps();
void SpawnSparks(int32_t x, int32_t y, int32_t kind);  // a burst of up to 80 sparks
void UpdateSparks();                                   // trail, move, draw, retire
void DrawScore();
void DrawWinnerBanner();
void CheckMatchEnd();
