// tivolux-headless [--folder DIR] [--seed N] [SCRIPT|-]: runs the game without
// a window from a script (standard input when SCRIPT is - or missing); with
// --host or --join, or through a room server with --server and --create-room
// or --room, as one side of an online match.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/headless/Runner.h"

namespace {

// Turns the command line into RunnerOptions, checks that the chosen options fit together, opens
// the script and hands it to a ScriptRunner, whose result becomes the exit code. Arguments are
// read once from left to right, so what an option needs from its neighbours is checked only after
// the loop. Every problem found before the runner exists ends the run with 2, and an exception
// from the runner ends it with 1. Help goes to stdout because it was asked for, while complaints
// go to stderr and leave stdout to the run's own output.
constexpr const char* Help =
    "Usage: tivolux-headless [--folder DIR] [--seed N]\n"
    "                        [--host [PORT] | --join HOST[:PORT] |\n"
    "                         --server HOST[:PORT] (--create-room | --room CODE)]\n"
    "                        [--input-delay N] [--record FILE] [--trace FILE]\n"
    "                        [--wait SECONDS] [SCRIPT|-]\n"
    "Runs the game without a window from a script (standard input when SCRIPT is - or\n"
    "missing). The same seed and script give the same frames, bit for bit.\n"
    "  --folder DIR  the game's files: tivolux.ini, Gfx/, gr.sys (default: the runner's\n"
    "                own folder)\n"
    "  --seed N      seed the random generator with N instead of the clock\n"
    "  --host [PORT] play one side of an online match as its host, on UDP PORT\n"
    "                (default 27960)\n"
    "  --join HOST[:PORT]  play the other side, joining the host there\n"
    "  --server HOST[:PORT]  meet the other side through the room server there:\n"
    "  --create-room       as the host, in a new room (its code is printed), or\n"
    "  --room CODE         as the guest, in the room with that code\n"
    "  --input-delay N     online: frames (0..8) by which this side's input is delayed\n"
    "                      (default 2)\n"
    "  --record FILE       online: write the match as a script for the runner\n"
    "  --trace FILE        online: every confirmed frame's sum, one \"FRAME SUM\" line each\n"
    "  --wait SECONDS      online: how long to wait for the guest to come, or the other\n"
    "                      side to finish (1..3600, default 30)\n"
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

// Returns the exit code as well as printing, so main can report and leave in one statement. The
// problem text is passed through %s, so a percent sign in a mistyped option is printed as it
// stands. Callers may pass the c_str() of a temporary string, which lives until this call returns.
int Usage(const char* problem) {
  std::fprintf(stderr,
               "tivolux-headless: %s\nusage: tivolux-headless [--folder DIR] [--seed N] "
               "[--host [PORT] | --join HOST[:PORT] | --server HOST[:PORT] "
               "(--create-room | --room CODE)] [--input-delay N] [--record FILE] "
               "[--trace FILE] [--wait SECONDS] [SCRIPT|-] (--help tells more)\n",
               problem);
  return 2;
}

// Accepts text only if the number uses up all of it: "12x" stops before end and fails, as do an
// empty string, a leading space or plus sign, and a number too big for int. A number outside
// low..high is still stored in value before false is returned, so callers must not use value after
// a failure.
bool ParseWhole(const char* text, int low, int high, int& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return *text && result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

// The whole uint64_t range is allowed, so there are no bounds to pass. A minus sign is refused
// because the target is unsigned.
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
  bool createRoom = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      // Takes effect as soon as it is reached: a bad argument before it has already ended the run
      // with 2, and those after it are not looked at.
      std::fputs(Help, stdout);
      return 0;
    }
    if (argument == "--folder" || argument == "--seed") {
      if (i + 1 == argc) return Usage((argument + " needs a value").c_str());
      // The next argument is taken whatever it looks like, even with a leading dash, and the
      // increment keeps the loop from reading it again.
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
      // The port is optional, so the next argument is only tried. "--host 5000" consumes both,
      // while in "--host game.txt" the parse fails, i stays put and the next turn takes game.txt
      // as the script. A script whose name is a plain number in this range would be read as the
      // port.
      if (i + 1 < argc && ParseWhole(argv[i + 1], 0, 65535, port)) {
        options.Peer.Port = static_cast<uint16_t>(port);
        ++i;
      }
    } else if (argument == "--create-room") {
      options.Online = true;
      options.Peer.Host = true;
      createRoom = true;
    } else if (argument == "--join" || argument == "--input-delay" || argument == "--record" ||
               argument == "--trace" || argument == "--wait" || argument == "--server" ||
               argument == "--room") {
      if (i + 1 == argc) return Usage((argument + " needs a value").c_str());
      const char* value = argv[++i];
      int number = 0;
      if (argument == "--join") {
        options.Online = true;
        // Host is also set by --host, --create-room and --room, so the last of them on the command
        // line decides it.
        options.Peer.Host = false;
        options.Peer.JoinAddress = value;
      } else if (argument == "--server") {
        options.Online = true;
        options.Peer.Server = value;
      } else if (argument == "--room") {
        options.Online = true;
        options.Peer.Host = false;
        options.Peer.Room = value;
      } else if (argument == "--input-delay") {
        // The message and the help text spell out the upper limit, so they have to change together
        // with MaxInputDelay.
        if (!ParseWhole(value, 0, MaxInputDelay, number)) return Usage("--input-delay needs 0..8");
        options.Peer.InputDelay = number;
      } else if (argument == "--wait") {
        if (!ParseWhole(value, 1, 3600, number)) return Usage("--wait needs 1..3600 seconds");
        options.WaitSeconds = number;
      } else {
        (argument == "--record" ? options.RecordPath : options.TracePath) = value;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      // The size test before this lets a lone "-" through, since that names standard input as the
      // script.
      return Usage(("unknown option " + argument).c_str());
    } else if (haveScript) {
      return Usage("only one script");
    } else {
      // Points into argv, which outlasts the loop; the string argument is destroyed at the end of
      // each turn. haveScript is kept apart because an explicit "-" equals the default path yet
      // still counts as the one script.
      scriptPath = argv[i];
      haveScript = true;
    }
  }

  const bool roomGiven = createRoom || !options.Peer.Room.empty();
  // Without a server, either room option is an error. With one, exactly one of the two is
  // required: giving both compares true with true, giving neither compares false with false, and
  // both cases are refused.
  if (options.Peer.Server.empty() ? roomGiven : createRoom == !options.Peer.Room.empty())
    return Usage("through a room server: --server HOST[:PORT] and --create-room or --room CODE");
  if (options.Online) {
    // The match's seed is the host's; a guest's nonce tells its own welcome.
    const uint64_t clock =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // A given --seed wins over the clock. Offline this step is skipped, so options.Seed reaches
    // the runner empty when no seed was given.
    options.Peer.Seed = options.Seed.value_or(clock);
    // XOR with a nonzero constant makes the nonce differ from the seed even when both come from
    // the same clock reading.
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
  // Stays 1 if the constructor or RunScript throws before a result is assigned.
  int exitCode = 1;
  try {
    ScriptRunner runner(options);
    exitCode = runner.RunScript(script, fromStdin ? "-" : scriptPath);
  } catch (const std::exception& error) {
    // Pushes out buffered dumps and messages first, so the error appears after them when both
    // streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "tivolux-headless: %s\n", error.what());
  }
  // The runner has already been destroyed at the end of the try block, so the script outlives it.
  // Only a file opened here is closed; stdin is not.
  if (!fromStdin) std::fclose(script);
  return exitCode;
}
