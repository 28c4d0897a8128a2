// The front menu: cursor position every frame; while shown, the buttons, the
// slider, the skin browser and the cursor picture.
#pragma once

void MenuStep();
