// Placeholders for settings and skins until they are built.
#include "resources/Resources.h"

void ReadSettings() {}
void WriteSettings() {}
void ListSkins() {}
void ApplySkin() {}
void LoadSkinPictures() {}
std::string NameBeforeDot(const std::string& name) {
  return name.substr(0, name.find('.'));
}
