// This frame's input, for both sides.
#include "core/FrameInput.h"

FrameInput GameInput;
