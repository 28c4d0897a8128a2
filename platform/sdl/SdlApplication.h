// Creates the SDL window backend without exposing SDL to the caller.
#pragma once

#include <memory>

#include "platform/Backend.h"
#include "platform/Scaling.h"

// On Windows SDL_main.h renames the program's main, so that SDL2main's WinMain
// starts it with the command line in UTF-8.
#include <SDL_main.h>

// nullptr when no window can be opened (the reason is printed).
std::unique_ptr<PlatformBackend> CreateSdlBackend(const DisplayOptions& options = {});
