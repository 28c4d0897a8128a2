// tivolux-skincheck [GFX_FOLDER]: checks the skins in a folder (default: the
// Gfx folder beside this program, or for an installed copy the player's own
// skin folder) and prints what the game would make of them.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "tools/skincheck/SkinCheck.h"

namespace {

// Exit codes: 0 no problems (or --help), 1 problems found, 2 a wrong command
// line or a folder that cannot be read.
constexpr const char* Usage =
    "usage: tivolux-skincheck [GFX_FOLDER]\n"
    "Checks the skins in GFX_FOLDER (default: the Gfx folder beside the game) as the game\n"
    "would load them. Exits 0 without problems, 1 with problems, 2 when the folder\n"
    "cannot be read.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const GameLocations at = Locations();
  const std::string folder =
      argc == 2 ? argv[1] : (at.Installed ? at.PlayerSkinFolder : at.DataFolder + "Gfx");
  std::vector<FolderEntry> entries;
  if (!SystemListFolder(folder, entries)) {
    std::fprintf(stderr, "tivolux-skincheck: cannot read the folder %s\n", folder.c_str());
    return 2;
  }
  const SkinCheckResult result = CheckSkinFolder(folder);
  for (const SkinFinding& finding : result.Findings)
    std::printf("%s: %s\n", finding.IsProblem ? "problem" : "note", finding.Text.c_str());
  std::printf("%d skin%s found in %s, %d problem%s\n", result.SkinsFound,
              result.SkinsFound == 1 ? "" : "s", folder.c_str(), result.Problems(),
              result.Problems() == 1 ? "" : "s");
  return result.Problems() ? 1 : 0;
}
