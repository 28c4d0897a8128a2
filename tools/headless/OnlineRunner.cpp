// The runner as a peer of an online match: the script's keys are this side's
// input, each `frame` one online frame, on the real clock of the network.
#include <chrono>
#include <thread>

#include "core/FrameClock.h"
#include "core/GameState.h"
#include "rally/PlayerInput.h"
#include "tools/headless/Runner.h"

namespace {

// Plays a script as one side of a live network match, with waits and timeouts measured on a steady
// clock that changes to the system time cannot move. StartOnline opens the peer, waits for the
// other side and then opens the recording; RunOnlineFrames advances the match, SettleOnline waits
// for confirmations, and FinishOnline leaves and releases the peer. They share peer_, so
// StartOnline must succeed first and no session reference may be used after FinishOnline. An end
// noticed while starting or running frames goes through OnlineEnded, which turns its reason into
// an outcome.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RunnerOutcome ScriptRunner::StartOnline(std::string& error) {
  EnsureStarted();
  peer_ = OnlinePeer::Open(record_, options_.Peer, error);
  if (!peer_) return RunnerOutcome::Failure;
  Session& session = peer_->Match();
  if (!options_.TracePath.empty()) {
    trace_ = std::fopen(options_.TracePath.c_str(), "wb");
    if (!trace_) {
      error = "cannot write " + options_.TracePath;
      return RunnerOutcome::Failure;
    }
  }
  // Set before the first Tick, so no confirmed frame can miss the recorder or the trace.
  session.OnConfirmed = [this](int64_t frame, FrameInput input, uint64_t sum) {
    recorder_.Frame(frame, input);
    if (trace_)
      std::fprintf(trace_, "%lld %016llx\n", static_cast<long long>(frame),
                   static_cast<unsigned long long>(sum));
  };
  if (const RoomRelay* room = peer_->Relay(); room && room->Created())
    std::printf("online: room %s\n", room->Code().c_str());
  else if (options_.Peer.Host)
    std::printf("online: hosting on port %u\n", peer_->Socket().LocalPort());
  // Stdout into a pipe is buffered, so without the flush a waiting reader would not see the room
  // code or port until after the wait.
  std::fflush(stdout);
  const int64_t deadline = NowMs() + options_.WaitSeconds * 1000;
  while (session.Phase() == SessionPhase::Connecting) {
    if (NowMs() > deadline) {
      error = "nobody joined within " + std::to_string(options_.WaitSeconds) + " seconds";
      return RunnerOutcome::Failure;
    }
    peer_->Tick(0, NowMs(), false);
    peer_->Wait(5);
  }
  if (session.Phase() == SessionPhase::Ended) return OnlineEnded(error);
  // The recording opens only after connecting, because it starts from the session's seed.
  if (!options_.RecordPath.empty() &&
      !recorder_.Open(options_.RecordPath, session.Seed(), options_.Peer.Host, error))
    return RunnerOutcome::Failure;
  std::printf("online: playing the %s paddle\n", options_.Peer.Host ? "left" : "right");
  std::fflush(stdout);
  return RunnerOutcome::Continue;
}

// The match ended under the script: its message, and the script stops.
RunnerOutcome ScriptRunner::OnlineEnded(std::string& error) {
  // Message and reason are read first, since FinishOnline destroys the peer they come from.
  const std::string message = peer_->EndMessage();
  std::printf("message: %s\n", message.c_str());
  const SessionEnd reason = peer_->Match().EndReason();
  if (reason == SessionEnd::MatchOver || reason == SessionEnd::PeerLeft ||
      reason == SessionEnd::LocalLeft) {
    FinishOnline();
    return RunnerOutcome::Closed;
  }
  error = message;
  return RunnerOutcome::Failure;
}

// Only a Tick that returns true counts as a frame; otherwise the input is read afresh and tried
// again after a short wait.
RunnerOutcome ScriptRunner::RunOnlineFrames(int64_t count, std::string& error) {
  Session& session = peer_->Match();
  const int64_t deadline = NowMs() + SilenceTimeoutMs + 1000;
  for (int64_t ran = 0; ran < count;) {
    if (session.Phase() == SessionPhase::Ended) return OnlineEnded(error);
    if (peer_->Tick(ReadOnePlayerInput(), NowMs())) {
      ++ran;
      backend_.FinishPass();
      continue;
    }
    // Each frame run extends the limit by 100 ms, so 50 frames add 5000 ms and a long but moving
    // run does not time out.
    if (NowMs() > deadline + ran * 100) {
      error = "online frames do not advance";
      return RunnerOutcome::Failure;
    }
    peer_->Wait(1);
  }
  return RunnerOutcome::Continue;
}

// The false passed to Tick keeps new frames from running, so session.Frame() stays a fixed target
// while confirmations catch up.
RunnerOutcome ScriptRunner::SettleOnline(bool peerToo, std::string& error) {
  Session& session = peer_->Match();
  const int64_t deadline = NowMs() + options_.WaitSeconds * 1000;
  while (session.Phase() == SessionPhase::Running &&
         (session.ConfirmedFrames() < session.Frame() ||
          (peerToo && session.PeerFrame() < session.Frame()))) {
    if (NowMs() > deadline) {
      error = "the other side did not confirm the frames";
      return RunnerOutcome::Failure;
    }
    peer_->Tick(0, NowMs(), false);
    peer_->Wait(2);
  }
  // A finished match or a departed peer still counts as settled, so a dump can follow; other ends
  // are reported.
  if (session.Phase() == SessionPhase::Ended && session.EndReason() != SessionEnd::PeerLeft &&
      session.EndReason() != SessionEnd::MatchOver)
    return OnlineEnded(error);
  return RunnerOutcome::Continue;
}

// Leaves (unless the match has ended) and goes on sending for a moment, so
// the last inputs and the goodbye arrive.
void ScriptRunner::FinishOnline() {
  // A second call does nothing, which RunScript relies on when OnlineEnded has already finished
  // the match.
  if (!peer_) return;
  Session& session = peer_->Match();
  if (session.Phase() == SessionPhase::Running) peer_->Tick(InputLeave, NowMs());
  while (session.Lingering()) {
    peer_->Tick(0, NowMs());
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  recorder_.Close();
  if (trace_) std::fclose(trace_);
  // Cleared so that the destructor does not close the same file again.
  trace_ = nullptr;
  const SessionStats& stats = session.Stats();
  std::fprintf(stderr,
               "online: %lld frames, %lld confirmed, deepest rollback %lld, round trip %.0f ms, "
               "%lld sent, %lld received, %lld dropped\n",
               static_cast<long long>(session.Frame()),
               static_cast<long long>(session.ConfirmedFrames()),
               static_cast<long long>(stats.DeepestRollback), stats.RoundTripMs,
               static_cast<long long>(stats.BytesSent), static_cast<long long>(stats.BytesReceived),
               static_cast<long long>(stats.PacketsDropped));
  // Released last, because session and stats refer into the peer.
  peer_.reset();
}
