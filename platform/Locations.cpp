// Where the game's files live: portable beside the executable, or installed
// with the shipped data under the prefix and the player's files in the XDG
// base folders.
#include "platform/Locations.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/UserFolders.h"

namespace {

constexpr const char* kDataBelowPrefix = "share/games/tivolux/";

bool g_overridden = false;
GameLocations g_override;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool Holds(const std::string& folder, const char* name) {
  return SystemPathExists(ResolvePathCase(folder + name));
}

// A folder holding the game's files that the player may write: the game
// runs from where it was unpacked or built.
bool IsGameFolder(const std::string& folder) {
  return (Holds(folder, "Gfx") || Holds(folder, "gr.sys") || Holds(folder, "tivolux.ini")) &&
         SystemFolderWritable(folder);
}

// "<prefix>/" for an executable folder "<prefix>/bin/" or "<prefix>/games/"
// whose prefix holds the data folder; empty otherwise.
std::string InstallPrefix(const std::string& exeFolder) {
  const std::string folder = exeFolder.substr(0, exeFolder.size() - 1);
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string name = folder.substr(slash + 1);
  if (name != "bin" && name != "games") return {};
  const std::string prefix = folder.substr(0, slash + 1);
  return SystemPathExists(prefix + kDataBelowPrefix) ? prefix : std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are ignored, as the XDG rules ask), else the default below the home.
std::string BaseFolder(const char* variable, const char* belowHome) {
  const std::string value = SystemEnvironmentVariable(variable);
  if (!value.empty() && value[0] == '/') return WithSlash(value);
  const std::string home = SystemHomeFolder();
  if (home.empty()) return {};
  return WithSlash(home == "/" ? "/" + std::string(belowHome) : home + "/" + belowHome);
}

}  // namespace

GameLocations FindLocations(const std::string& exeFolder) {
  GameLocations at;
  at.DataFolder = at.SettingsFolder = exeFolder;
  if (IsGameFolder(exeFolder)) return at;
  const std::string prefix = InstallPrefix(exeFolder);
  if (prefix.empty()) return at;
  at.Installed = true;
  at.DataFolder = prefix + kDataBelowPrefix;
  const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
  const std::string data = BaseFolder("XDG_DATA_HOME", ".local/share");
  at.SettingsFolder = config.empty() ? std::string() : config + "tivolux/";
  at.PlayerSkinFolder = data.empty() ? std::string() : data + "tivolux/Gfx/";
  return at;
}

GameLocations Locations() {
  if (g_overridden) return g_override;
  if (ExeFolderOverridden()) return {false, ExeFolder(), ExeFolder(), {}};
  // Decided once: the executable does not move while it runs.
  static const GameLocations decided = FindLocations(ExeFolder());
  return decided;
}

void OverrideLocations(const GameLocations* at) {
  g_overridden = at != nullptr;
  g_override = at ? *at : GameLocations{};
}

void CreateSettingsFolder() {
  const std::string folder = Locations().SettingsFolder;
  if (folder.empty()) RaiseInOutError(3);
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string above = folder.substr(0, slash);
    if (!SystemPathExists(above)) SystemCreateFolder(above);
  }
}
