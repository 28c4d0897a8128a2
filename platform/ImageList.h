// TDXImageList: pictures with pattern grids and transparent colours, their
// 16-bit display copies, and the three drawing operations onto a surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/Surface.h"

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// Lit boxes of at most this many pixels also get a packed copy, small enough
// for a vector loop to hold in registers.
constexpr int32_t PackedLitLimit = 256;
constexpr size_t NoPackedLit = static_cast<size_t>(-1);

// One pattern of a display copy: where its top-left pixel lies, and the
// smallest box (relative to the pattern) holding every pixel an additive draw
// adds, i.e. neither transparent nor black; Right <= Left when it adds nothing.
// A small lit box is also packed row after row (LitOffset into the item's
// DisplayLitPixels, transparent pixels made black), else LitOffset is
// NoPackedLit.
struct TPatternBox {
  size_t Offset = 0;
  TRect Lit;
  size_t LitOffset = NoPackedLit;
};

class TPictureCollectionItem {
 public:
  std::string Name;
  TPicture Picture;
  int32_t PatternWidth = 0;   // 0: the picture's full width
  int32_t PatternHeight = 0;  // 0: the picture's full height
  bool Transparent = true;
  uint32_t TransparentColor = clBlack;  // 0xRRGGBB
  bool SystemMemory = true;

  // Display copy (RGB565), present only while the display is initialised.
  std::vector<uint16_t> DisplayPixels;
  int32_t DisplayWidth = 0;
  int32_t DisplayHeight = 0;
  uint16_t DisplayTransparent = 0;
  bool HasDisplayCopy = false;
  // The pattern grid of the display copy, fixed when the copy is built.
  int32_t DisplayPatternWidth = 0;
  int32_t DisplayPatternHeight = 0;
  std::vector<TPatternBox> DisplayPatterns;
  // The packed lit boxes, followed by PackedLitLimit black pixels so that a
  // whole table can be read from any of them.
  std::vector<uint16_t> DisplayLitPixels;

  int32_t EffectivePatternWidth() const;
  int32_t EffectivePatternHeight() const;
  int32_t PatternCount() const;

  void BuildDisplayCopy();  // from Picture; an empty picture gets no copy
  void DropDisplayCopy();
};

constexpr int ImageItemCount = 14;

class TDXImageList {
 public:
  TPictureCollectionItem Items[ImageItemCount];

  void BuildDisplayCopies();
  void DropDisplayCopies();
};

// 24-bit colour to RGB565 by truncating each channel.
constexpr uint16_t ToRgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                               ((rgb >> 3) & 0x001F));
}

// Copies the pattern unscaled with its top-left pixel at (x, y), leaving out
// transparent pixels; clipped to the destination.
void DrawPattern(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x, int32_t y,
                 int32_t pattern);
// Stretches the pattern onto the rectangle and adds its light (saturating per
// channel; alpha <= 0 nothing, 1..254 scaled by alpha/256, >= 255 in full).
void DrawPatternAdd(const TPictureCollectionItem& item, TDXSurface& dest, const TRect& rect,
                    int32_t pattern, int32_t alpha);
// Scales the pattern to width x height, turns it by angle/256 of a full turn
// (clockwise on screen) about (centreX * width, centreY * height), places that
// point at (x, y) and adds its light as DrawPatternAdd does.
void DrawPatternRotateAdd(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x,
                          int32_t y, int32_t width, int32_t height, int32_t pattern, double centreX,
                          double centreY, int32_t angle, int32_t alpha);
