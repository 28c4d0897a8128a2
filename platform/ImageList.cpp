// Image list items: pattern grid, display copies and the lit box of each
// pattern that lets the additive draws skip black margins.
#include "platform/ImageList.h"

#include <algorithm>

namespace {

// The lit box of every pattern of the item's display copy.
std::vector<TRect> LitBounds(const TPictureCollectionItem& item) {
  std::vector<TRect> bounds;
  const int32_t patternWidth = item.PatternWidth > 0 ? item.PatternWidth : item.DisplayWidth;
  const int32_t patternHeight = item.PatternHeight > 0 ? item.PatternHeight : item.DisplayHeight;
  const int32_t columns = item.DisplayWidth / patternWidth,
                rows = item.DisplayHeight / patternHeight;
  bounds.resize(static_cast<size_t>(columns) * rows);
  for (int32_t pattern = 0; pattern < columns * rows; ++pattern) {
    const int32_t left = (pattern % columns) * patternWidth;
    const int32_t top = (pattern / columns) * patternHeight;
    TRect box{patternWidth, patternHeight, 0, 0};
    for (int32_t y = 0; y < patternHeight; ++y) {
      const uint16_t* row =
          &item.DisplayPixels[static_cast<size_t>(top + y) * item.DisplayWidth + left];
      for (int32_t x = 0; x < patternWidth; ++x) {
        if (row[x] == 0 || (item.Transparent && row[x] == item.DisplayTransparent)) continue;
        box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x + 1);
        box.Top = std::min(box.Top, y), box.Bottom = std::max(box.Bottom, y + 1);
      }
    }
    bounds[pattern] = box;
  }
  return bounds;
}

}  // namespace

int32_t TPictureCollectionItem::EffectivePatternWidth() const {
  return PatternWidth > 0 ? PatternWidth : Picture.Width;
}

int32_t TPictureCollectionItem::EffectivePatternHeight() const {
  return PatternHeight > 0 ? PatternHeight : Picture.Height;
}

int32_t TPictureCollectionItem::PatternCount() const {
  const int32_t w = EffectivePatternWidth(), h = EffectivePatternHeight();
  if (Picture.Empty() || w <= 0 || h <= 0) return 0;
  return (Picture.Width / w) * (Picture.Height / h);
}

void TPictureCollectionItem::BuildDisplayCopy() {
  DropDisplayCopy();
  if (Picture.Empty()) return;
  DisplayWidth = Picture.Width;
  DisplayHeight = Picture.Height;
  DisplayPixels.resize(static_cast<size_t>(DisplayWidth) * DisplayHeight);
  const uint8_t* source = Picture.Pixels.data();
  for (uint16_t& pixel : DisplayPixels) {
    pixel = ToRgb565((uint32_t{source[0]} << 16) | (uint32_t{source[1]} << 8) | source[2]);
    source += 3;
  }
  DisplayTransparent = ToRgb565(TransparentColor);
  HasDisplayCopy = true;
  DisplayLitBounds = LitBounds(*this);
}

void TPictureCollectionItem::DropDisplayCopy() {
  DisplayPixels.clear();
  DisplayPixels.shrink_to_fit();
  DisplayLitBounds.clear();
  DisplayLitBounds.shrink_to_fit();
  DisplayWidth = DisplayHeight = 0;
  HasDisplayCopy = false;
}

void TDXImageList::BuildDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.BuildDisplayCopy();
}

void TDXImageList::DropDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.DropDisplayCopy();
}
