// The page's check of a skin the player adds from disk: the skin checker's
// rules on the files put in /skin-intake/, before the page keeps them.
#include <emscripten.h>

#include <string>

#include "core/GameState.h"
#include "tools/skincheck/SkinCheck.h"

// The problems that would stop the skin from loading, one a line; empty when
// there are none. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tivoluxCheckSkinIntake() {
  static std::string problems;
  problems.clear();
  // The checker sets the font's glyph count; the running game keeps its own.
  const int32_t glyphCount = Game.FontGlyphCount;
  const SkinCheckResult result = CheckSkinFolder("/skin-intake/");
  Game.FontGlyphCount = glyphCount;
  for (const SkinFinding& finding : result.Findings)
    if (finding.IsProblem) problems += finding.Text + "\n";
  return problems.c_str();
}
