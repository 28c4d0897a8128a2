// The sample skins' bitmaps in Gfx/, loaded as the game loads a skin file:
// the sizes the game expects, something in every pattern the sparks use, and
// the same paddle and sprite details as the built-in pictures.
#include <gtest/gtest.h>

#include <string>

#include "platform/Picture.h"
#include "tests/assets/PictureChecks.h"

namespace {

const std::string kGfx = std::string(TIVOLUX_BIN_DIR) + "/Gfx/";

class SamplePicture : public ::testing::TestWithParam<const char*> {
 protected:
  TPicture Load(const char* suffix) {
    TPicture picture;
    picture.LoadFromFile(kGfx + GetParam() + suffix);
    return picture;
  }
};

TEST_P(SamplePicture, BallIsOneLitPicture) {
  const TPicture ball = Load("b.bmp");
  EXPECT_EQ(ball.Width, 13);
  EXPECT_EQ(ball.Height, 13);
  EXPECT_GT(LitPixels(ball, {13, 13}, 0, clBlack), 0);
}

TEST_P(SamplePicture, PaddlePiecesHaveFuchsiaCornersAndNoHoles) {
  const TPicture paddle = Load("p.bmp");
  ASSERT_EQ(paddle.Width, 30);
  ASSERT_EQ(paddle.Height, 10);
  EXPECT_TRUE(IsFuchsia(paddle, 0, 0));
  EXPECT_TRUE(IsFuchsia(paddle, 9, 0));
  EXPECT_TRUE(IsFuchsia(paddle, 10, 9));
  EXPECT_TRUE(IsFuchsia(paddle, 19, 9));
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) EXPECT_FALSE(IsFuchsia(paddle, 20 + x, y)) << x << "," << y;
  for (int pattern = 0; pattern < 3; ++pattern)
    EXPECT_GT(LitPixels(paddle, {10, 10}, pattern, clFuchsia), 0) << "pattern " << pattern;
}

TEST_P(SamplePicture, SparkSpritesAreLitAndFadeBeforeTheCellEdge) {
  const TPicture sparks = Load("f.bmp");
  ASSERT_EQ(sparks.Width, 90);
  ASSERT_EQ(sparks.Height, 90);
  for (int pattern = 0; pattern < 36; ++pattern) {
    EXPECT_GT(LitPixels(sparks, {15, 15}, pattern, clBlack), 0) << "pattern " << pattern;
    EXPECT_LE(BrightestEdge(sparks, {15, 15}, pattern), 24) << "pattern " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(Gfx, SamplePicture, ::testing::Values("neon", "retro"));

}  // namespace
