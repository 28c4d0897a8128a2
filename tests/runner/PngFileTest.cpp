// The PNG writer: channel widening, and a file that decodes to the same pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "tests/support/HeadlessGame.h"
#include "tools/headless/PngFile.h"

namespace {

// Pins the conversion from 16-bit pixels to fixed values first, then writes a small picture and
// reads it back with libpng. Decode gathers the header values and raw rows in a DecodedPng, and
// the picture test compares those with ExpandRgb565, so its colours are only as right as the first
// test proves. The last test covers the failure path.
TEST(PngFile, WidensEachChannelByBitReplication) {
  struct Case {
    uint16_t Pixel;
    Rgb888 Expected;
  };
  // The top bits of a channel refill its low bits, so zero stays 0 and full becomes 255. In 0x8410
  // red and blue are 16 of 31, giving 16 * 8 + 16 / 4 = 132, while green is 32 of 63, giving 32 *
  // 4 + 32 / 16 = 130.
  for (const Case& c :
       {Case{0x0000, {0, 0, 0}}, Case{0xFFFF, {255, 255, 255}}, Case{0xF800, {255, 0, 0}},
        Case{0x07E0, {0, 255, 0}}, Case{0x001F, {0, 0, 255}}, Case{0x0841, {8, 8, 8}},
        Case{0x8410, {132, 130, 132}}}) {
    const Rgb888 rgb = ExpandRgb565(c.Pixel);
    EXPECT_EQ(rgb.R, c.Expected.R) << std::hex << c.Pixel;
    EXPECT_EQ(rgb.G, c.Expected.G) << std::hex << c.Pixel;
    EXPECT_EQ(rgb.B, c.Expected.B) << std::hex << c.Pixel;
  }
}

struct DecodedPng {
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColourType = 0;
  std::vector<png_byte> Rgb;
};

DecodedPng Decode(const std::string& path) {
  DecodedPng decoded;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return decoded;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a nonzero value, which skips the reading and
  // goes on to the cleanup.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    decoded.Width = png_get_image_width(png, info);
    decoded.Height = png_get_image_height(png, info);
    decoded.BitDepth = png_get_bit_depth(png, info);
    decoded.ColourType = png_get_color_type(png, info);
    decoded.Rgb.resize(static_cast<size_t>(decoded.Width) * decoded.Height * 3);
    for (png_uint_32 y = 0; y < decoded.Height; ++y)
      png_read_row(png, decoded.Rgb.data() + y * decoded.Width * 3, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return decoded;
}

TEST(PngFile, DecodesToThePictureRowByRow) {
  // Distinct in every pixel, so a swapped row, a mirrored row or a byte-order
  // slip shows.
  constexpr int width = 7, height = 5;
  std::vector<uint16_t> pixels(width * height);
  // The cast wraps the last value: 34 * 1931 + 17 = 65671 becomes 135, still unlike the other 34.
  for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<uint16_t>(i * 1931 + 17);
  const std::string folder = MakeTempFolder();
  std::string error;
  ASSERT_TRUE(WriteRgb565Png(folder + "p.png", pixels.data(), width, height, error)) << error;

  const DecodedPng decoded = Decode(folder + "p.png");
  EXPECT_EQ(decoded.Width, static_cast<png_uint_32>(width));
  EXPECT_EQ(decoded.Height, static_cast<png_uint_32>(height));
  EXPECT_EQ(decoded.BitDepth, 8);
  EXPECT_EQ(decoded.ColourType, PNG_COLOR_TYPE_RGB);
  // Must stop the test on a mismatch: a file that could not be opened leaves Rgb empty, and the
  // loop below reads three bytes per pixel.
  ASSERT_EQ(decoded.Rgb.size(), pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Rgb888 expected = ExpandRgb565(pixels[i]);
    ASSERT_EQ(decoded.Rgb[3 * i], expected.R) << i;
    ASSERT_EQ(decoded.Rgb[3 * i + 1], expected.G) << i;
    ASSERT_EQ(decoded.Rgb[3 * i + 2], expected.B) << i;
  }
  RemoveFolder(folder);
}

TEST(PngFile, UnwritablePathFailsWithAReason) {
  const uint16_t pixel = 0;
  std::string error;
  EXPECT_FALSE(WriteRgb565Png("/nonexistent-folder/x.png", &pixel, 1, 1, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
