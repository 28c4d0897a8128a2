// Loading BMP files into pictures: valid 24-bit files in both row orders and
// header kinds, files that lie about their size, and files that are missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Picture.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Bitmap files are built in memory, byte by byte, and given to the picture loader from disk or
// directly from memory. The Put helpers write little-endian fields at fixed header offsets, which
// also lets a test take a valid file and spoil a single field. Accepted files are compared pixel
// by pixel. Refused ones must raise the expected error and leave the picture as it was.
void Put16(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
// The low half goes first. Negative sizes are passed as their unsigned two's complement, so -3 is
// stored as 0xFFFFFFFD.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// A 24-bit bitmap of `rgb` (0xRRGGBB, top row first). A negative height
// stores the rows top-down; infoSize 12 writes the old core header.
std::string Bitmap(int32_t width, int32_t height, const std::vector<uint32_t>& rgb,
                   uint32_t infoSize = 40) {
  const int rows = height < 0 ? -height : height;
  // Rows are padded to a multiple of four bytes: three pixels take 9 bytes and are stored in 12.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::string bytes(14 + infoSize, '\0');
  bytes[0] = 'B', bytes[1] = 'M';
  Put32(bytes, 10, 14 + infoSize);
  Put32(bytes, 14, infoSize);
  // The core header has 16-bit sizes, which moves the height to offset 20 and the depth to 24. It
  // has no field for the size of the image data.
  if (infoSize == 12) {
    Put16(bytes, 18, width);
    Put16(bytes, 20, height);
    Put16(bytes, 22, 1);
    Put16(bytes, 24, 24);
  } else {
    Put32(bytes, 18, width);
    Put32(bytes, 22, static_cast<uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 24);
    Put32(bytes, 34, rowBytes * rows);
  }
  for (int stored = 0; stored < rows; ++stored) {
    // Bottom-up files store the last row first: with two rows, stored row 0 is picture row 1.
    const int y = height < 0 ? stored : rows - 1 - stored;
    std::string row(rowBytes, '\0');
    // An empty colour list leaves the pixels black, which serves the tests that care about size
    // alone.
    for (int x = 0; x < width && !rgb.empty(); ++x) {
      const uint32_t c = rgb[y * width + x];
      // A pixel is stored as blue, green, red, so the lowest byte of 0xRRGGBB comes first.
      row[x * 3] = static_cast<char>(c), row[x * 3 + 1] = static_cast<char>(c >> 8);
      row[x * 3 + 2] = static_cast<char>(c >> 16);
    }
    bytes += row;
  }
  Put32(bytes, 2, bytes.size());
  return bytes;
}

// The six colours differ, so a flipped or mirrored picture fails. 0x123456 has three different
// bytes and shows swapped channels.
const std::vector<uint32_t> Colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000001};

void ExpectColours(const TPicture& picture) {
  // A wrong size ends the check here, before pixels outside the picture are read.
  ASSERT_EQ(picture.Width, 3);
  ASSERT_EQ(picture.Height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(picture.PixelAt(x, y), Colours[y * 3 + x]) << x << "," << y;
}

class BitmapReaderTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveFolder(folder_); }
  // The folder is made with the fixture object, so each test has its own.
  std::string folder_ = MakeTempFolder();
};

TEST_F(BitmapReaderTest, LoadsValid24BitFilesTheRightWayUp) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"bottom-up", Bitmap(3, 2, Colours)},
      {"top-down", Bitmap(3, -2, Colours)},
      {"core header", Bitmap(3, 2, Colours, 12)},
      {"version 5 header", Bitmap(3, 2, Colours, 124)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteTextFile(folder_ + "picture.bmp", file.bytes);
    TPicture picture;
    picture.LoadFromFile(folder_ + "picture.bmp");
    ExpectColours(picture);
    TPicture fromMemory;
    fromMemory.LoadFromMemory(file.bytes.data(), file.bytes.size());
    ExpectColours(fromMemory);
  }
}

