// The menu slider: the click rule with its strict bounds and the handle's place.
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/menu/MenuTest.h"

namespace {

TEST_F(MenuTest, SliderClickSetsTheSkillUnderTheCursor) {
  struct Case {
    int32_t x, y;
    double skill;
    int32_t handleLeft;
  };
  const Case cases[] = {
      {21, 301, 0.0275, 11}, {619, 311, 1.5225, 609}, {330, 305, 0.8, 320},
      {20, 305, 0.5, 200},  // the edges change nothing
      {620, 305, 0.5, 200},  {330, 300, 0.5, 200},    {330, 312, 0.5, 200},
  };
  for (const Case& c : cases) {
    Game.ComputerSkill = 0.5;
    Game.ClickDelay = 0;
    ClickAt(c.x, c.y);
    EXPECT_EQ(Game.ComputerSkill, c.skill) << "click at " << c.x << ", " << c.y;
    EXPECT_EQ(SliderHandleLeft(), c.handleLeft) << "click at " << c.x << ", " << c.y;
  }
}

TEST_F(MenuTest, SliderWithoutAClickKeepsTheSkill) {
  Game.ComputerSkill = 1.0;
  MoveTo(330, 305);
  G().Backend.LeftButton = false;
  MenuStep();
  EXPECT_EQ(Game.ComputerSkill, 1.0);
}

TEST_F(MenuTest, HandlePlaceRoundsHalvesToEvenAndSaturates) {
  struct Case {
    double skill;
    int32_t left;
  };
  const Case cases[] = {
      {0.8, 320},
      {0.00125, 0},  // 0.5 rounds to 0
      {0.00375, 2},  // 1.5 rounds to 2
      {0.00625, 2},  // 2.5 rounds to 2
      {5.0, 2000},
      {-3.0, -1200},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    Game.ComputerSkill = c.skill;
    EXPECT_EQ(SliderHandleLeft(), c.left) << c.skill;
    MenuStep();  // drawing a handle far off the display is safe
  }
}

}  // namespace
