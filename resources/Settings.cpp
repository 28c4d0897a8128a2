// The settings file beside the executable: language, computer strength and
// skin, three CR LF lines read at start-up and written by Quit.
#include <string>

#include "core/GameState.h"
#include "core/Form.h"
#include "platform/Files.h"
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

}  // namespace

void ReadSettings() {
  TTextReader file(ExeFolder() + "tivolux.ini");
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
  WriteFileAtomically(ExeFolder() + "Tivolux.ini", SettingsText());
}
