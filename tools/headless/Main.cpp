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

constexpr const char* Help =
    "Usage: tivolux-headless [--folder DIR] [--seed N] [SCRIPT|-]\n"
    "Runs the game without a window from a script (standard input when SCRIPT is - or\n"
    "missing). The same seed and script give the same frames, bit for bit.\n"
    "  --folder DIR  the game's files: tivolux.ini, Gfx/, gr.sys (default: the runner's\n"
    "                own folder)\n"
    "  --seed N      seed the random generator with N instead of the clock\n"
    "  --help, -h    print this and exit\n"
    "\n"
    "The script has one command a line; # starts a comment.\n"
    "  start MS                   the tick count start-up reads (default 0); before any\n"
    "                             command that starts the game\n"
    "  frame [N] [+MS]            run N frames (default 1), each after advancing the\n"
    "                             clock by MS milliseconds (default 17); the first one\n"
    "                             runs start-up first\n"
    "  key CODE down|up           hold or release a key code 0..255: 27 Esc, 81 Q, 65 A,\n"
    "                             87 W, 83 S (left paddle), 91, 39, 38 Up, 40 Down (right\n"
    "                             paddle), 32 Space, 19 Pause\n"
    "  mouse X Y                  the cursor, in pixels of the 640 x 480 picture\n"
    "  button down|up             the mouse's left button\n"
    "  focus off|on               the window loses or regains the foreground: while off\n"
    "                             no frames run (the clock goes on) and keys read up\n"
    "  pad N attach|detach        plug in or pull out virtual gamepad N (1..8)\n"
    "  pad N button NAME down|up  a pad's button: A B X Y BACK START DPUP DPDOWN DPLEFT\n"
    "                             DPRIGHT\n"
    "  pad N axis LEFTX|LEFTY V   the pad's left stick, -32768..32767\n"
    "  set FIELD VALUE            set an int32 or double field of the game state by its\n"
    "                             name (start-up runs first)\n"
    "  dump                       print the game state as one JSON line\n"
    "  shot FILE.png              write the last presented picture as a PNG\n"
    "\n"
    "Besides the dumps it prints \"message: TEXT\" for each message box, and \"closed\"\n"
    "when Quit closes the game, which ends the run with exit code 0. A script error\n"
    "prints its line number and exits with 2, a failure (a shot that cannot be\n"
    "written) with 1.\n";

int Usage(const char* problem) {
  std::fprintf(stderr,
               "tivolux-headless: %s\nusage: tivolux-headless [--folder DIR] [--seed N] "
               "[SCRIPT|-] (--help for the script commands)\n",
               problem);
  return 2;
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
    if (argument == "--help" || argument == "-h") {
      std::fputs(Help, stdout);
      return 0;
    }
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
    std::fflush(stdout);
    std::fprintf(stderr, "tivolux-headless: %s\n", error.what());
  }
  if (!fromStdin) std::fclose(script);
  return exitCode;
}
