// The skin catalogue: listing the description files in Gfx into Skins, and
// putting a skin's three bitmaps (or the built-in pictures) into the items
// Ball, Paddle and Fire/Ice. An installed copy lists the player's own Gfx
// folder together with the shipped one.
#include <exception>
#include <string>
#include <vector>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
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

// Descriptions that could not be read while listing, reported together in
// one message: a folder of thousands of broken files gives one box, not one
// box each.
class ListingFailures {
 public:
  void Add(const std::string& fileName, const std::string& message) {
    if (count_++ == 0) firstMessage_ = message;
    if (names_.size() < ShownNames) names_.push_back(fileName);
  }

  void Report() const {
    if (count_ == 0) return;
    if (count_ == 1) {
      ShowPlatformMessage(firstMessage_);
      return;
    }
    std::string text = firstMessage_;
    text += " ";
    text += std::to_string(count_);
    text += " skin descriptions could not be read: ";
    for (size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) text += ", ";
      text += names_[i];
    }
    if (count_ > names_.size()) text += ", ...";
    ShowPlatformMessage(text);
  }

 private:
  static constexpr size_t ShownNames = 3;
  size_t count_ = 0;
  std::string firstMessage_;
  std::vector<std::string> names_;
};

// Reads title and description into `entry`, opening the description that
// the folder's one reading names; false when it cannot be read.
bool ReadSkinDescription(const FolderListing& listing, SkinEntry& entry,
                         ListingFailures& failures) {
  const std::string fileName = entry.FileName + ".txt";
  const FolderEntry* found = listing.Find(fileName);
  try {
    TTextReader file(listing.Folder + (found ? found->Name : fileName), NameCase::AsGiven);
    entry.Title = file.ReadLine();
    entry.Description = file.ReadLine();
    return true;
  } catch (const std::exception& error) {
    failures.Add(fileName, ErrorMessageText(error));
    return false;
  }
}

// Enters one listed description file as entry n; n moves on when its
// description could be read.
void AddListedSkin(const FolderListing& listing, const FolderEntry& found, int32_t& n,
                   ListingFailures& failures) {
  SkinEntry& entry = Game.Skins[n];
  entry = SkinEntry{};
  entry.FileName = NameBeforeDot(found.Name);
  if (ReadSkinDescription(listing, entry, failures)) ++n;
}

// Adds the skins of the player's and the shipped folder's listings to Skins
// from entry n on, in one order by name, each name once however it is spelt:
// a name in both folders is the player's. n ends one past the last filled
// entry.
void AddListedSkins(const FolderListing& player, const FolderListing& shipped, int32_t& n,
                    ListingFailures& failures) {
  auto listed = [](const FolderEntry& entry) { return entry.IsPlainFile && !entry.Hidden; };
  auto mine = player.begin(), theirs = shipped.begin();
  const FolderEntry* previous = nullptr;
  while (n < SkinTableSize) {
    while (mine != player.end() && !listed(*mine)) ++mine;
    while (theirs != shipped.end() && !listed(*theirs)) ++theirs;
    if (mine == player.end() && theirs == shipped.end()) return;
    const bool fromPlayer = theirs == shipped.end() ||
                            (mine != player.end() && CompareNames(mine->Name, theirs->Name) <= 0);
    const FolderEntry& found = fromPlayer ? *mine++ : *theirs++;
    if (previous && SameNameIgnoringCase(previous->Name, found.Name)) continue;
    previous = &found;
    AddListedSkin(fromPlayer ? player : shipped, found, n, failures);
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
// and never names anything outside Gfx. Each folder is read once; skins come
// in the order of the sorted listings.
void ListSkins() {
  int32_t n = 1;
  ListingFailures failures;
  const GameLocations at = Locations();
  const FolderListing player =
      at.PlayerSkinFolder.empty() ? FolderListing{} : SearchFolder(at.PlayerSkinFolder, ".txt");
  AddListedSkins(player, SearchFolder(at.DataFolder + "Gfx", ".txt"), n, failures);
  for (int32_t i = n; i < SkinTableSize; ++i) Game.Skins[i] = SkinEntry{};
  Game.SkinCount = n;
  failures.Report();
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

// A skin that fails to load shows the built-in pictures but keeps its place
// in SkinIndex, so the next click moves on to the skin after it.
void LoadSkinPicturesOrRestore() {
  if (!SkinIndexInTable()) Game.SkinIndex = 0;
  if (Game.SkinIndex != 0) {
    try {
      LoadSkinPictures();
      return;
    } catch (const std::exception& error) {
      ShowPlatformMessage(ErrorMessageText(error));
    }
  }
  RestoreBuiltInPictures();
}

void ApplySkin() {
  Form1->DXTimer1.Enabled = false;
  Form1->DXDraw1.Finalize();
  LoadSkinPicturesOrRestore();
  Form1->DXDraw1.Initialize();
  Form1->DXTimer1.Enabled = true;
}
