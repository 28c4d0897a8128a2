// The front menu: cursor position every frame; while shown, the buttons, the
// slider, the skin browser and the cursor picture.
#pragma once

#include <cstdint>

void MenuStep();

// The Menu strip pattern a button slot shows in the current language: six
// patterns per language. A language without its set gives a pattern outside
// the strip, which draws nothing; one beyond the int32 range or below 0 gives -1.
int32_t ButtonPattern(int32_t slot);

// The slider: bar and handle drawn from ComputerSkill, then a click on the bar
// sets ComputerSkill from the cursor's x.
void RunSlider();
// The handle's left edge for the current ComputerSkill.
int32_t SliderHandleLeft();
