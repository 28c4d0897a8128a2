// The game's command line: display options only.
#include "app/CommandLine.h"

#include <cstring>

// Fills a DisplayOptions record from an environment value and from the program's arguments. Both
// functions write just the fields they recognise, so a setting that neither mentions keeps the
// caller's value.
const char* const CommandLineUsage =
    "Usage: tivolux [--integer-scale] [--software-present | --gpu-present]\n"
    "  --integer-scale     scale the picture by whole factors only (black borders)\n"
    "  --software-present  convert and scale frames on the CPU (no GPU needed)\n"
    "  --gpu-present       let the renderer scale frames, even a software one\n";

CommandLineResult ReadCommandLine(int count, const char* const* args, DisplayOptions& options,
                                  std::string& message) {
  // Arguments apply in order and the later one wins: --gpu-present --software-present ends with
  // PresentPath::Software.
  for (int index = 0; index < count; ++index) {
    const std::string arg = args[index];
    if (arg == "--integer-scale") {
      options.Scale = ScaleMode::WholeFactor;
    } else if (arg == "--software-present") {
      options.Path = PresentPath::Software;
    } else if (arg == "--gpu-present") {
      options.Path = PresentPath::Gpu;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once, so arguments after this one are not checked, while options before it are
      // already stored.
      return CommandLineResult::Help;
    } else {
      message = "unknown option: " + arg;
      return CommandLineResult::Error;
    }
  }
  return CommandLineResult::Run;
}

void ReadPresentEnvironment(const char* value, DisplayOptions& options) {
  // Null, as getenv gives for an unset variable, leaves the path unchanged.
  if (!value) return;
  if (std::strcmp(value, "software") == 0) options.Path = PresentPath::Software;
  if (std::strcmp(value, "gpu") == 0) options.Path = PresentPath::Gpu;
}
