// tivolux-skincheck [GFX_FOLDER]: checks the skins in a folder and prints what
// the game would make of them. Without a folder it checks what the game
// lists: the Gfx folder beside it, or for an installed copy the shipped skins
// and the player's own skin folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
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
    "Checks the skins in GFX_FOLDER as the game would load them. Without GFX_FOLDER it\n"
    "checks the skins the game lists: the Gfx folder beside the game, or for an\n"
    "installed game the shipped skins and your own skin folder\n"
    "($XDG_DATA_HOME/tivolux/Gfx, ~/.local/share/tivolux/Gfx; not having one yet is\n"
    "no problem). Exits 0 without problems, 1 with problems, 2 when a folder cannot\n"
    "be read.\n";

struct FolderToCheck {
  std::string Path;
  bool MayBeMissing;  // the player's own folder, which the player makes
};

std::vector<FolderToCheck> FoldersToCheck(int argc, char** argv) {
  if (argc == 2) return {{argv[1], false}};
  const GameLocations at = Locations();
  std::vector<FolderToCheck> folders = {{at.DataFolder + "Gfx", false}};
  if (at.Installed && !at.PlayerSkinFolder.empty()) folders.push_back({at.PlayerSkinFolder, true});
  return folders;
}

// 0, 1 or 2 as for the whole run.
int CheckFolder(const FolderToCheck& folder) {
  std::string path = ResolvePathCase(folder.Path);
  if (path.empty() || path.back() != '/') path += '/';
  const SkinCheckResult result = CheckSkinFolder(path);
  if (!result.FolderRead) {
    if (folder.MayBeMissing && !SystemPathExists(path)) {
      std::printf("no skins of your own yet: %s does not exist\n", path.c_str());
      return 0;
    }
    std::fprintf(stderr, "tivolux-skincheck: cannot read the folder %s\n", path.c_str());
    return 2;
  }
  for (const SkinFinding& finding : result.Findings)
    std::printf("%s: %s\n", finding.IsProblem ? "problem" : "note", finding.Text.c_str());
  std::printf("%d skin%s found in %s, %d problem%s\n", result.SkinsFound,
              result.SkinsFound == 1 ? "" : "s", path.c_str(), result.Problems(),
              result.Problems() == 1 ? "" : "s");
  return result.Problems() ? 1 : 0;
}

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
  int exitCode = 0;
  for (const FolderToCheck& folder : FoldersToCheck(argc, argv))
    exitCode = std::max(exitCode, CheckFolder(folder));
  return exitCode;
}
