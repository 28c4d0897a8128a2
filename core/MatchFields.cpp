// The table of match and local fields.
#include "core/MatchFields.h"

#include <cstring>

#include "core/FrameClock.h"
#include "core/GameState.h"
#include "core/PauseRecord.h"

namespace {

#define MATCH(field)                                                             \
  StateField {                                                                   \
#field, FieldRole::Match, &Game.field, sizeof Game.field, FieldLayout::Plain \
  }
#define LOCAL(field)                                         \
  StateField {                                               \
#field, FieldRole::Local, nullptr, 0, FieldLayout::Plain \
  }
#define MATCH_OUTSIDE(name, object)                                    \
  StateField {                                                         \
    name, FieldRole::Match, &object, sizeof object, FieldLayout::Plain \
  }

// Every member of GameState in declaration order, then the ones outside it.
const StateField kFields[] = {
    // Clock
    MATCH(GameSpeed),
    MATCH(NowTicks),
    MATCH(LastTicks),
    MATCH(FrameStep),
    MATCH(RampFeedLimit),
    // Paddles; the computer's skill is a menu setting and moves no human paddle.
    MATCH(Paddle1Y),
    MATCH(Paddle2Y),
    MATCH(Paddle1Size),
    MATCH(Paddle2Size),
    MATCH(Paddle1Speed),
    MATCH(Paddle2Speed),
    MATCH(Player1Computer),
    MATCH(Player2Computer),
    LOCAL(ComputerSkill),
    // Ball and serve
    MATCH(BallX),
    MATCH(BallY),
    MATCH(BallVX),
    MATCH(BallVY),
    MATCH(ServeDelay),
    MATCH(ServeBurstDue),
    MATCH(ServeSpeedRange),
    MATCH(ServeMinSpeed),
    // Rally hits
    MATCH(HitCount),
    MATCH(Paddle1EffectKind),
    MATCH(Paddle2EffectKind),
    MATCH(Paddle1EffectTime),
    MATCH(Paddle2EffectTime),
    // Power-ups and sparks
    MATCH(PowerUpKind),
    MATCH(PowerUpTime),
    MATCH(SparkQuota),
    MATCH(SparkBudget),
    StateField{"Sparks", FieldRole::Match, &Game.Sparks, sizeof Game.Sparks,
               FieldLayout::SparkTable},
    // Score and match end
    MATCH(Score1),
    MATCH(Score2),
    MATCH(Winner),
    MATCH(WinnerTime),
    // Menu: whether it shows is the match's (its end shows it); the rest is
    // each side's own.
    MATCH(MenuActive),
    LOCAL(MenuPlayer1Computer),
    LOCAL(MenuPlayer2Computer),
    LOCAL(MouseX),
    LOCAL(MouseY),
    LOCAL(ClickDelay),
    LOCAL(Clicked),
    // Settings and skins
    LOCAL(Language),
    LOCAL(SkinIndex),
    LOCAL(SkinCount),
    LOCAL(Skins),
    // Text effects
    LOCAL(FontChars),
    LOCAL(FontGlyphCount),
    LOCAL(Letters),
    LOCAL(LetterSpeed),
    LOCAL(ScrollText),
    LOCAL(ScrollerX),
    // The one generator, shared by play and sparks.
    MATCH(Rng),
    // Outside the record: the pause's state (not its picture) and the frame count.
    MATCH_OUTSIDE("GamePause.ByKey", GamePause.ByKey),
    MATCH_OUTSIDE("GamePause.KeyWasDown", GamePause.KeyWasDown),
    MATCH_OUTSIDE("GamePause.FrameMs", GamePause.FrameMs),
    MATCH_OUTSIDE("FrameClock.Frame", FrameClock.Frame),
};

#undef MATCH
#undef LOCAL
#undef MATCH_OUTSIDE

}  // namespace

std::span<const StateField> StateFields() {
  return kFields;
}

void ResetMatchFields() {
  static const GameState fresh{};
  const auto* game = reinterpret_cast<const unsigned char*>(&Game);
  const auto* initial = reinterpret_cast<const unsigned char*>(&fresh);
  for (const StateField& field : kFields) {
    if (field.Role != FieldRole::Match) continue;
    const auto* at = static_cast<const unsigned char*>(field.Address);
    if (at < game || at >= game + sizeof Game) continue;  // outside the record
    std::memcpy(field.Address, initial + (at - game), field.Size);
  }
}
