// The menu slider: the bar, the handle placed by ComputerSkill, and a click on
// the bar setting ComputerSkill so the handle centres under the cursor.
#include <cstdint>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "menu/Menu.h"
#include "platform/ImageList.h"
#include "platform/Rounding.h"

namespace {

constexpr TRect BarRect = {20, 300, 620, 312};
constexpr int32_t HandleWidth = 20;

// A handle far off the display (a settings value of 5e300) must not overflow.
constexpr int32_t SaturatingAdd(int32_t value, int32_t amount) {
  const int64_t sum = int64_t{value} + amount;
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

bool IsOnBar() {
  return BarRect.Left < Game.MouseX && Game.MouseX < BarRect.Right && BarRect.Top < Game.MouseY &&
         Game.MouseY < BarRect.Bottom;
}

}  // namespace

int32_t SliderHandleLeft() {
  return RoundToInt(Game.ComputerSkill / 1.5 * 600);
}

void RunSlider() {
  TDXSurface& surface = Form1->DXDraw1.Surface;
  DrawPatternAdd(Form1->DXImageList1.Items[ItemBar], surface, BarRect, 0, 255);
  const int32_t left = SliderHandleLeft();
  const TRect handle = {left, BarRect.Top, SaturatingAdd(left, HandleWidth), BarRect.Bottom};
  DrawPatternAdd(Form1->DXImageList1.Items[ItemController], surface, handle, 0, 255);
  if (IsOnBar() && Game.Clicked != 0) Game.ComputerSkill = (Game.MouseX - 10) / 600.0 * 1.5;
}
