// Placeholders for rally steps not built yet; each moves to its own file when built.
#include "rally/Rally.h"

void DrawRally() {}
void ControlPaddles() {}
void ServeOrMoveBall() {}
void BounceBall() {}
void CheckGoals() {}
void CheckPaddleHits() {}
void RunHitEffects() {}
void ClampPaddles() {}
void RollServeVelocity(int32_t, int32_t) {}
