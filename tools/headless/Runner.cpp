// Runs runner scripts against the real form on the headless backend.
#include "tools/headless/Runner.h"

#include <chrono>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/FrameClock.h"
#include "core/GameState.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "rally/PlayerInput.h"
#include "tools/headless/PngFile.h"

// Drives the real form from script commands, with the backend standing in for clock, screen and
// input devices. RunScript reads lines, has each parsed and passes the command to Execute, whose
// outcome decides whether to go on and which exit code to return. Input commands only change
// backend state, which later frames read; commands that need the game create the form through
// EnsureStarted. Frames then take one of three paths: timer passes, a replayed match, or a live
// online match. The constructor installs backend_ globally, so it must happen before the form
// exists.
ScriptRunner::ScriptRunner(RunnerOptions options) : options_(std::move(options)) {
  backend_.EchoMessages = true;
  // Shots read the presented back buffer itself between frames: copying
  // every frame would cost a quarter of a replay's time.
  backend_.CaptureFrames = false;
  SetPlatformBackend(&backend_);
}

// The order matters: the form goes while the backend is still installed, and the global backend
// pointer is cleared before the member it points to is destroyed.
ScriptRunner::~ScriptRunner() {
  recorder_.Close();
  if (trace_) std::fclose(trace_);
  peer_.reset();
  form_.reset();
  Form1 = nullptr;
  SetPlatformBackend(nullptr);
}

// Folder, seed and clock are set before the form is constructed, because its start-up uses them.
// Later calls return at once, so changing startTicks_ after that has no effect.
void ScriptRunner::EnsureStarted() {
  if (form_) return;
  if (!options_.Folder.empty()) SetExeFolder(options_.Folder);
  if (options_.Seed)
    SetStartupSeed(*options_.Seed);
  else
    UseClockSeed();
  backend_.Ticks = startTicks_;
  form_ = std::make_unique<TForm1>();
}

// Like the message loop: time passes in every pass, but the timer only calls
// the frame routine while it is enabled and, with ActiveOnly, while focused.
RunnerOutcome ScriptRunner::RunFrames(int64_t count, uint64_t milliseconds) {
  EnsureStarted();
  // A replay bypasses the timer, so neither its enabled state nor focus decides whether a frame
  // runs. With 3 frames of 17 ms the clock moves on 51 ms and three online frames run.
  if (replaying_) {
    for (int64_t i = 0; i < count; ++i) {
      backend_.Ticks += milliseconds;
      RunOnlineFrame(ReadLocalInput(), true);
      backend_.FinishPass();
    }
    return RunnerOutcome::Continue;
  }
  TDXTimer& timer = form_->DXTimer1;
  for (int64_t i = 0; i < count; ++i) {
    backend_.Ticks += milliseconds;
    RunTimerPass(timer);
    backend_.FinishPass();
    // Checked after each pass, so the remaining frames are dropped once the form has closed.
    if (form_->Closed) return RunnerOutcome::Closed;
  }
  return RunnerOutcome::Continue;
}

RunnerOutcome ScriptRunner::WriteShot(const std::string& fileName, std::string& error) {
  EnsureStarted();
  // Before the first flip nothing has been presented: the screen is black.
  static const std::vector<uint16_t> black(ScreenWidth * ScreenHeight, 0);
  // Points straight at the presented buffer, with no copy, so the picture is the last one flipped
  // and not one still being drawn.
  const uint16_t* frame = backend_.Presented ? backend_.Presented : black.data();
  std::string reason;
  if (!WriteRgb565Png(fileName, frame, ScreenWidth, ScreenHeight, reason)) {
    error = "cannot write " + fileName + ": " + reason;
    return RunnerOutcome::Failure;
  }
  return RunnerOutcome::Continue;
}

// The parser accepts pad numbers up to MaxScriptPads and they go to the backend unchanged, so both
// limits must agree.
static_assert(MaxScriptPads == HeadlessBackend::MaxPads);

RunnerOutcome ScriptRunner::RunPadCommand(const ScriptCommand& command, std::string& error) {
  bool ok = true;
  switch (command.Pad) {
    case PadAction::Attach:
      ok = backend_.AttachPad(command.PadNumber);
      break;
    case PadAction::Detach:
      ok = backend_.DetachPad(command.PadNumber);
      break;
    case PadAction::Button:
      ok = backend_.SetPadButton(command.PadNumber, command.PadButtonBit, command.Down);
      break;
    case PadAction::Axis:
      // The parser has already limited the value to -32768..32767, so the narrowing loses nothing.
      ok = backend_.SetPadAxis(command.PadNumber, command.PadAxis,
                               static_cast<int16_t>(command.AxisValue));
      break;
  }
  if (ok) return RunnerOutcome::Continue;
  error = "pad " + std::to_string(command.PadNumber) + " is not attached";
  return RunnerOutcome::ScriptError;
}

