// Placeholders for effect steps not built yet; each moves to its own file when built.
#include "effects/Effects.h"

void RunPowerUps() {}
void DrawScore() {}
void DrawWinnerBanner() {}
void CheckMatchEnd() {}
