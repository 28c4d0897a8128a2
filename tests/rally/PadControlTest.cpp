// Gamepads at the paddles: which pad plays which side, the d-pad and the
// stick as the side's keys, Back and Start as Esc.
#include "platform/Pads.h"
#include "rally/PlayerInput.h"
#include "tests/rally/RallyTest.h"

namespace {

class PadControlTest : public RallyTest {
 protected:
  void SetUp() override {
    RallyTest::SetUp();
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
    Game.MenuActive = 0;
  }

  // One ControlPaddles from paddles at 200; returns how far each moved.
  std::pair<double, double> Moves() {
    Game.Paddle1Y = 200;
    Game.Paddle2Y = 200;
    ControlPaddlesFromDevices();
    G().Backend.FinishPass();
    return {Game.Paddle1Y - 200, Game.Paddle2Y - 200};
  }

  HeadlessBackend& B() { return G().Backend; }
};

TEST_F(PadControlTest, DpadAndStickPastTheDeadZoneMoveTheirSidesPaddle) {
  B().AttachPad(1);
  B().AttachPad(2);
  struct Case {
    const char* what;
    int pad;
    uint32_t button;  // 0: the stick instead
    int16_t stickY;
    double left, right;
  };
  const Case cases[] = {
      {"first pad d-pad up", 1, PadDpUp, 0, -7, 0},
      {"first pad d-pad down", 1, PadDpDown, 0, 7, 0},
      {"second pad d-pad up", 2, PadDpUp, 0, 0, -7},
      {"second pad stick down", 2, 0, 32767, 0, 7},
      {"first pad stick up", 1, 0, -32768, -7, 0},
      {"stick just past the dead zone", 1, 0, -PadStickDeadZone - 1, -7, 0},
      {"stick inside the dead zone", 2, 0, PadStickDeadZone, 0, 0},
      {"d-pad left and right do nothing", 1, PadDpLeft | PadDpRight, 0, 0, 0},
      {"A does nothing in a match", 2, PadA, 0, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.button) B().SetPadButton(c.pad, c.button, true);
    B().SetPadAxis(c.pad, 1, c.stickY);
    const auto [left, right] = Moves();
    EXPECT_DOUBLE_EQ(left, c.left) << c.what;
    EXPECT_DOUBLE_EQ(right, c.right) << c.what;
    EXPECT_EQ(Game.MenuActive, 0) << c.what;
    if (c.button) B().SetPadButton(c.pad, c.button, false);
    B().SetPadAxis(c.pad, 1, 0);
  }
}

TEST_F(PadControlTest, ALonePadPlaysTheLeftUnlessTheComputerDoesAndPadsKeepTheirSides) {
  B().AttachPad(5);
  G().Form->DXInput1.Pads.Update();
  EXPECT_EQ(PadSlotForSide(Side::Left), 0);
  EXPECT_EQ(PadSlotForSide(Side::Right), -1);
  Game.Player1Computer = -1;
  EXPECT_EQ(PadSlotForSide(Side::Left), -1);
  EXPECT_EQ(PadSlotForSide(Side::Right), 0);
  Game.Player1Computer = 0;

  // Pulled out and plugged back: the first pad finds the left side again and
  // the second stays on the right meanwhile.
  B().AttachPad(3);
  B().SetPadButton(3, PadDpDown, true);
  EXPECT_EQ(Moves(), std::make_pair(0.0, 7.0));
  B().DetachPad(5);
  EXPECT_EQ(Moves(), std::make_pair(0.0, 7.0));
  B().AttachPad(5);
  B().SetPadButton(5, PadDpUp, true);
  EXPECT_EQ(Moves(), std::make_pair(-7.0, 7.0));

  // A third pad has no side.
  B().AttachPad(1);
  B().SetPadButton(1, PadDpDown, true);
  EXPECT_EQ(Moves(), std::make_pair(-7.0, 7.0));
}

TEST_F(PadControlTest, BackOrStartShowsTheMenuAndATapBetweenFramesCountsOnce) {
  B().AttachPad(2);
  for (uint32_t button : {PadBack, PadStart}) {
    Game.MenuActive = 0;
    B().SetPadButton(2, button, true);
    B().SetPadButton(2, button, false);  // released before the frame reads it
    Moves();
    EXPECT_EQ(Game.MenuActive, -1) << button;
    Game.MenuActive = 0;
    Moves();
    EXPECT_EQ(Game.MenuActive, 0) << button;
  }
}

TEST_F(PadControlTest, PadsReadReleasedWithoutFocus) {
  B().AttachPad(1);
  B().SetPadButton(1, PadDpUp | PadStart, true);
  B().Active = false;
  EXPECT_EQ(Moves(), std::make_pair(0.0, 0.0));
  EXPECT_EQ(Game.MenuActive, 0);
}

}  // namespace
