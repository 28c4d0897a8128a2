// The game's command line: display options and online matches.
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

// Turns the argument list into display options and an OnlineOptions record, and refuses
// combinations that do not describe one match. The longer ReadCommandLine does the work: a loop
// stores each option as it comes, then checks that need the whole line run after it, so the order
// of options does not matter to them. The shorter overload runs the same parser on a throwaway
// record and rejects online requests. ReadPresentEnvironment is meant to run first, since the
// parser writes over what it set.
const char* const CommandLineUsage =
    "Usage: tivolux [--integer-scale] [--software-present | --gpu-present]\n"
    "               [--host [PORT] | --join HOST[:PORT] |\n"
    "                --server HOST[:PORT] (--create-room | --room CODE)]\n"
    "               [--input-delay N] [--record FILE]\n"
    "  --integer-scale     scale the picture by whole factors only (black borders)\n"
    "  --software-present  convert and scale frames on the CPU (no GPU needed)\n"
    "  --gpu-present       let the renderer scale frames, even a software one\n"
    "  --host [PORT]       wait for a friend to join an online match (UDP port, default 27960)\n"
    "  --join HOST[:PORT]  join the online match a friend hosts\n"
    "  --server HOST[:PORT] play online through a room server (port 8080 by default):\n"
    "  --create-room       create a room there and show its code to give a friend\n"
    "  --room CODE         join the room of that code (a friend's, or one made in a browser)\n"
    "  --input-delay N     frames of input delay online, 0 to 8 (the host's counts; default 2)\n"
    "  --record FILE       write the online match as a script for tivolux-headless\n";

namespace {

// from_chars skips no blanks and takes no plus sign, and the end check refuses trailing
// characters, so "12x" and " 12" both fail. An out-of-range number may still have been written to
// `value`, so callers use it only after a true result.
bool ReadWhole(const char* text, int low, int high, int& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return *text && result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

}  // namespace

CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  std::string& message) {
  OnlineOptions online;
  const CommandLineResult result = ReadCommandLine(count, args, options, online, message);
  // Options that leave Requested unset, such as a lone --input-delay, pass here and their values
  // are dropped with the local record.
  if (result == CommandLineResult::Run && online.Requested) {
    message = "online options need the game's own command line";
    return CommandLineResult::Error;
  }
  return result;
}

CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  OnlineOptions& online, std::string& message) {
  bool createRoom = false;
  for (int index = 0; index < count; ++index) {
    const std::string arg = args[index];
    const bool hasValue = index + 1 < count;
    int number = 0;
    if (arg == "--host") {
      online.Requested = online.Host = true;
      // The port is optional, so the next argument is consumed only when it reads as one. With
      // "--host --record f" it stays for the next turn and the default port holds; with "--host
      // 70000" the number is left over and reported as an unknown option.
      if (hasValue && ReadWhole(args[index + 1], 0, 65535, number)) {
        online.Port = static_cast<uint16_t>(number);
        ++index;
      }
    } else if (arg == "--create-room") {
      online.Requested = online.Host = createRoom = true;
    } else if (arg == "--join" || arg == "--input-delay" || arg == "--record" ||
               arg == "--server" || arg == "--room") {
      if (!hasValue) {
        message = arg + " needs a value";
        return CommandLineResult::Error;
      }
      // Takes the next argument whatever it looks like, even one starting with "--", and moves the
      // index so the loop does not read it again as an option.
      const char* value = args[++index];
      if (arg == "--join") {
        online.Requested = true;
        online.Host = false;
        online.JoinAddress = value;
      } else if (arg == "--server") {
        online.Requested = true;
        online.Server = value;
      } else if (arg == "--room") {
        online.Requested = true;
        online.Host = false;
        online.Room = value;
      } else if (arg == "--record") {
        online.RecordPath = value;
      } else if (ReadWhole(value, 0, 8, number)) {
        online.InputDelay = number;
      } else {
        message = "--input-delay needs a whole number of frames from 0 to 8";
        return CommandLineResult::Error;
      }
    } else if (arg == "--integer-scale") {
      options.Scale = ScaleMode::WholeFactor;
    } else if (arg == "--software-present") {
      options.Path = PresentPath::Software;
    } else if (arg == "--gpu-present") {
      options.Path = PresentPath::Gpu;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once: later arguments are not read and the checks below the loop do not run.
      return CommandLineResult::Help;
    } else {
      message = "unknown option: " + arg;
      return CommandLineResult::Error;
    }
  }
  const bool roomGiven = createRoom || !online.Room.empty();
  // Without a server either room option is an error. With one, exactly one of the two must be
  // given: the comparison is true for both (true == true) and for neither (false == false).
  if (online.Server.empty() ? roomGiven : createRoom == !online.Room.empty()) {
    message = "through a room server: --server HOST[:PORT] and --create-room or --room CODE";
    return CommandLineResult::Error;
  }
  // --record does not set Requested itself, so this waits until the whole line is read and
  // --record may stand before --host.
  if (!online.RecordPath.empty() && !online.Requested) {
    message = "--record is for an online match (--host or --join)";
    return CommandLineResult::Error;
  }
  return CommandLineResult::Run;
}

void ReadPresentEnvironment(const char* value, DisplayOptions& options) {
  // A null value, as getenv gives for an unset variable, leaves the path alone.
  if (!value) return;
  if (std::strcmp(value, "software") == 0) options.Path = PresentPath::Software;
  if (std::strcmp(value, "gpu") == 0) options.Path = PresentPath::Gpu;
}
