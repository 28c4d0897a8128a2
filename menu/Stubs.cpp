// Placeholder for the menu step until it is built.
#include "menu/Menu.h"

void MenuStep() {}
