// Creates the SDL window backend without exposing SDL to the caller.
#pragma once

#include <memory>

#include "platform/Backend.h"
#include "platform/sdl/Scaling.h"

// nullptr when no window can be opened (the reason is printed).
std::unique_ptr<PlatformBackend> CreateSdlBackend(const DisplayOptions& options = {});
