// The stored pictures as the game loads them: sizes and pattern grids, every
// pattern the game draws shows something, and the details other parts of the
// game rely on (paddle corners, pointer tip, dark sprite edges).
#include <gtest/gtest.h>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/assets/PictureChecks.h"
#include "tests/support/HeadlessGame.h"

namespace {

struct ItemShape {
  int Index;
  const char* Name;
  int Width, Height;
  int PatternWidth, PatternHeight;
  int Patterns;
};

constexpr ItemShape kItems[] = {
    {ItemBall, "Ball", 13, 13, 13, 13, 1},
    {ItemPaddle, "Paddle", 30, 10, 10, 10, 3},
    {ItemFireIce, "Fire/Ice", 90, 90, 15, 15, 36},
    {ItemNumbers, "Numbers", 84, 20, 14, 20, 6},
    {ItemMenu, "Menu", 180, 600, 180, 50, 12},
    {ItemCursor, "Cursor", 12, 21, 12, 21, 1},
    {ItemWinners, "Winners", 180, 200, 180, 50, 4},
    {ItemBar, "Bar", 600, 12, 600, 12, 1},
    {ItemController, "Controller", 20, 12, 20, 12, 1},
    {ItemMenupixels, "Menupixels", 90, 15, 15, 15, 6},
    {ItemFont, "Font", 1080, 20, 20, 20, 54},
};

class StoredPictures : public GameTest {
 protected:
  const TPictureCollectionItem& Item(int index) { return G().Images().Items[index]; }
};

TEST_F(StoredPictures, EveryItemHasItsSizeAndPatternGrid) {
  for (const ItemShape& shape : kItems) {
    SCOPED_TRACE(shape.Name);
    const TPictureCollectionItem& item = Item(shape.Index);
    EXPECT_EQ(item.Picture.Width, shape.Width);
    EXPECT_EQ(item.Picture.Height, shape.Height);
    EXPECT_EQ(item.EffectivePatternWidth(), shape.PatternWidth);
    EXPECT_EQ(item.EffectivePatternHeight(), shape.PatternHeight);
    EXPECT_EQ(item.PatternCount(), shape.Patterns);
  }
}

TEST_F(StoredPictures, EveryPatternShowsSomething) {
  for (const ItemShape& shape : kItems) {
    const TPictureCollectionItem& item = Item(shape.Index);
    ASSERT_EQ(item.Picture.Width, shape.Width) << shape.Name;
    for (int pattern = 0; pattern < shape.Patterns; ++pattern)
      EXPECT_GT(LitPixels(item.Picture, {shape.PatternWidth, shape.PatternHeight}, pattern,
                          item.TransparentColor),
                0)
          << shape.Name << " pattern " << pattern;
  }
}

TEST_F(StoredPictures, PaddleCapsAreRoundedAndTheMiddleSegmentIsSolid) {
  const TPicture& paddle = Item(ItemPaddle).Picture;
  ASSERT_EQ(paddle.Width, 30);
  // Top cap: the two top corners cut off; bottom cap: the two bottom corners.
  EXPECT_TRUE(IsFuchsia(paddle, 0, 0));
  EXPECT_TRUE(IsFuchsia(paddle, 9, 0));
  EXPECT_TRUE(IsFuchsia(paddle, 10, 9));
  EXPECT_TRUE(IsFuchsia(paddle, 19, 9));
  // The rows where the pieces meet, and the whole middle segment, have no
  // holes: the paddle is drawn from them without gaps.
  for (int x = 0; x < 10; ++x) {
    EXPECT_FALSE(IsFuchsia(paddle, x, 9)) << "top cap, x " << x;
    EXPECT_FALSE(IsFuchsia(paddle, 10 + x, 0)) << "bottom cap, x " << x;
    for (int y = 0; y < 10; ++y) EXPECT_FALSE(IsFuchsia(paddle, 20 + x, y)) << x << "," << y;
  }
}

TEST_F(StoredPictures, PointerTipIsTheTopLeftPixel) {
  const TPicture& cursor = Item(ItemCursor).Picture;
  ASSERT_FALSE(cursor.Empty());
  auto lit = [&](int x, int y) { return ToRgb565(cursor.PixelAt(x, y)) != ToRgb565(clBlack); };
  EXPECT_TRUE(lit(0, 0));
  // The arrow points up and left: its outline runs down the left edge, and
  // the opposite corner is empty.
  EXPECT_TRUE(lit(0, 10));
  EXPECT_FALSE(lit(11, 0));
  EXPECT_FALSE(lit(0, 20));
}

TEST_F(StoredPictures, SpritesFadeToBlackBeforeTheirCellEdge) {
  // Sparks are turned and scaled: a lit cell edge would show as a square.
  for (int index : {int(ItemFireIce), int(ItemMenupixels)}) {
    const TPictureCollectionItem& item = Item(index);
    for (int pattern = 0; pattern < item.PatternCount(); ++pattern)
      EXPECT_LE(BrightestEdge(item.Picture, {15, 15}, pattern), 24)
          << item.Name << " pattern " << pattern;
  }
}

}  // namespace
