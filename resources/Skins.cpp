// The skin catalogue: listing the description files in Gfx into Skins, and
// putting a skin's three bitmaps (or the built-in pictures) into the items
// Ball, Paddle and Fire/Ice. An installed copy lists the player's own Gfx
// folder together with the shipped one.
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// The most characters of a title or a description that can ever be shown:
// the announcement "title:description" becomes one letter per character, and
// the letter table has LetterCount places. Anything beyond is not read, so a
// huge (or sparse) description file costs no more memory than a normal one.
constexpr size_t MaxShownTextLength = LetterCount;

constexpr const char* BitmapSuffixes[3] = {"b.bmp", "p.bmp", "f.bmp"};  // Ball, Paddle, Fire/Ice

// Where each listed skin's files are: the folder its description was listed
// in (as found, with a trailing '/') and the names its three bitmaps had in
// that same reading of the folder (empty: none). Applying a skin then opens
// them without reading the folder. Filled by ListSkins together with Skins.
struct SkinFiles {
  std::string Folder;
  std::string Bitmaps[3];
};
SkinFiles g_skinFiles[SkinTableSize];

// One reading of a skin folder: its descriptions in listing order, and its
// bitmaps as the system lists them.
struct SkinFolderReading {
  FolderListing Descriptions;
  std::vector<FolderEntry> Bitmaps;
};

SkinFolderReading ReadSkinFolder(const std::string& folder) {
  SkinFolderReading reading;
  std::string resolved = ResolvePathCase(folder);
  if (!resolved.empty() && resolved.back() != '/') resolved += '/';
  reading.Descriptions.Folder = resolved;
  std::vector<FolderEntry> entries;
  SystemListFolder(resolved, entries, [](std::string_view name) {
    return EndsWithIgnoringCase(name, ".txt") || EndsWithIgnoringCase(name, ".bmp");
  });
  for (FolderEntry& entry : entries)
    (EndsWithIgnoringCase(entry.Name, ".txt") ? reading.Descriptions.Entries : reading.Bitmaps)
        .push_back(std::move(entry));
  SortListing(reading.Descriptions);
  return reading;
}

// Finds the bitmaps of every skin listed from `reading` among its entries:
// for each, the first in byte order of the names that match it ignoring case.
void MatchListedBitmaps(const SkinFolderReading& reading, int32_t count) {
  std::unordered_map<std::string, std::vector<std::pair<int32_t, int>>> wanted;
  for (int32_t i = 1; i < count; ++i) {
    if (g_skinFiles[i].Folder != reading.Descriptions.Folder) continue;
    for (int k = 0; k < 3; ++k)
      wanted[FoldedName(Game.Skins[i].FileName + BitmapSuffixes[k])].emplace_back(i, k);
  }
  if (wanted.empty()) return;
  for (const FolderEntry& entry : reading.Bitmaps) {
    const auto found = wanted.find(FoldedName(entry.Name));
    if (found == wanted.end()) continue;
    for (const auto& [i, k] : found->second) {
      std::string& name = g_skinFiles[i].Bitmaps[k];
      if (name.empty() || entry.Name < name) name = entry.Name;
    }
  }
}

// An entry put into the table by other means than ListSkins is a shipped one.
std::string SkinFolderOf(int32_t index) {
  if (!g_skinFiles[index].Folder.empty()) return g_skinFiles[index].Folder;
  return ResolvePathCase(Locations().DataFolder + "Gfx") + "/";
}

// The paths of skin `index`'s three bitmaps: the names the listing found,
// while they are still there; otherwise one reading of the folder looks for
// them again (a bitmap added or renamed since start-up).
std::vector<std::string> SkinBitmapPaths(int32_t index) {
  const std::string folder = SkinFolderOf(index);
  const std::string& name = Game.Skins[index].FileName;
  std::vector<std::string> paths(3);
  std::vector<std::string> missing;
  for (int k = 0; k < 3; ++k) {
    const std::string& found = g_skinFiles[index].Bitmaps[k];
    if (!found.empty() && SystemPathExists(folder + found))
      paths[k] = folder + found;
    else
      missing.push_back(name + BitmapSuffixes[k]);
  }
  if (missing.empty()) return paths;
  const std::vector<std::string> lookedUp = FindInFolder(folder, missing);
  for (size_t k = 0, next = 0; k < 3; ++k)
    if (paths[k].empty()) paths[k] = lookedUp[next++];
  return paths;
}

TPicture& ItemPicture(ImageItem item) {
  return Form1->DXImageList1.Items[item].Picture;
}

