// Test fixtures for settings and skins: BMP writer and skin folders.
#include "tests/resources/SkinFiles.h"

#include <vector>

#include "tests/support/HeadlessGame.h"

namespace {

// Builds reproducible pictures and writes them as bitmap files, so that tests can compare loaded
// skins pixel by pixel. WriteSkin gets three pictures from FixtureSkinPictures, saves them through
// WriteBmp beside the description file and returns them as the expected result. Header fields go
// through PutLittleEndian, lowest byte first as BMP needs, whatever the byte order of the host.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

TPicture PatternPicture(int width, int height, uint32_t seed) {
  TPicture picture;
  picture.SetSize(width, height);
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves a 24-bit colour, which a 24-bit BMP stores without loss.
      picture.SetPixel(x, y, state >> 8);
    }
  return picture;
}

void WriteBmp(const std::string& path, const TPicture& picture) {
  // BMP rows are padded to a multiple of 4 bytes: 13 pixels give 39 bytes, rounded up to 40.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.Width) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(picture.Height);
  std::string out = "BM";
  PutLittleEndian(out, 54 + dataBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 54, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(picture.Width), 4);
  PutLittleEndian(out, static_cast<uint32_t>(picture.Height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 24, 2);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, dataBytes, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  // A positive height in the header means that the bottom row comes first.
  for (int y = picture.Height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.Width; ++x) {
      uint32_t rgb = picture.PixelAt(x, y);
      row += static_cast<char>(rgb & 0xFF);
      row += static_cast<char>((rgb >> 8) & 0xFF);
      row += static_cast<char>((rgb >> 16) & 0xFF);
    }
    row.resize(rowBytes, '\0');
    out += row;
  }
  WriteTextFile(path, out);
}

// Each skin takes three seeds of its own: seed 1 uses 4 to 6, seed 2 uses 7 to 9.
SkinPictures FixtureSkinPictures(uint32_t seed) {
  return {PatternPicture(13, 13, seed * 3 + 1), PatternPicture(30, 10, seed * 3 + 2),
          PatternPicture(90, 90, seed * 3 + 3)};
}

SkinPictures WriteSkin(const std::string& gfxFolder, const std::string& name,
                       const std::string& title, const std::string& description, uint32_t seed) {
  SkinPictures pictures = FixtureSkinPictures(seed);
  WriteTextFile(gfxFolder + name + ".txt", title + "\r\n" + description + "\r\n");
  WriteBmp(gfxFolder + name + "b.bmp", pictures.Ball);
  WriteBmp(gfxFolder + name + "p.bmp", pictures.Paddle);
  WriteBmp(gfxFolder + name + "f.bmp", pictures.FireIce);
  return pictures;
}

// Sizes are compared too, since 30x10 and 10x30 hold equally many pixels.
bool SamePicture(const TPicture& a, const TPicture& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}
