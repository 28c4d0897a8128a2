// PNG output of RGB565 pictures through libpng.
#include "tools/headless/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Writes a picture row by row: WriteRgb565Png checks the size and opens the file, Encode drives
// libpng, and ConvertRow widens one row at a time into a shared buffer. The buffer must already
// hold three bytes per pixel, since ConvertRow only indexes into it. A failed write leaves no file
// behind.
void ConvertRow(const uint16_t* pixels, int width, std::vector<png_byte>& row) {
  for (int x = 0; x < width; ++x) {
    const Rgb888 rgb = ExpandRgb565(pixels[x]);
    row[3 * x] = rgb.R;
    row[3 * x + 1] = rgb.G;
    row[3 * x + 2] = rgb.B;
  }
}

// Everything that touches libpng after setjmp lives here, with no objects that
// need destructors, so a longjmp out of libpng leaves nothing behind.
bool Encode(std::FILE* file, const uint16_t* pixels, int width, int height,
            std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here with a nonzero value, so this must be set before
  // the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Widened before multiplying, so the row offset is not computed in int.
    ConvertRow(pixels + static_cast<size_t>(y) * width, width, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height,
                    std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // Allocated outside Encode, so a jump out of libpng skips no destructor.
  std::vector<png_byte> rowBuffer(static_cast<size_t>(width) * 3);
  const bool encoded = Encode(file, pixels, width, height, rowBuffer);
  // Closing writes out what stdio still buffers, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = encoded ? std::strerror(errno) : "PNG encoding failed";
    std::remove(path.c_str());
    return false;
  }
  return true;
}
