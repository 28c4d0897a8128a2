// Lettering: FreeType outlines, unhinted so the shapes are the designer's,
// rendered at fractional pen positions into coverage masks.
#include "tools/assetgen/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Both CapHeight and Render work on the glyph's outline, so embedded bitmaps must not be loaded in
// its place.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

void SetSize(FT_Face face, float pixelSize) {
  // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 14 becomes 896, an
  // em of 14 pixels. The size stays set on the shared face, so each public method sets its own
  // before loading glyphs.
  FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72);
}

}  // namespace

TypeFace::TypeFace(const std::string& path, float slant) : slant_(slant) {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot start");
  // A throwing constructor never reaches the destructor, so the library has to be released here.
  if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot open font " + path);
  }
}

TypeFace::~TypeFace() {
  // The face belongs to the library and goes first.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

float TypeFace::Advance(const std::u32string& text, float pixelSize) const {
  SetSize(face_, pixelSize);
  float width = 0;
  for (char32_t c : text) {
    // Characters that fail to load add no width, and Render skips them too, so the measured width
    // matches the pen's travel.
    if (FT_Load_Char(face_, c, kLoadFlags) != 0) continue;
    width += face_->glyph->advance.x / 64.0f;
  }
  return width;
}

float TypeFace::CapHeight(float pixelSize) const {
  SetSize(face_, pixelSize);
  if (FT_Load_Char(face_, U'H', kLoadFlags) != 0) return pixelSize * 0.73f;
  FT_BBox box;
  FT_Outline_Get_CBox(&face_->glyph->outline, &box);
  return box.yMax / 64.0f;
}

void TypeFace::Render(Mask& mask, const std::u32string& text, float pixelSize, float penX,
                      float baselineY, float embolden) const {
  SetSize(face_, pixelSize);
  float pen = penX;
  for (char32_t c : text) {
    if (FT_Load_Char(face_, c, kLoadFlags) != 0) continue;
    FT_GlyphSlot slot = face_->glyph;
    const float advance = slot->advance.x / 64.0f;
    if (slant_ != 0) {
      // The matrix is 16.16 fixed point and adds slant times height to x. With 0.2, a point 10
      // pixels up moves 2 pixels right, while the baseline stays put.
      FT_Matrix shear{0x10000, FT_Fixed(std::lround(slant_ * 0x10000)), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (embolden > 0) {
      FT_Outline_Embolden(&slot->outline, FT_Pos(std::lround(embolden * 64)));
      // Keep the thickened glyph centred on its old place.
      FT_Outline_Translate(&slot->outline, -FT_Pos(std::lround(embolden * 32)),
                           -FT_Pos(std::lround(embolden * 32)));
    }
    // The outline carries the fraction and the bitmap position the whole pixels: a pen at 3.25
    // shifts the outline by 16/64 and starts at column 3. Taking the floor keeps the fraction
    // positive for negative pens too. The vertical shift is negated because FreeType's y axis
    // points up.
    const float whole = std::floor(pen), wholeY = std::floor(baselineY);
    FT_Outline_Translate(&slot->outline, FT_Pos(std::lround((pen - whole) * 64)),
                         -FT_Pos(std::lround((baselineY - wholeY) * 64)));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = slot->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = int(whole) + slot->bitmap_left + int(col);
          const int y = int(wholeY) - slot->bitmap_top + int(row);
          if (x < 0 || y < 0 || x >= mask.Width || y >= mask.Height) continue;
          // Rows are stepped by pitch, since a bitmap row may be padded beyond its width.
          const float value = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
          // Neighbouring glyphs may overlap, so coverage adds up but stops at 1.
          mask(x, y) = std::min(1.0f, mask(x, y) + value);
        }
    }
    pen += advance;
  }
}

void AddGlowing(Image& image, const Mask& mask, int left, int top, const GlowStyle& style,
                float gradientTop, float gradientBottom) {
  image.AddMask(Blur(mask, style.GlowSigma), left, top, style.Glow, style.GlowGain);
  for (int y = 0; y < mask.Height; ++y) {
    // Sampled at the row's centre: with a gradient from 4 to 20, row 11 gives (11.5 - 4) / 16,
    // about 0.47. The two ends must differ, as their distance is the divisor.
    const float t = Clamp01((y + 0.5f - gradientTop) / (gradientBottom - gradientTop));
    const Rgb colour = Mix(style.Core, style.CoreLow, t);
    for (int x = 0; x < mask.Width; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height()) continue;
      const float a = mask.At(x, y);
      // Crisp letters cover the glow beneath them rather than adding to it, so
      // their inside keeps its colour instead of washing out to white.
      image(px, py) = Mix(image(px, py), colour, a);
    }
  }
}

std::u32string FromLatin1(const std::string& text) {
  std::u32string result;
  // Latin-1 bytes equal the first 256 Unicode code points. Going through unsigned char keeps 0xE9
  // at 233 where plain char is signed.
  for (unsigned char c : text) result.push_back(char32_t(c));
  return result;
}
