// The application icon: embedded for the window and readable as the game
// reads its pictures, a square dark tile with the chrome pieces on it.
#include <gtest/gtest.h>

#include "platform/Picture.h"
#include "resources/EmbeddedAssets.h"

namespace {

int Brightness(uint32_t rgb) {
  return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
}

TEST(Icon, EmbeddedWindowIconIsASquareDarkTileWithBrightPieces) {
  const EmbeddedFile* file = FindEmbeddedAsset("Icon.bmp");
  ASSERT_NE(file, nullptr);
  TPicture icon;
  icon.LoadFromMemory(file->Data, file->Size);
  ASSERT_EQ(icon.Width, 64);
  ASSERT_EQ(icon.Height, 64);
  // No transparency in a 24-bit file: the corners are the dark tile.
  for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
    EXPECT_LT(Brightness(icon.PixelAt(x, y)), 3 * 60) << x << "," << y;
  int bright = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) bright += Brightness(icon.PixelAt(x, y)) > 3 * 150;
  EXPECT_GT(bright, 64 * 64 / 40);  // ball and paddles stand out
}

}  // namespace
