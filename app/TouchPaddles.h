// Fingers on a touch screen as paddle keys: each half of the picture belongs
// to that side's paddle, and a finger above the paddle's centre holds the
// side's up key, one below it the down key, so a finger moves a paddle exactly
// as the keyboard does. A finger on a computer-played side does nothing.
#pragma once

// Sets the touched paddle keys down in a keyboard table that the platform has
// just filled (TKeyboardState::OnUpdate).
void HoldTouchedPaddleKeys(bool keys[256]);
