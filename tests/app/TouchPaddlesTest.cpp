// Fingers on a touch screen move the paddles as the keys do.
#include <utility>
#include <vector>

#include "core/GameState.h"
#include "tests/rally/RallyTest.h"

namespace {

class TouchPaddlesTest : public RallyTest {
 protected:
  void SetUp() override {
    RallyTest::SetUp();
    Game.Player1Computer = 0;
    Game.Player2Computer = 0;
    Game.MenuActive = 0;
  }

  void Touch(std::vector<TouchPoint> points) {
    G().Backend.TouchCount = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) G().Backend.Touches[i] = points[i];
  }

  // One ControlPaddles from both paddles' tops at 200 (centres at 220);
  // returns how far each moved.
  std::pair<double, double> Moves() {
    Game.Paddle1Y = 200;
    Game.Paddle2Y = 200;
    ControlPaddlesFromDevices();
    G().Backend.FinishPass();
    return {Game.Paddle1Y - 200, Game.Paddle2Y - 200};
  }
};

TEST_F(TouchPaddlesTest, AFingerHoldsItsHalfsKeyTowardsIt) {
  struct Case {
    const char* what;
    std::vector<TouchPoint> points;
    double left, right;
  };
  const Case cases[] = {
      {"above the left paddle", {{100, 50}}, -7, 0},
      {"below the left paddle", {{319, 400}}, 7, 0},
      {"above the right paddle (the middle column is the right half's)", {{320, 10}}, 0, -7},
      {"below the right paddle", {{639, 479}}, 0, 7},
      {"one finger on each half", {{40, 0}, {600, 470}}, -7, 7},
      {"two fingers on one half, above and below: the keys cancel", {{40, 0}, {40, 470}}, 0, 0},
      {"level with the centre", {{100, 220}}, 0, 0},
      {"within half a frame's move of the centre", {{100, 223}}, 0, 0},
      {"just beyond half a frame's move", {{100, 216}}, -7, 0},
      {"no finger", {}, 0, 0},
  };
  for (const Case& c : cases) {
    Touch(c.points);
    const auto [left, right] = Moves();
    EXPECT_DOUBLE_EQ(left, c.left) << c.what;
    EXPECT_DOUBLE_EQ(right, c.right) << c.what;
  }
}

TEST_F(TouchPaddlesTest, AFingerOnAComputerPlayedHalfDoesNothing) {
  Game.Player2Computer = -1;
  Game.BallY = 214;  // the ball's centre level with the paddle: the computer stays
  Touch({{600, 0}});
  EXPECT_DOUBLE_EQ(Moves().second, 0);
  Touch({{100, 0}});
  EXPECT_DOUBLE_EQ(Moves().first, -7);
}

TEST_F(TouchPaddlesTest, NoFingerReadsWhileTheWindowIsInactive) {
  G().Backend.Active = false;
  Touch({{100, 0}});
  EXPECT_DOUBLE_EQ(Moves().first, 0);
}

// Whole frames of a match: a finger far above and then far below the left
// paddle gives the same positions, frame for frame, as Q and then A held.
TEST(TouchPaddlesMatchTest, AFingerPlaysFrameForFrameAsTheKeys) {
  auto play = [](bool byTouch) {
    HeadlessGame game("", 7);
    game.Frames(5);
    Game.MenuActive = 0;
    Game.Player1Computer = 0;
    std::vector<double> tops;
    for (int frame = 0; frame < 120; ++frame) {
      const bool up = frame < 60;
      if (byTouch) {
        game.Backend.TouchCount = 1;
        game.Backend.Touches[0] = {150, up ? 0 : 479};
      } else {
        game.Backend.SetKey(81, up);
        game.Backend.SetKey(65, !up);
      }
      game.Frame(frame % 3 == 0 ? 33 : 17);
      tops.push_back(Game.Paddle1Y);
    }
    return tops;
  };
  const std::vector<double> byKeys = play(false);
  EXPECT_EQ(play(true), byKeys);
  EXPECT_LT(byKeys[59], byKeys[0]);
  EXPECT_GT(byKeys[119], byKeys[59]);
}

}  // namespace
