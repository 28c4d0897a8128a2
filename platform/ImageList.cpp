// Image list items: pattern grid, display copies.
#include "platform/ImageList.h"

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
}

void TPictureCollectionItem::DropDisplayCopy() {
  DisplayPixels.clear();
  DisplayPixels.shrink_to_fit();
  DisplayWidth = DisplayHeight = 0;
  HasDisplayCopy = false;
}

void TDXImageList::BuildDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.BuildDisplayCopy();
}

void TDXImageList::DropDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.DropDisplayCopy();
}
