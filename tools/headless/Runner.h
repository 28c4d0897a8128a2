// ScriptRunner: runs the real main form on the headless backend, command by
// command, with a scripted clock, keys, mouse and focus.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/OnlineFrame.h"
#include "app/Unit1.h"
#include "net/MatchRecorder.h"
#include "net/OnlinePeer.h"
#include "platform/headless/HeadlessBackend.h"
#include "tools/headless/ScriptLine.h"

struct RunnerOptions {
  std::string Folder;            // ExeFolder; empty: the runner's own folder
  std::optional<uint64_t> Seed;  // start-up's seed; none: the clock
  // As a peer of an online match: each `frame` is one online frame, the
  // script's keys give this side's input, and `dump` waits until every
  // frame so far is confirmed.
  bool Online = false;
  OnlinePeerOptions Peer;
  int WaitSeconds = 30;    // for the guest to come, or the other side to finish
  std::string TracePath;   // every confirmed frame's sum, one "FRAME SUM" line each
  std::string RecordPath;  // the match as a script for the runner
};

// What a command left the runner to do next.
enum class RunnerOutcome { Continue, Closed, ScriptError, Failure };

class ScriptRunner {
 public:
  explicit ScriptRunner(RunnerOptions options);
  ~ScriptRunner();

  // Runs one parsed command; on ScriptError or Failure `error` says why.
  RunnerOutcome Execute(const ScriptCommand& command, std::string& error);

  // Reads and runs a whole script; prints `closed`, dumps and script errors
  // (with their line number). Returns the process exit code: 0 at the end of
  // the script or when the form closes, 2 for a script error, 1 for a failure.
  int RunScript(std::FILE* script, const char* scriptName);

  HeadlessBackend& Backend() { return backend_; }

 private:
  // Creates the form (start-up) unless it exists already.
  void EnsureStarted();
  RunnerOutcome RunFrames(int64_t count, uint64_t milliseconds);
  RunnerOutcome StartOnline(std::string& error);
  RunnerOutcome RunOnlineFrames(int64_t count, std::string& error);
  // Ticks without new frames until every frame run is confirmed; with
  // `peerToo`, also until the peer has reached this side's frame.
  RunnerOutcome SettleOnline(bool peerToo, std::string& error);
  RunnerOutcome OnlineEnded(std::string& error);
  void FinishOnline();
  void Dump();
  RunnerOutcome RunPadCommand(const ScriptCommand& command, std::string& error);
  RunnerOutcome WriteShot(const std::string& fileName, std::string& error);

  RunnerOptions options_;
  HeadlessBackend backend_;
  std::unique_ptr<TForm1> form_;
  uint64_t startTicks_ = 0;
  bool replaying_ = false;  // after `match`: frames are an online match's, replayed
  GameRecordMatch record_;
  std::unique_ptr<OnlinePeer> peer_;
  MatchRecorder recorder_;
  std::FILE* trace_ = nullptr;
};
