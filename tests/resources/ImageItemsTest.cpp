// The image list's 14 items: names, pattern settings and transparent colours,
// and the three built-in copies dividing into the same patterns as their sources.
#include <gtest/gtest.h>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/support/HeadlessGame.h"

namespace {

// One expected row: Index picks the entry in the running game's image list, and the other fields
// are compared with what that entry holds. Transparent has no field here because the test demands
// it of every row.
struct ItemSettings {
  int Index;
  const char* Name;
  int PatternWidth, PatternHeight;
  uint32_t TransparentColor;
};

// Rows are looked up by Index, so their order is free. The last three repeat the pattern sizes and
// colour of Ball, Paddle and Fire/Ice.
constexpr ItemSettings kItems[] = {
    {ItemBall, "Ball", 0, 0, clBlack},
    {ItemPaddle, "Paddle", 10, 0, clFuchsia},
    {ItemFireIce, "Fire/Ice", 15, 15, clBlack},
    {ItemNumbers, "Numbers", 14, 0, clBlack},
    {ItemMenu, "Menu", 0, 50, clBlack},
    {ItemCursor, "Cursor", 0, 0, clBlack},
    {ItemWinners, "Winners", 0, 50, clBlack},
    {ItemBar, "Bar", 0, 0, clBlack},
    {ItemController, "Controller", 0, 0, clBlack},
    {ItemMenupixels, "Menupixels", 15, 0, clBlack},
    {ItemFont, "Font", 20, 0, clBlack},
    {ItemStdBall, "StdBall", 0, 0, clBlack},
    {ItemStdPaddle, "StdPaddle", 10, 0, clFuchsia},
    {ItemStdFI, "StdFI", 15, 15, clBlack},
};

TEST(ImageItemsTest, EveryItemHasItsNamePatternSettingsAndTransparentColour) {
  HeadlessGame game;
  for (const ItemSettings& expected : kItems) {
    SCOPED_TRACE(expected.Name);
    const TPictureCollectionItem& item = game.Images().Items[expected.Index];
    // EXPECT rather than ASSERT keeps the loop going, so one run reports every wrong setting.
    EXPECT_EQ(item.Name, expected.Name);
    EXPECT_EQ(item.PatternWidth, expected.PatternWidth);
    EXPECT_EQ(item.PatternHeight, expected.PatternHeight);
    EXPECT_TRUE(item.Transparent);
    EXPECT_EQ(item.TransparentColor, expected.TransparentColor);
  }
}

TEST(ImageItemsTest, BuiltInCopiesDivideLikeTheirSources) {
  HeadlessGame game;
  const auto& items = game.Images().Items;
  // Each pair is {copy, source}.
  const int pairs[][2] = {
      {ItemStdBall, ItemBall}, {ItemStdPaddle, ItemPaddle}, {ItemStdFI, ItemFireIce}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(items[pair[0]].Name);
    EXPECT_EQ(items[pair[0]].PatternCount(), items[pair[1]].PatternCount());
    // Equal counts would also pass at 0 and 0; this demands at least one pattern.
    EXPECT_GT(items[pair[0]].PatternCount(), 0);
  }
}

}  // namespace
