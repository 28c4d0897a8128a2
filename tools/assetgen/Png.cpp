// Png: writing pictures as 8-bit PNG files (the contact sheet, the icons).
#include <png.h>

#include <cmath>
#include <cstdio>

#include "tools/assetgen/Canvas.h"

// Converts one row at a time into a reused buffer and hands it to libpng. Any failure gives false,
// and a file already opened may be left incomplete.
bool WritePng(const Image& image, const std::string& path, const Mask* alpha) {
  // Checked before opening, so a mismatched mask leaves an existing file untouched.
  if (alpha && (alpha->Width != image.Width() || alpha->Height != image.Height())) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // With no error handlers given, libpng reports later errors by jumping back here, which frees
  // its structures and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  const int channels = alpha ? 4 : 3;
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(image.Width()) * channels);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const uint32_t rgb = image.PixelRgb(x, y);
      png_byte* pixel = &row[size_t(x) * channels];
      // Pixels are packed as 0xRRGGBB and the cast keeps the low byte: 0x14C832 gives 0x14, 0xC8,
      // 0x32.
      pixel[0] = png_byte(rgb >> 16);
      pixel[1] = png_byte(rgb >> 8);
      pixel[2] = png_byte(rgb);
      // Mask values may exceed 1, so they are clamped first; 0.5 becomes 128.
      if (alpha) pixel[3] = png_byte(std::lround(Clamp01(alpha->At(x, y)) * 255.0f));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show up only here.
  return std::fclose(file) == 0;
}
