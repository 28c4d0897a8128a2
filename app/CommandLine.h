// The game's command line: display options, and an online match to host or
// join, directly or through a room server.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Scaling.h"

enum class CommandLineResult { Run, Help, Error };

// An online match asked for on the command line.
struct OnlineOptions {
  bool Requested = false;
  bool Host = false;
  uint16_t Port = 27960;    // the host's
  std::string JoinAddress;  // HOST[:PORT]
  std::string Server;       // through the room server at HOST[:PORT]: the host creates a room,
  std::string Room;         // the guest joins the room of this code
  int InputDelay = 2;       // frames
  std::string RecordPath;   // the match's confirmed inputs as a runner script
};

// Reads `args` (without the program name) over `options`, which the caller
// has filled from the environment first. On Error, `message` says why.
CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  std::string& message);
CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  OnlineOptions& online, std::string& message);

// TIVOLUX_PRESENT=software|gpu picks the present path (for the browser build
// and for measuring); anything else leaves the automatic choice.
void ReadPresentEnvironment(const char* value, DisplayOptions& options);

extern const char* const CommandLineUsage;
