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
  int SkinsFound = 0;
  std::vector<SkinFinding> Findings;
  int Problems() const;
};

// `folder` is the Gfx folder itself (the one beside the game's executable).
SkinCheckResult CheckSkinFolder(const std::string& folder);
