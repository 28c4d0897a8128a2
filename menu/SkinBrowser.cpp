// The Skin button's action: step to the next skin, apply it and announce its
// title and description in flying letters.
#include "menu/SkinBrowser.h"

#include "core/GameState.h"
#include "resources/Resources.h"
#include "text/Text.h"

namespace {

// Forward one entry, back to the built-in skin after the last; an index that
// names no entry (only a hand-edited file gives one) also goes to 0.
void AdvanceSkinIndex() {
  if (Game.SkinIndex < 0 || Game.SkinIndex >= Game.SkinCount - 1)
    Game.SkinIndex = 0;
  else
    Game.SkinIndex = Game.SkinIndex + 1;
}

}  // namespace

void SkinButtonClick() {
  AdvanceSkinIndex();
  ApplySkin();
  SendLettersAway();
  const SkinEntry& skin = Game.Skins[Game.SkinIndex];
  SpawnLetters(skin.Title + ":" + skin.Description, 0, 210, 300);
}
