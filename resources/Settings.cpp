// The settings file: language, computer strength and skin, three CR LF lines
// read at start-up and written by Quit. Beside the executable in portable
// mode; an installed copy keeps it in the player's settings folder.
#include <string>

#include "core/Form.h"
#include "core/GameState.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/NumberText.h"
#include "resources/Resources.h"

namespace {

std::string SettingsText() {
  std::string text;
  text += IntegerText(Game.Language) + "\r\n";
  text += ExponentText(Game.ComputerSkill) + "\r\n";
  text += IntegerText(Game.SkinIndex) + "\r\n";
  return text;
}

// An installed copy's first run finds no settings of the player's: it starts
// from the default settings shipped in its data folder, without a message.
std::string SettingsFileToRead() {
  const GameLocations at = Locations();
  if (!at.Installed) return at.SettingsFolder + "tivolux.ini";
  const std::string player = at.SettingsFolder + "tivolux.ini";
  if (!at.SettingsFolder.empty() && SystemPathExists(ResolvePathCase(player))) return player;
  return at.DataFolder + "tivolux.ini";
}

std::string SettingsFileToWrite() {
  const GameLocations at = Locations();
  if (!at.Installed) return at.SettingsFolder + "Tivolux.ini";
  CreateSettingsFolder();
  return at.SettingsFolder + "tivolux.ini";
}

}  // namespace

void ReadSettings() {
  TTextReader file(SettingsFileToRead());
  Game.Language = ReadIntegerText(file.ReadLine());
  Game.ComputerSkill = ReadRealText(file.ReadLine());
  Game.SkinIndex = ReadIntegerText(file.ReadLine());
  // A skin removed since the last run, or an edited file, names no entry.
  if (!SkinIndexInTable()) Game.SkinIndex = 0;
  // Start-up initialises the display at its end, from these pictures.
  if (Game.SkinIndex != 0) LoadSkinPicturesOrRestore();
}

void WriteSettings() {
  Form1->DXTimer1.Enabled = false;
  WriteFileAtomically(SettingsFileToWrite(), SettingsText());
}
