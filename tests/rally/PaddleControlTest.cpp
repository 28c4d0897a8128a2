// Paddle control: keys by position, Esc, the computer player and the clamps;
// and the paddles' and ball's pictures.
#include <cstdint>
#include <vector>

#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "tests/rally/RallyTest.h"

namespace {

class PaddleControlTest : public RallyTest {
 protected:
  void SetUp() override {
    RallyTest::SetUp();
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
    Game.Paddle1Y = 200;
    Game.Paddle2Y = 200;
    Game.MenuActive = 0;
  }
};

TEST_F(PaddleControlTest, KeysMoveTheirOwnPaddleAtFullSpeed) {
  struct Case {
    std::vector<int32_t> keys;
    double left, right;
  };
  const Case cases[] = {
      {{81}, 193, 200},
      {{65}, 207, 200},
      {{91}, 200, 193},
      {{39}, 200, 207},
      {{81, 65}, 200, 200},
      {{91, 39}, 200, 200},
      {{81, 39}, 193, 207},
      {{87, 83, 38, 40}, 200, 200},
      // The keys players reach for, each for one paddle only; a side's two up
      // keys together move it once.
      {{87}, 193, 200},
      {{83}, 207, 200},
      {{38}, 200, 193},
      {{40}, 200, 207},
      {{81, 87}, 193, 200},
      {{38, 91}, 200, 193},
      {{87, 40}, 193, 207},
      {{32}, 200, 200},
  };
  Game.ComputerSkill = 0.1;  // has no say over human paddles
  for (const Case& c : cases) {
    for (bool& key : G().Backend.Keys) key = false;
    for (int32_t code : c.keys) Hold(code);
    Game.Paddle1Y = 200;
    Game.Paddle2Y = 200;
    ControlPaddlesFromDevices();
    EXPECT_DOUBLE_EQ(Game.Paddle1Y, c.left) << "first key " << c.keys[0];
    EXPECT_DOUBLE_EQ(Game.Paddle2Y, c.right) << "first key " << c.keys[0];
    EXPECT_EQ(Game.MenuActive, 0);
  }
}

TEST_F(PaddleControlTest, BothKeysCancelAtAnyStep) {
  Hold(81);
  Hold(65);
  Game.FrameStep = 0.595;
  Game.Paddle1Speed = 9.3;
  ControlPaddlesFromDevices();
  EXPECT_DOUBLE_EQ(Game.Paddle1Y, 200.0);
}

TEST_F(PaddleControlTest, EscShowsTheMenuAndThePaddlesStillMove) {
  Hold(27);
  Hold(65);
  ControlPaddlesFromDevices();
  EXPECT_EQ(Game.MenuActive, -1);
  EXPECT_EQ(Game.Paddle1Y, 207.0);
  ControlPaddlesFromDevices();
  EXPECT_EQ(Game.MenuActive, -1);
}

TEST_F(PaddleControlTest, KeysReadUpWithoutFocus) {
  Hold(81);
  Hold(27);
  G().Backend.Active = false;
  ControlPaddlesFromDevices();
  EXPECT_EQ(Game.Paddle1Y, 200.0);
  EXPECT_EQ(Game.MenuActive, 0);
}

// Paddle top 200, size 2: centre 220. Speed 7, step 1, skill 0.8: reach 5.6.
TEST_F(PaddleControlTest, ComputerPlayerMovesByItsReachOrLandsOnTheBall) {
  struct Case {
    double skill, ballY, expected;
  };
  const Case cases[] = {
      {0.8, 214, 200},        // already centred on 220
      {0.8, 210, 196},        // 4 above: lands exactly
      {0.8, 219.6, 205.6},    // 5.6 below: exactly the reach
      {0.8, 100, 200 - 5.6},  // out of reach above
      {0.8, 300, 200 + 5.6},  // out of reach below
      {-0.5, 100, 203.5},     // negative skill moves away
      {-0.5, 300, 196.5},    {0, 100, 200},
  };
  for (const Case& c : cases) {
    Game.Player1Computer = 1;  // any nonzero flag
    Game.ComputerSkill = c.skill;
    Game.BallY = c.ballY;
    Game.Paddle1Y = 200;
    Hold(81);  // keys do not steer a computer paddle
    ControlPaddlesFromDevices();
    EXPECT_DOUBLE_EQ(Game.Paddle1Y, c.expected) << "skill " << c.skill << " ball " << c.ballY;
  }
}

TEST_F(PaddleControlTest, ComputerPaddleWithinReachCentresExactly) {
  Game.Player2Computer = -1;
  Game.Paddle2Size = 7;  // centre offset 45
  Game.Paddle2Y = 100.25;
  Game.BallY = 141.3;
  ControlPaddlesFromDevices();
  EXPECT_EQ(Game.Paddle2Y + 45, Game.BallY + 6);
}

TEST_F(RallyTest, ClampsKeepPaddlesInTheFieldAndTheBottomRuleWins) {
  struct Case {
    double y;
    int32_t size;
    double expected;
  };
  const Case cases[] = {
      {-3, 2, 0},    {0, 2, 0},   {440, 2, 440}, {441, 2, 440},   {1e9, 2, 440},    {-1e9, 3, 0},
      {230, 44, 20}, {-5, 46, 0}, {5, 48, -20},  {-100, 48, -20}, {100, 100, -540},
  };
  for (const Case& c : cases) {
    Game.Paddle1Y = c.y;
    Game.Paddle1Size = c.size;
    Game.Paddle2Y = c.y;
    Game.Paddle2Size = c.size;
    ClampPaddles();
    EXPECT_EQ(Game.Paddle1Y, c.expected) << c.y << " size " << c.size;
    EXPECT_EQ(Game.Paddle2Y, c.expected) << c.y << " size " << c.size;
  }
}

bool Lit(int x, int y) {
  return Form1->DXDraw1.Surface.At(x, y) != 0;
}

// Rows in column x that are drawn, as [first, last]; -1, -1 when none.
std::pair<int, int> LitRows(int x) {
  int first = -1, last = -1;
  for (int y = 0; y < 480; ++y)
    if (Lit(x, y)) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

// The screen at (x, y) shows the paddle's pattern, its transparent pixels black.
void ExpectPaddlePiece(int x, int y, int pattern) {
  const TPictureCollectionItem& item = Form1->DXImageList1.Items[ItemPaddle];
  ASSERT_TRUE(item.HasDisplayCopy);
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 10; ++px) {
      const uint16_t source = item.DisplayPixels[py * item.DisplayWidth + pattern * 10 + px];
      const uint16_t shown = source == item.DisplayTransparent ? 0 : source;
      ASSERT_EQ(Form1->DXDraw1.Surface.At(x + px, y + py), shown)
          << "pattern " << pattern << " at " << x + px << "," << y + py;
    }
}

TEST_F(RallyTest, PaddleIsTopCapSegmentsAndBottomCap) {
  G().Screen().Fill(0);
  Game.Paddle1Y = 100;
  Game.Paddle2Y = 300;
  Game.Paddle2Size = 3;
  Game.BallX = -100;
  DrawRally();
  ExpectPaddlePiece(10, 100, 0);
  ExpectPaddlePiece(10, 110, 2);
  ExpectPaddlePiece(10, 120, 2);
  ExpectPaddlePiece(10, 130, 1);
  ExpectPaddlePiece(620, 300, 0);
  for (int i = 1; i <= 3; ++i) ExpectPaddlePiece(620, 300 + 10 * i, 2);
  ExpectPaddlePiece(620, 340, 1);
}

TEST_F(RallyTest, DrawRallyPlacesPaddlesAndBallAtRoundedPositions) {
  struct Case {
    double y1, y2;
    int32_t size1, size2;
    std::pair<int, int> rows1, rows2;
  };
  const Case cases[] = {
      {100.5, 299.7, 3, 2, {100, 149}, {300, 339}},  // halves to even, else nearest
      {-1007, 105, 120, 100, {0, 212}, {105, 479}},  // segments partly on screen
      {-500000, -7, 100000, 0, {0, 479}, {0, 12}},
  };
  for (const Case& c : cases) {
    G().Screen().Fill(0);
    Game.Paddle1Y = c.y1;
    Game.Paddle2Y = c.y2;
    Game.Paddle1Size = c.size1;
    Game.Paddle2Size = c.size2;
    Game.BallX = -100;
    DrawRally();
    EXPECT_EQ(LitRows(15), c.rows1) << c.y1;
    EXPECT_EQ(LitRows(625), c.rows2) << c.y2;
  }

  G().Screen().Fill(0);
  Game.Paddle1Y = Game.Paddle2Y = -100;
  Game.Paddle1Size = Game.Paddle2Size = 2;
  Game.BallX = 300.5;
  Game.BallY = 201.5;
  DrawRally();
  EXPECT_EQ(LitRows(306), std::make_pair(202, 214));
  EXPECT_FALSE(Lit(299, 208));
  EXPECT_FALSE(Lit(313, 208));
  EXPECT_TRUE(Lit(300, 208) || Lit(301, 208));
}

}  // namespace