RunnerOutcome ScriptRunner::Execute(const ScriptCommand& command, std::string& error) {
  switch (command.Op) {
    case ScriptOp::None:
      break;
    case ScriptOp::Start:
      // Start-up reads the clock only once. Online, StartOnline has already created the form, so
      // `start` is refused there too.
      if (form_) {
        error = "start must come before the first command that runs start-up";
        return RunnerOutcome::ScriptError;
      }
      startTicks_ = command.Milliseconds;
      break;
    case ScriptOp::Frame:
      // The +MS step is not used online, where real time sets the pace.
      if (options_.Online) return RunOnlineFrames(command.Count, error);
      return RunFrames(command.Count, command.Milliseconds);
    case ScriptOp::Match:
      if (options_.Online) {
        error = "match replays a recorded match; an online peer plays its own";
        return RunnerOutcome::ScriptError;
      }
      EnsureStarted();
      StartCanonicalMatch(command.Seed);
      // Stays set for the rest of the script, so every later `frame` replays and every `dump` adds
      // a checksum.
      replaying_ = true;
      break;
    case ScriptOp::Key:
      // Does not run start-up, so a `start` line may still follow key, mouse, button, pad or focus
      // commands.
      backend_.SetKey(command.KeyCode, command.Down);
      break;
    case ScriptOp::Mouse:
      backend_.CursorX = command.X;
      backend_.CursorY = command.Y;
      break;
    case ScriptOp::Button:
      backend_.SetLeftButton(command.Down);
      break;
    case ScriptOp::Pad:
      return RunPadCommand(command, error);
    case ScriptOp::Focus:
      backend_.Active = command.Down;
      break;
    case ScriptOp::Set:
      // Start-up would overwrite the value, so it runs first.
      EnsureStarted();
      // The parser filled only the value that matches the field's type, so the same test picks it
      // here.
      if (command.Field->Type == FieldType::Int32)
        *static_cast<int32_t*>(command.Field->Address) = command.IntValue;
      else
        *static_cast<double*>(command.Field->Address) = command.DoubleValue;
      break;
    case ScriptOp::Dump:
      EnsureStarted();
      if (options_.Online) {
        // Unconfirmed frames may still be rolled back, so the state is printed only once they are
        // settled.
        const RunnerOutcome settled = SettleOnline(false, error);
        if (settled != RunnerOutcome::Continue) return settled;
      }
      Dump();
      break;
    case ScriptOp::Shot:
      return WriteShot(command.FileName, error);
  }
  return RunnerOutcome::Continue;
}

void ScriptRunner::Dump() {
  std::printf("%s\n", DumpGameState().c_str());
  // The frame number and 16 hex digits have the same form as a trace line, so a live match and its
  // replay can be compared.
  if (options_.Online || replaying_) {
    MatchSnapshot state;
    state.Capture();
    std::printf("checksum %lld %016llx\n", static_cast<long long>(FrameClock.Frame),
                static_cast<unsigned long long>(state.Checksum()));
  }
}

namespace {

// One line of any length, without its LF; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  // A last line without LF still counts: "a", LF, LF, "b" gives "a", an empty line and "b", then
  // false.
  return !line.empty();
}

}  // namespace

int ScriptRunner::RunScript(std::FILE* script, const char* scriptName) {
  std::string line, error;
  ScriptCommand command;
  if (options_.Online) {
    const RunnerOutcome started = StartOnline(error);
    if (started != RunnerOutcome::Continue) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", scriptName, error.c_str());
      return 1;
    }
  }
  for (long lineNumber = 1; ReadLine(script, line); ++lineNumber) {
    // Starts as ScriptError so that a line that fails to parse takes the same path as a command
    // that rejects its arguments.
    RunnerOutcome outcome = RunnerOutcome::ScriptError;
    if (ParseScriptLine(line, command, error)) outcome = Execute(command, error);
    switch (outcome) {
      case RunnerOutcome::Continue:
        continue;
      case RunnerOutcome::Closed:
        // Online, OnlineEnded has already printed the end message.
        if (!options_.Online) std::printf("closed\n");
        std::fflush(stdout);
        return 0;
      case RunnerOutcome::ScriptError:
      case RunnerOutcome::Failure:
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%ld: %s\n", scriptName, lineNumber, error.c_str());
        return outcome == RunnerOutcome::ScriptError ? 2 : 1;
    }
  }
  if (options_.Online) {
    // With peerToo the wait lasts until the other side has reached this side's last frame; leaving
    // earlier could cut its match short. FinishOnline runs whatever the result, and only then is a
    // failure reported.
    const RunnerOutcome settled = SettleOnline(true, error);
    FinishOnline();
    if (settled == RunnerOutcome::Failure) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", scriptName, error.c_str());
      return 1;
    }
  }
  std::fflush(stdout);
  return 0;
}
