// tivolux-headless [--folder DIR] [--seed N] [SCRIPT|-]: runs the game without
// a window from a script (standard input when SCRIPT is - or missing); with
// --host or --join, as one side of an online match.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/headless/Runner.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr,
               "tivolux-headless: %s\nusage: tivolux-headless [--folder DIR] [--seed N] "
               "[--host [PORT] | --join HOST[:PORT]] [--input-delay N] [--record FILE] "
               "[--trace FILE] [--wait SECONDS] [SCRIPT|-]\n",
               problem);
  return 2;
}

bool ParseWhole(const char* text, int low, int high, int& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return *text && result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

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
    } else if (argument == "--host") {
      options.Online = true;
      options.Peer.Host = true;
      int port = 0;
      if (i + 1 < argc && ParseWhole(argv[i + 1], 0, 65535, port)) {
        options.Peer.Port = static_cast<uint16_t>(port);
        ++i;
      }
    } else if (argument == "--join" || argument == "--input-delay" || argument == "--record" ||
               argument == "--trace" || argument == "--wait") {
      if (i + 1 == argc) return Usage((argument + " needs a value").c_str());
      const char* value = argv[++i];
      int number = 0;
      if (argument == "--join") {
        options.Online = true;
        options.Peer.Host = false;
        options.Peer.JoinAddress = value;
      } else if (argument == "--input-delay") {
        if (!ParseWhole(value, 0, MaxInputDelay, number)) return Usage("--input-delay needs 0..8");
        options.Peer.InputDelay = number;
      } else if (argument == "--wait") {
        if (!ParseWhole(value, 1, 3600, number)) return Usage("--wait needs 1..3600 seconds");
        options.WaitSeconds = number;
      } else {
        (argument == "--record" ? options.RecordPath : options.TracePath) = value;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Usage(("unknown option " + argument).c_str());
    } else if (haveScript) {
      return Usage("only one script");
    } else {
      scriptPath = argv[i];
      haveScript = true;
    }
  }

  if (options.Online) {
    // The match's seed is the host's; a guest's nonce tells its own welcome.
    const uint64_t clock =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    options.Peer.Seed = options.Seed.value_or(clock);
    options.Peer.Nonce = clock ^ 0x5DEECE66Dull;
  } else if (!options.RecordPath.empty() || !options.TracePath.empty()) {
    return Usage("--record and --trace are for an online peer (--host or --join)");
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
    std::fflush(stdout);
    std::fprintf(stderr, "tivolux-headless: %s\n", error.what());
  }
  if (!fromStdin) std::fclose(script);
  return exitCode;
}
