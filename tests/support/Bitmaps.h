// Test support: BMP files made in memory, in every form the reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bottom-up 24-bit BMP of one colour (0xRRGGBB).
std::string MakeBmp24(int width, int height, uint32_t rgb);

enum class BmpForm {
  Palette1,
  Palette4,
  Palette8,
  Rle4,
  Rle8,
  Rgb16,        // 5-5-5, no masks
  Bitfields16,  // 5-6-5 masks after the header
  Rgb24,
  Rgb24TopDown,
  Core24,  // the old 12-byte header
  Rgb32,
  Bitfields32,
  V4Rgb24,        // 108-byte header
  V5Bitfields32,  // 124-byte header, masks inside it
};
inline constexpr BmpForm AllBmpForms[] = {
    BmpForm::Palette1,     BmpForm::Palette4,     BmpForm::Palette8,    BmpForm::Rle4,
    BmpForm::Rle8,         BmpForm::Rgb16,        BmpForm::Bitfields16, BmpForm::Rgb24,
    BmpForm::Rgb24TopDown, BmpForm::Core24,       BmpForm::Rgb32,       BmpForm::Bitfields32,
    BmpForm::V4Rgb24,      BmpForm::V5Bitfields32};
const char* BmpFormName(BmpForm form);

// `pixels` (0xRRGGBB, top row first) in the given form. Palette forms take
// the distinct colours in order of appearance (at most 2, 16 or 256); 16-bit
// forms keep the top bits of each channel.
std::string EncodeBmp(BmpForm form, int width, int height, const std::vector<uint32_t>& pixels);
