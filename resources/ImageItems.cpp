// The image list's 14 items: names, pattern grids, transparent colours, and
// the stored pictures of items 0 to 10 loaded from the embedded bitmaps.
#include <cstring>

#include "platform/ImageList.h"
#include "resources/EmbeddedAssets.h"
#include "resources/Resources.h"

namespace {

struct ItemSetup {
  const char* Name;
  const char* File;  // embedded bitmap, or nullptr for an item empty when stored
  int PatternWidth;
  int PatternHeight;
  uint32_t TransparentColor;
};

// Rows must stay in the order of the ImageItem enum, because SetupImageList copies row i into item
// i.
constexpr ItemSetup kItems[ImageItemCount] = {
    {"Ball", "Ball.bmp", 0, 0, clBlack},
    {"Paddle", "Paddle.bmp", 10, 0, clFuchsia},
    {"Fire/Ice", "FireIce.bmp", 15, 15, clBlack},
    {"Numbers", "Numbers.bmp", 14, 0, clBlack},
    {"Menu", "Menu.bmp", 0, 50, clBlack},
    {"Cursor", "Cursor.bmp", 0, 0, clBlack},
    {"Winners", "Winners.bmp", 0, 50, clBlack},
    {"Bar", "Bar.bmp", 0, 0, clBlack},
    {"Controller", "Controller.bmp", 0, 0, clBlack},
    {"Menupixels", "Menupixels.bmp", 15, 0, clBlack},
    {"Font", "Font.bmp", 20, 0, clBlack},
    {"StdBall", nullptr, 0, 0, clBlack},
    {"StdPaddle", nullptr, 10, 0, clFuchsia},
    {"StdFI", nullptr, 15, 15, clBlack},
};

}  // namespace

// Linear search with an exact, case-sensitive match. The result points into the embedded array, so
// the caller must not free it; an unknown name gives nullptr.
const EmbeddedFile* FindEmbeddedAsset(const char* name) {
  for (size_t i = 0; i < EmbeddedAssetCount; ++i)
    if (std::strcmp(EmbeddedAssets[i].Name, name) == 0) return &EmbeddedAssets[i];
  return nullptr;
}

void SetupImageList(TDXImageList& list) {
  for (int i = 0; i < ImageItemCount; ++i) {
    TPictureCollectionItem& item = list.Items[i];
    item.Name = kItems[i].Name;
    item.PatternWidth = kItems[i].PatternWidth;
    item.PatternHeight = kItems[i].PatternHeight;
    item.TransparentColor = kItems[i].TransparentColor;
    // Clearing comes before both ways out below, so an item without a bitmap ends up empty even if
    // it held a picture before.
    item.Picture.Clear();
    // Items 11 to 13 have no file name, and strcmp must not be given a null pointer.
    if (!kItems[i].File) continue;
    // A name missing from the embedded files raises no error here: the item keeps its name and
    // sizes with an empty picture.
    if (const EmbeddedFile* file = FindEmbeddedAsset(kItems[i].File))
      item.Picture.LoadFromMemory(file->Data, file->Size);
  }
}
