// The game's command line: display options only (the game itself has none).
#pragma once

#include <string>

#include "platform/Scaling.h"

enum class CommandLineResult { Run, Help, Error };

// Reads `args` (without the program name) over `options`, which the caller
// has filled from the environment first. On Error, `message` says why.
CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  std::string& message);

// TIVOLUX_PRESENT=software|gpu picks the present path (for the browser build
// and for measuring); anything else leaves the automatic choice.
void ReadPresentEnvironment(const char* value, DisplayOptions& options);

extern const char* const CommandLineUsage;
