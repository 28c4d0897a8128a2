// The menu's Skin button action: step to the next skin, apply it, announce it.
#pragma once

void SkinButtonClick();
