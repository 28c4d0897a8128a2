// Where the game's files live. Portable mode keeps every file beside the
// executable, as the game has always done: a build folder, an unpacked
// archive, the headless runner's --folder. An installed copy (the executable
// in <prefix>/bin or <prefix>/games, its data in <prefix>/share/games/tivolux/,
// found from the executable so a staged or moved tree works as well) reads its
// shipped files from the data folder and keeps the player's files in the XDG
// base folders: the settings in $XDG_CONFIG_HOME/tivolux/ (~/.config/tivolux/),
// the player's skins in $XDG_DATA_HOME/tivolux/Gfx/ (~/.local/share/tivolux/Gfx/).
#pragma once

#include <string>

struct GameLocations {
  bool Installed = false;
  std::string DataFolder;        // gr.sys, the shipped Gfx/ and default settings
  std::string SettingsFolder;    // the settings file; empty when no home is known
  std::string PlayerSkinFolder;  // the player's own Gfx/; empty in portable mode
};

// The locations for an executable in `exeFolder` (with a trailing '/'), from
// what is found there and the environment. Every folder has a trailing '/'.
GameLocations FindLocations(const std::string& exeFolder);

// The run's locations: ExeFolder's, or portable mode in a folder set with
// SetExeFolder.
GameLocations Locations();
// Makes Locations() return `at` until called with nullptr (tests).
void OverrideLocations(const GameLocations* at);

// Makes the settings folder and the folders above it when they are missing.
// Raises EInOutError.
void CreateSettingsFolder();
