// tivolux-skincheck [GFX_FOLDER]: checks the skins in a folder (default: the
// Gfx folder beside this program, or for an installed copy the player's own
// skin folder) and prints what the game would make of them.
#include <cstdio>

#include "platform/Files.h"
#include "platform/Locations.h"
#include "tools/skincheck/SkinCheck.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: tivolux-skincheck [GFX_FOLDER]\n");
    return 2;
  }
  const GameLocations at = Locations();
  const std::string folder =
      argc == 2 ? argv[1] : (at.Installed ? at.PlayerSkinFolder : at.DataFolder + "Gfx");
  const SkinCheckResult result = CheckSkinFolder(folder);
  for (const SkinFinding& finding : result.Findings)
    std::printf("%s: %s\n", finding.IsProblem ? "problem" : "note", finding.Text.c_str());
  std::printf("%d skin%s found in %s, %d problem%s\n", result.SkinsFound,
              result.SkinsFound == 1 ? "" : "s", folder.c_str(), result.Problems(),
              result.Problems() == 1 ? "" : "s");
  return result.Problems() ? 1 : 0;
}
