// Power-ups: when one of the four kinds starts, how long it runs, and its end.
// The trail is started by the spark pass and the paddle effect by the hit test.
#include "core/GameState.h"
#include "effects/Effects.h"
#include "effects/PowerUpKinds.h"

void RunPowerUps() {
  // A chance per frame; nothing is drawn from the generator while one runs.
  if (Game.PowerUpKind == NoPowerUp && Random(400) == 0) {
    Game.PowerUpKind = Random(PowerUpKindCount) + 1;
    Game.PowerUpTime = Random(150) + 100;
  }
  if (Game.PowerUpKind > 0) Game.PowerUpTime -= Game.FrameStep;
  if (Game.PowerUpTime <= 0.0) Game.PowerUpKind = NoPowerUp;
}
