// Checks a skin folder the way the game reads it and says in plain words what
// would go wrong: missing or unreadable files, wrong picture sizes, characters
// the font cannot show, names that the game cuts at a dot.
#pragma once

#include <string>
#include <vector>

struct SkinFinding {
  bool IsProblem;  // false: a note that does not stop the skin from working
  std::string Text;
};

struct SkinCheckResult {
  bool FolderRead = false;  // false: the folder is missing or cannot be read
  int SkinsFound = 0;
  std::vector<SkinFinding> Findings;
  int Problems() const;
};

// `folder` is a Gfx folder itself (the one beside the game's executable, or
// an installed game's shipped or player's one), read once.
SkinCheckResult CheckSkinFolder(const std::string& folder);