// Every form the reader takes decodes to the same picture: palettes, run
// lengths, 16 and 32 bits with and without bit fields, every header size.
TEST_F(BitmapReaderTest, LoadsEveryFormTheReaderAccepts) {
  // Channels are 0 or 255 here, since values in between could lose bits in the 16-bit forms. The
  // one-bit palette gets its own list, as it can hold two colours at most.
  const std::vector<uint32_t> exact = {0xFF0000, 0x00FF00, 0x0000FF,
                                       0xFFFF00, 0xFFFFFF, 0x000000};  // exact in 16 bits too
  const std::vector<uint32_t> twoColours = {0xFFFFFF, 0x000000, 0x000000,
                                            0xFFFFFF, 0x000000, 0xFFFFFF};
  for (BmpForm form : AllBmpForms) {
    SCOPED_TRACE(BmpFormName(form));
    const std::vector<uint32_t>& colours = form == BmpForm::Palette1 ? twoColours : exact;
    const std::string bytes = EncodeBmp(form, 3, 2, colours);
    TPicture picture;
    ASSERT_NO_THROW(picture.LoadFromMemory(bytes.data(), bytes.size()));
    ASSERT_EQ(picture.Width, 3);
    ASSERT_EQ(picture.Height, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(picture.PixelAt(x, y), colours[y * 3 + x]) << x << "," << y;
  }
}

// Sizes no picture of the game needs: more than a million pixels, or a
// run-length picture far larger than its data could describe. A few bytes
// declaring 8192 x 8192 would otherwise cost hundreds of megabytes.
TEST_F(BitmapReaderTest, RefusesDeclaredSizesOutOfAllProportion) {
  // Patches the size fields of a valid 1 x 1 file and replaces its runs by zero pairs, which mean
  // end of line, and the closing pair 0 1, end of bitmap. dataBytes must be at least 2, or the
  // subtraction wraps around. The explicit length 2 keeps the leading zero byte in the string.
  auto rle = [](int width, int height, size_t dataBytes) {
    std::string bytes = EncodeBmp(BmpForm::Rle8, 1, 1, {0});
    Put32(bytes, 18, width), Put32(bytes, 22, height);
    bytes.resize(bytes.size() - 4);  // drop the tiny picture's own runs
    bytes += std::string(dataBytes - 2, '\0') + std::string("\0\1", 2);
    Put32(bytes, 34, dataBytes);
    Put32(bytes, 2, bytes.size());
    return bytes;
  };
  // 1024 x 1024 is 1,048,576 pixels and just passes; one more column is refused. The ratio of
  // pixels to data does not decide alone: 256 x 256 in 2 bytes has a higher one than 1024 x 1024
  // in 100 bytes, yet it loads.
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } files[] = {
      {"RLE8 bomb 8192 x 8192 in a few bytes", rle(8192, 8192, 8), false},
      {"RLE8 1024 x 1024 in 100 bytes", rle(1024, 1024, 100), false},
      {"RLE8 1024 x 1024 in 4 kB", rle(1024, 1024, 4096), true},
      {"RLE8 256 x 256 in 2 bytes", rle(256, 256, 2), true},
      {"24-bit 1025 x 1024", Bitmap(1025, 1024, {}), false},
      {"24-bit 1024 x 1024", Bitmap(1024, 1024, {}), true},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteTextFile(folder_ + "big.bmp", file.bytes);
    TPicture picture;
    if (file.valid) {
      EXPECT_NO_THROW(picture.LoadFromFile(folder_ + "big.bmp"));
      continue;
    }
    // The exception is caught by hand so that its message can be compared as well.
    try {
      picture.LoadFromFile(folder_ + "big.bmp");
      ADD_FAILURE() << "loaded";
    } catch (const EPlatformError& error) {
      EXPECT_STREQ(error.what(), "Bitmap image is not valid");
    }
  }
}

