// Lettering: text rendered with FreeType into coverage masks, and the glowing
// green look of the menu, banner and font (a blurred copy under crisp letters).
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

class TypeFace {
 public:
  // Opens a font file; throws std::runtime_error when it cannot be read.
  // A slant leans every glyph right by that many pixels per pixel of height.
  explicit TypeFace(const std::string& path, float slant = 0);
  ~TypeFace();
  TypeFace(const TypeFace&) = delete;
  TypeFace& operator=(const TypeFace&) = delete;

  // Width in pixels of the text's advances at the given em size.
  float Advance(const std::u32string& text, float pixelSize) const;
  // Renders the text with its baseline at `baselineY` and its pen starting at
  // `penX` (both in mask pixels, fractions allowed). `embolden` thickens every
  // stroke by that many pixels.
  void Render(Mask& mask, const std::u32string& text, float pixelSize, float penX, float baselineY,
              float embolden = 0) const;
  // Height above the baseline of a capital letter at the given em size.
  float CapHeight(float pixelSize) const;

 private:
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  float slant_ = 0;
};

struct GlowStyle {
  Rgb Core = Byte(170, 255, 150);   // crisp letters, top
  Rgb CoreLow = Byte(60, 235, 80);  // crisp letters, bottom
  Rgb Glow = Byte(20, 200, 50);     // the blurred copy
  float GlowSigma = 2.2f;
  float GlowGain = 1.6f;
};

// Adds a coverage mask to a picture in the glowing green look: the blurred
// copy first, then the crisp letters with a top-to-bottom gradient between
// rows `gradientTop` and `gradientBottom` of the mask.
void AddGlowing(Image& image, const Mask& mask, int left, int top, const GlowStyle& style,
                float gradientTop, float gradientBottom);

std::u32string FromLatin1(const std::string& text);
