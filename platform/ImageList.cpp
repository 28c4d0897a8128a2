// Image list items: pattern grid, display copies and the lit box of each
// pattern that lets the additive draws skip black margins.
#include "platform/ImageList.h"

#include <algorithm>

namespace {

// Every pattern of the item's display copy with its lit box.
std::vector<TPatternBox> PatternBoxes(const TPictureCollectionItem& item) {
  // BuildDisplayCopy must have set these sizes first, since they are divisors below.
  const int32_t patternWidth = item.DisplayPatternWidth, patternHeight = item.DisplayPatternHeight;
  const int32_t columns = item.DisplayWidth / patternWidth,
                rows = item.DisplayHeight / patternHeight;
  std::vector<TPatternBox> patterns(static_cast<size_t>(columns) * rows);
  for (int32_t pattern = 0; pattern < columns * rows; ++pattern) {
    const int32_t left = (pattern % columns) * patternWidth;
    const int32_t top = (pattern / columns) * patternHeight;
    TPatternBox& box = patterns[pattern];
    // In a copy 128 pixels wide with 32 x 32 patterns, pattern 5 is column 1 of row 1, so Offset
    // is 32 * 128 + 32 = 4128.
    box.Offset = static_cast<size_t>(top) * item.DisplayWidth + left;
    // Starts inside out: the first lit pixel sets all four sides, and a pattern without one keeps
    // Right at 0.
    box.Lit = {patternWidth, patternHeight, 0, 0};
    for (int32_t y = 0; y < patternHeight; ++y) {
      const uint16_t* row =
          &item.DisplayPixels[box.Offset + static_cast<size_t>(y) * item.DisplayWidth];
      for (int32_t x = 0; x < patternWidth; ++x) {
        if (row[x] == 0 || (item.Transparent && row[x] == item.DisplayTransparent)) continue;
        // Right and Bottom are exclusive: a single lit pixel at (3, 7) gives Left 3, Top 7, Right
        // 4, Bottom 8.
        box.Lit.Left = std::min(box.Lit.Left, x), box.Lit.Right = std::max(box.Lit.Right, x + 1);
        box.Lit.Top = std::min(box.Lit.Top, y), box.Lit.Bottom = std::max(box.Lit.Bottom, y + 1);
      }
    }
  }
  return patterns;
}

// Packs each small lit box row after row, transparent pixels made black.
std::vector<uint16_t> PackedLitBoxes(const TPictureCollectionItem& item,
                                     std::vector<TPatternBox>& patterns) {
  std::vector<uint16_t> packed;
  for (TPatternBox& box : patterns) {
    const int64_t width = box.Lit.Right - box.Lit.Left, height = box.Lit.Bottom - box.Lit.Top;
    // The limit is on the area: 16 x 16 = 256 is packed, 17 x 16 = 272 is not. Skipped boxes keep
    // NoPackedLit.
    if (width <= 0 || height <= 0 || width * height > PackedLitLimit) continue;
    box.LitOffset = packed.size();
    for (int32_t y = box.Lit.Top; y < box.Lit.Bottom; ++y)
      for (int32_t x = box.Lit.Left; x < box.Lit.Right; ++x) {
        const uint16_t pixel =
            item.DisplayPixels[box.Offset + static_cast<size_t>(y) * item.DisplayWidth + x];
        // Black adds no light, so a packed box can be added without testing for the transparent
        // colour.
        packed.push_back(item.Transparent && pixel == item.DisplayTransparent ? 0 : pixel);
      }
  }
  // Reading 256 pixels from a last box of 6 x 4 takes 24 from the box and 232 from this tail.
  packed.resize(packed.size() + PackedLitLimit, 0);
  return packed;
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
  // Each side is divided on its own, so partial patterns at the edges are dropped: 100 x 64 with
  // 32 x 32 patterns gives 3 * 2 = 6.
  return (Picture.Width / w) * (Picture.Height / h);
}

void TPictureCollectionItem::BuildDisplayCopy() {
  DropDisplayCopy();
  if (Picture.Empty()) return;
  DisplayWidth = Picture.Width;
  DisplayHeight = Picture.Height;
  const size_t count = static_cast<size_t>(DisplayWidth) * DisplayHeight;
  DisplayPixels.resize(count);
  const uint8_t* source = Picture.Pixels.data();
  // Three bytes form one pixel, the first as the top channel: FF 80 40 becomes 0xFC08.
  for (size_t i = 0; i < count; ++i, source += 3)
    DisplayPixels[i] =
        ToRgb565((uint32_t{source[0]} << 16) | (uint32_t{source[1]} << 8) | source[2]);
  // Reduced like the pixels so that the two can compare equal; colours that differ only in the
  // lost bits match too, as 0x070307 does with black.
  DisplayTransparent = ToRgb565(TransparentColor);
  DisplayPatternWidth = PatternWidth > 0 ? PatternWidth : DisplayWidth;
  DisplayPatternHeight = PatternHeight > 0 ? PatternHeight : DisplayHeight;
  HasDisplayCopy = true;
  // The boxes need the finished pixels and pattern sizes, and packing then fills in the LitOffset
  // of these boxes, so the order matters.
  DisplayPatterns = PatternBoxes(*this);
  DisplayLitPixels = PackedLitBoxes(*this, DisplayPatterns);
}

void TPictureCollectionItem::DropDisplayCopy() {
  DisplayPixels.clear();
  // clear alone keeps the capacity; this asks for the memory to be given back.
  DisplayPixels.shrink_to_fit();
  DisplayPatterns.clear();
  DisplayPatterns.shrink_to_fit();
  DisplayLitPixels.clear();
  DisplayLitPixels.shrink_to_fit();
  DisplayWidth = DisplayHeight = 0;
  DisplayPatternWidth = DisplayPatternHeight = 0;
  HasDisplayCopy = false;
}

void TDXImageList::BuildDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.BuildDisplayCopy();
}

void TDXImageList::DropDisplayCopies() {
  for (TPictureCollectionItem& item : Items) item.DropDisplayCopy();
}
