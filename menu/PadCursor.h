// The menu cursor steered by the gamepads' left sticks.
#pragma once

struct CursorSpeed {
  double X = 0;  // picture pixels per second of real time
  double Y = 0;
};

// Nothing unless the menu is shown. A stick pushed all the way crosses the
// picture's width in a second; within the dead zone it does nothing.
CursorSpeed PadCursorSpeed();
