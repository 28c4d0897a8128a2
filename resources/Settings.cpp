// The settings file: language, computer strength and skin index, three CR LF
// lines read at start-up and written by Quit, and a fourth with the chosen
// skin's file name, so the choice survives skins added before it. Beside the
// executable in portable mode; an installed copy keeps it in the player's
// settings folder.
#include <string>

#include "core/Form.h"
#include "core/GameState.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/NumberText.h"
#include "resources/Resources.h"

namespace {

constexpr size_t MaxSavedSkinNameLength = 4096;
// Far more than any number the game writes (23 characters) with room for
// leading spaces; a longer line ends the reading, so that a huge or sparse
// file costs no memory, and the lines after it read as empty.
constexpr size_t MaxSettingsLineLength = 65536;

std::string ReadSettingsLine(TTextReader& file) {
  bool cut = false;
  return file.ReadLine(MaxSettingsLineLength, cut);
}

std::string SettingsText() {
  std::string text;
  text += IntegerText(Game.Language) + "\r\n";
  text += ExponentText(Game.ComputerSkill) + "\r\n";
  text += IntegerText(Game.SkinIndex) + "\r\n";
  // The built-in skin has no file name: its three lines say it all.
  if (Game.SkinIndex != 0 && SkinIndexInTable())
    text += Game.Skins[Game.SkinIndex].FileName + "\r\n";
  return text;
}

// The listed skin a saved file name names: the entry at `index` when it has
// that name (one name can be listed twice), else the first so named; -1 when
// no listed skin has it. Names match without regard to case, as files do.
int32_t ListedSkinNamed(const std::string& fileName, int32_t index) {
  if (fileName.empty()) return -1;
  if (index > 0 && index < Game.SkinCount && index < SkinTableSize &&
      SameNameIgnoringCase(Game.Skins[index].FileName, fileName))
    return index;
  for (int32_t i = 1; i < Game.SkinCount && i < SkinTableSize; ++i)
    if (SameNameIgnoringCase(Game.Skins[i].FileName, fileName)) return i;
  return -1;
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
  Game.Language = ReadIntegerText(ReadSettingsLine(file));
  Game.ComputerSkill = ReadRealText(ReadSettingsLine(file));
  Game.SkinIndex = ReadIntegerText(ReadSettingsLine(file));
  // A file name line longer than any name a folder can hold names nothing.
  bool cut = false;
  const std::string fileName = file.ReadLine(MaxSavedSkinNameLength, cut);
  if (const int32_t named = cut ? -1 : ListedSkinNamed(fileName, Game.SkinIndex); named > 0)
    Game.SkinIndex = named;
  // A skin removed since the last run, or an edited file, names no entry.
  if (!SkinIndexInTable()) Game.SkinIndex = 0;
  // Start-up initialises the display at its end, from these pictures.
  if (Game.SkinIndex != 0) LoadSkinPicturesOrRestore();
}

void WriteSettings() {
  Form1->DXTimer1.Enabled = false;
  WriteFileAtomically(SettingsFileToWrite(), SettingsText());
}