TEST_F(BitmapReaderTest, FindsTheFileWithoutRegardToCase) {
  WriteTextFile(folder_ + "Skin.BMP", Bitmap(3, 2, Colours));
  TPicture picture;
  picture.LoadFromFile(folder_ + "skin.bmp");
  ExpectColours(picture);
}

TEST_F(BitmapReaderTest, RefusesInvalidFilesAndKeepsThePicture) {
  const std::string valid = Bitmap(3, 2, Colours);
  std::string hugeDeclared = Bitmap(3, 2, Colours);
  // Both sides are within 8192, but the file still holds the data of a 3 x 2 picture.
  Put32(hugeDeclared, 18, 8000), Put32(hugeDeclared, 22, 8000);
  // These are one pixel over the side limit yet small in total, so the side length alone must
  // refuse them.
  std::string tooWide = Bitmap(8193, 1, {});
  std::string tooTall = Bitmap(1, -8193, {});
  std::string zeroWidth = valid;
  Put32(zeroWidth, 18, 0);
  std::string negativeWidth = valid;
  Put32(negativeWidth, 18, static_cast<uint32_t>(-3));
  std::string oddHeader = valid;
  Put32(oddHeader, 14, 20);
  std::string compressed = valid;
  Put32(compressed, 30, 4);  // JPEG inside a bitmap
  std::string badDepth = valid;
  Put16(badDepth, 28, 7);
  std::string dataBeyondEnd = valid;
  // The data offset equals the file size, so the pixels would start right behind the last byte.
  Put32(dataBeyondEnd, 10, valid.size());
  std::string notBitmap = valid;
  notBitmap[0] = 'P';
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"truncated", valid.substr(0, valid.size() - 1)},
      {"header only", valid.substr(0, 54)},
      {"cut inside the header", valid.substr(0, 20)},
      {"empty", ""},
      {"huge declared size", hugeDeclared},
      {"wider than 8192", tooWide},
      {"taller than 8192", tooTall},
      {"zero width", zeroWidth},
      {"negative width", negativeWidth},
      {"unsupported header", oddHeader},
      {"unsupported compression", compressed},
      {"unsupported depth", badDepth},
      {"pixel data beyond the end", dataBeyondEnd},
      {"not a bitmap", notBitmap},
  };
  // One marked picture is kept through all rows: a load that failed after resizing or writing
  // pixels would damage it.
  TPicture picture;
  picture.SetSize(2, 1);
  picture.SetPixel(1, 0, 0xABCDEF);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteTextFile(folder_ + "bad.bmp", file.bytes);
    try {
      picture.LoadFromFile(folder_ + "bad.bmp");
      ADD_FAILURE() << "loaded";
    } catch (const EPlatformError& error) {
      EXPECT_STREQ(error.what(), "Bitmap image is not valid");
    }
    EXPECT_THROW(picture.LoadFromMemory(file.bytes.data(), file.bytes.size()), EPlatformError);
    EXPECT_EQ(picture.Width, 2);
    EXPECT_EQ(picture.PixelAt(1, 0), 0xABCDEFu);
  }
}

// A missing file, a folder or a FIFO (which must not block) cannot be opened.
TEST_F(BitmapReaderTest, WhatIsNoRegularFileCannotBeOpened) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX's; Windows devices are refused in WindowsFilesTest";
#else
  // The pipe is created as Pipe.bmp and asked for as pipe.bmp, so on a case-sensitive file system
  // it is reached through the search that ignores case. The error still names the path as it was
  // asked for.
  ASSERT_EQ(mkfifo((folder_ + "Pipe.bmp").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((folder_ + "folder.bmp").c_str(), 0700), 0);
  for (const char* name : {"Gfx/none.bmp", "pipe.bmp", "folder.bmp"}) {
    SCOPED_TRACE(name);
    TPicture picture;
    picture.SetSize(1, 1);
    const std::string path = folder_ + name;
    try {
      picture.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const EPlatformError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
    }
    EXPECT_EQ(picture.Width, 1);
  }
#endif
}

}  // namespace
