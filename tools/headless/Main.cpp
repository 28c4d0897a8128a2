// tivolux-headless [--folder DIR] [--seed N] [SCRIPT|-]: runs the game without
// a window from a script (standard input when SCRIPT is - or missing).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/headless/Runner.h"

namespace {

// Turns the command line into RunnerOptions and a script stream, then hands both to a ScriptRunner
// and exits with its result. Every command-line mistake goes through the usage message and ends
// with code 2, as does a script that cannot be opened. An exception out of the runner is caught
// here and ends with code 1.
int Usage(const char* problem) {
  std::fprintf(stderr,
               "tivolux-headless: %s\nusage: tivolux-headless [--folder DIR] [--seed N] "
               "[SCRIPT|-]\n",
               problem);
  return 2;
}

// from_chars stops at the first character that is not a digit, so the end check refuses 12x, and
// the error code refuses values beyond 64 bits.
bool ParseSeed(const char* text, uint64_t& seed) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, seed);
  return *text && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  RunnerOptions options;
  const char* scriptPath = "-";
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--folder" || argument == "--seed") {
      if (i + 1 == argc) return Usage((argument + " needs a value").c_str());
      const char* value = argv[++i];
      if (argument == "--folder") {
        options.Folder = value;
      } else {
        uint64_t seed = 0;
        if (!ParseSeed(value, seed)) return Usage("--seed needs a whole number");
        options.Seed = seed;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone - is one character long, so it does not land here but passes as the script name for
      // standard input.
      return Usage(("unknown option " + argument).c_str());
    } else if (haveScript) {
      return Usage("only one script");
    } else {
      scriptPath = argv[i];
      haveScript = true;
    }
  }

  const bool fromStdin = std::strcmp(scriptPath, "-") == 0;
  std::FILE* script = fromStdin ? stdin : std::fopen(scriptPath, "rb");
  if (!script) {
    std::fprintf(stderr, "tivolux-headless: cannot open %s: %s\n", scriptPath,
                 std::strerror(errno));
    return 2;
  }
  int exitCode = 1;
  try {
    ScriptRunner runner(options);
    exitCode = runner.RunScript(script, fromStdin ? "-" : scriptPath);
  } catch (const std::exception& error) {
    // Flushed first so that the script's output comes before the error when both streams share a
    // destination.
    std::fflush(stdout);
    std::fprintf(stderr, "tivolux-headless: %s\n", error.what());
  }
  if (!fromStdin) std::fclose(script);
  return exitCode;
}
