// The Skin button's action (placeholder until the skin browser is built).
#include "menu/SkinBrowser.h"

void SkinButtonClick() {}