// A listed description file and how it failed to be read.
struct ListingFailure {
  std::string Cause;  // the error's text without the file, e.g. "File not found."
  std::string File;   // the listed file as the player sees it
};

std::string CauseOf(const std::exception& error) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&error))
    return InOutErrorText(io->ErrorCode);
  return ErrorMessageText(error);
}

// The listed file, and the name the game reads for it when the listed name
// holds more than one dot ("night.old.txt (read as night.txt)").
std::string ListedFileText(const std::string& folder, const std::string& listedName,
                           const std::string& readName) {
  std::string text = SystemDisplayPath(folder + listedName);
  if (!SameNameIgnoringCase(listedName, readName)) text += " (read as " + readName + ")";
  return text;
}

// Descriptions that could not be read while listing, reported together in
// one message with one line per cause: a folder of thousands of broken files
// gives one box, not one box each, and says why each group failed.
class ListingFailures {
 public:
  void Add(const std::string& cause, const std::string& file) {
    for (Group& group : groups_)
      if (group.Cause == cause) {
        group.Add(file);
        return;
      }
    groups_.push_back({cause, 0, {}});
    groups_.back().Add(file);
  }

  void Report() const {
    if (groups_.empty()) return;
    std::string text;
    for (const Group& group : groups_) {
      if (!text.empty()) text += '\n';
      text += group.Text();
    }
    ShowPlatformMessage(text);
  }

 private:
  static constexpr size_t ShownNames = 3;
  struct Group {
    std::string Cause;
    size_t Count;
    std::vector<std::string> Files;
    void Add(const std::string& file) {
      if (Count++ < ShownNames) Files.push_back(file);
    }
    std::string Text() const {
      std::string text = Cause + " " + std::to_string(Count) +
                         (Count == 1 ? " skin description" : " skin descriptions") +
                         " could not be read: ";
      for (size_t i = 0; i < Files.size(); ++i) {
        if (i > 0) text += ", ";
        text += Files[i];
      }
      if (Count > Files.size()) text += ", ...";
      return text;
    }
  };
  std::vector<Group> groups_;
};

// Title and description, each to the length that can be shown. A title too
// long to leave room for any letter of the description ends the reading.
void ReadDescriptionLines(TTextReader& file, SkinEntry& entry) {
  bool cut = false;
  entry.Title = file.ReadLine(MaxShownTextLength, cut);
  if (!cut) entry.Description = file.ReadLine(MaxShownTextLength, cut);
}

// Reads title and description into `entry`, opening the description that
// the folder's one reading names; false when it cannot be read.
bool ReadSkinDescription(const FolderListing& listing, const FolderEntry& listed, SkinEntry& entry,
                         ListingFailures& failures) {
  const std::string fileName = entry.FileName + ".txt";
  const FolderEntry* found = listing.Find(fileName);
  try {
    TTextReader file(listing.Folder + (found ? found->Name : fileName), NameCase::AsGiven);
    ReadDescriptionLines(file, entry);
    return true;
  } catch (const std::exception& error) {
    failures.Add(CauseOf(error), ListedFileText(listing.Folder, listed.Name, fileName));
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
  if (!ReadSkinDescription(listing, found, entry, failures)) return;
  g_skinFiles[n] = SkinFiles{};
  g_skinFiles[n++].Folder = listing.Folder;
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
  const SkinFolderReading player =
      at.PlayerSkinFolder.empty() ? SkinFolderReading{} : ReadSkinFolder(at.PlayerSkinFolder);
  const SkinFolderReading shipped = ReadSkinFolder(at.DataFolder + "Gfx");
  AddListedSkins(player.Descriptions, shipped.Descriptions, n, failures);
  if (!at.PlayerSkinFolder.empty()) MatchListedBitmaps(player, n);
  MatchListedBitmaps(shipped, n);
  for (int32_t i = n; i < SkinTableSize; ++i) {
    Game.Skins[i] = SkinEntry{};
    g_skinFiles[i] = SkinFiles{};
  }
  Game.SkinCount = n;
  failures.Report();
}

// The folder is not read again when the listing found the three bitmaps, and
// at most once otherwise, however many skins it holds.
void LoadSkinPictures() {
  const std::vector<std::string> paths = SkinBitmapPaths(Game.SkinIndex);
  ItemPicture(ItemBall).LoadFromFile(paths[0], NameCase::AsGiven);
  ItemPicture(ItemPaddle).LoadFromFile(paths[1], NameCase::AsGiven);
  ItemPicture(ItemFireIce).LoadFromFile(paths[2], NameCase::AsGiven);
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
