// The skin catalogue: listing the description files in Gfx into Skins, and
// putting a skin's three bitmaps (or the built-in pictures) into the items
// Ball, Paddle and Fire/Ice.
#include <string>

#include "core/Form.h"
#include "core/GameState.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Locations.h"
#include "resources/Resources.h"

namespace {

std::string ShippedSkinFolder() {
  return Locations().DataFolder + "Gfx/";
}

// The folder a listed skin's files are read from: a name the player has in
// their own skin folder is theirs, every other one is a shipped skin.
std::string SkinFolder(const std::string& fileName) {
  const std::string player = Locations().PlayerSkinFolder;
  if (!player.empty() && SystemPathExists(ResolvePathCase(player + fileName + ".txt")))
    return player;
  return ShippedSkinFolder();
}

TPicture& ItemPicture(ImageItem item) {
  return Form1->DXImageList1.Items[item].Picture;
}

// Reads title and description into `entry`; false (reported) when the
// description file cannot be read.
bool ReadSkinDescription(SkinEntry& entry) {
  try {
    TTextReader file(SkinFolder(entry.FileName) + entry.FileName + ".txt");
    entry.Title = file.ReadLine();
    entry.Description = file.ReadLine();
    return true;
  } catch (const EPlatformError& error) {
    ShowPlatformMessage(error.what());
    return false;
  }
}

}  // namespace

std::string NameBeforeDot(const std::string& name) {
  return name.substr(0, name.find('.'));
}

bool SkinIndexInTable() {
  return Game.SkinIndex >= 0 && Game.SkinIndex < Game.SkinCount && Game.SkinIndex < SkinTableSize;
}

// A listed name is cut at its first dot and a folder entry holds no '/', so
// FileName is never empty (hidden names are passed over), never "." or ".."
// and never names anything outside Gfx.
void ListSkins() {
  int32_t n = 1;
  for (const FolderEntry& found : SearchFolder(Locations().DataFolder + "Gfx", ".txt")) {
    if (n >= SkinTableSize) break;
    if (!found.IsPlainFile || found.Hidden) continue;
    SkinEntry& entry = Game.Skins[n];
    entry = SkinEntry{};
    entry.FileName = NameBeforeDot(found.Name);
    if (ReadSkinDescription(entry)) ++n;
  }
  for (int32_t i = n; i < SkinTableSize; ++i) Game.Skins[i] = SkinEntry{};
  Game.SkinCount = n;
}

void LoadSkinPictures() {
  const std::string& name = Game.Skins[Game.SkinIndex].FileName;
  const std::string base = SkinFolder(name) + name;
  ItemPicture(ItemBall).LoadFromFile(base + "b.bmp");
  ItemPicture(ItemPaddle).LoadFromFile(base + "p.bmp");
  ItemPicture(ItemFireIce).LoadFromFile(base + "f.bmp");
}

void RestoreBuiltInPictures() {
  ItemPicture(ItemBall) = ItemPicture(ItemStdBall);
  ItemPicture(ItemPaddle) = ItemPicture(ItemStdPaddle);
  ItemPicture(ItemFireIce) = ItemPicture(ItemStdFI);
}

void LoadSkinPicturesOrRestore() {
  if (SkinIndexInTable() && Game.SkinIndex != 0) {
    try {
      LoadSkinPictures();
      return;
    } catch (const EPlatformError& error) {
      ShowPlatformMessage(error.what());
    }
  }
  RestoreBuiltInPictures();
  Game.SkinIndex = 0;
}

void ApplySkin() {
  Form1->DXTimer1.Enabled = false;
  Form1->DXDraw1.Finalize();
  LoadSkinPicturesOrRestore();
  Form1->DXDraw1.Initialize();
  Form1->DXTimer1.Enabled = true;
}
