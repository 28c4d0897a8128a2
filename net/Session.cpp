// The online session: inputs, prediction, rollback, step keeping, sums and repair.
#include "net/Session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/FrameClock.h"

namespace {

// Tick runs each frame without waiting for the peer's input, guessing that it repeats the last one
// known; when the real input differs, a saved state is loaded and the frames since are run again.
// Receive mostly takes notes (inputs, sums, a rollback frame, a finished repair), and the next
// Tick acts on them in a fixed order: repair, roll back, confirm, run one frame, send. States,
// inputs and sums live in rings indexed by frame, so a state or sum slot counts only if its stored
// Frame matches. Sums of confirmed states are compared, and on a mismatch the host's state
// replaces the guest's.
constexpr int64_t HelloEveryMs = 200;
// After most endings Tick goes on sending for this many calls, so that the last inputs,
// acknowledgements and flags survive lost packets.
constexpr int LingerTicks = 60;
// Inputs for frames further ahead than this are not kept (they cannot be
// genuine: the peer never runs that far ahead).
constexpr int64_t FarAheadFrames = 64;
// Frames a repair may lie behind the current one and still be replayed.
constexpr int64_t RepairReach = 100;
constexpr int64_t ResendStateTicks = 10;
// The same pieces go out again at ticks 10 to 80 of a transfer; at 90 a newer state is packed,
// because the guest refuses one too far behind its current frame.
constexpr int64_t RestartStateTicks = 90;
constexpr int64_t TicksBetweenWaits = 6;
// Leaving is not among the bits kept or sent as input; it travels as a packet flag.
constexpr uint8_t PeerInputBits = InputUp | InputDown | InputPause;
constexpr uint16_t NoEcho = 0xFFFF;  // the sender has heard nothing yet

uint16_t Clock16(int64_t ms) {
  return static_cast<uint16_t>(ms);
}

}  // namespace

// The buffers get their size here. The outbox holds a whole state transfer and four packets more.
// A guest's seed and delay are replaced by those in the welcome.
Session::Session(MatchSimulation& game, const SessionOptions& options)
    : game_(game),
      host_(options.Host),
      delay_(std::clamp(options.InputDelay, 0, MaxInputDelay)),
      seed_(options.Seed),
      nonce_(options.Nonce),
      states_(StateRing),
      transfer_(MaxPackedMatchSize()),
      outbox_(MaxStateChunks + 4) {}

std::span<const uint8_t> Session::Outgoing(size_t index) const {
  return {outbox_[index].Bytes.data(), outbox_[index].Size};
}

void Session::Send(const Packet& packet) {
  // With the outbox full the packet is dropped uncounted, as if lost on the way.
  if (outgoing_ == outbox_.size()) return;
  OutPacket& out = outbox_[outgoing_++];
  out.Size = EncodePacket(packet, out.Bytes);
  ++stats_.PacketsSent;
  stats_.BytesSent += static_cast<int64_t>(out.Size);
}

void Session::SendRefuse(RefuseReason reason) {
  // Receive decodes into this same scratch_, so the received packet is gone after this; the
  // callers return right away and read nothing more from it.
  scratch_ = Packet{};
  scratch_.Kind = PacketKind::Refuse;
  scratch_.Reason = reason;
  Send(scratch_);
}

// ---- Receiving -----------------------------------------------------------

void Session::Receive(std::span<const uint8_t> bytes, int64_t nowMs) {
  ++stats_.PacketsReceived;
  stats_.BytesReceived += static_cast<int64_t>(bytes.size());
  Packet& packet = scratch_;
  switch (DecodePacket(bytes, packet)) {
    case DecodeResult::Ok:
      break;
    case DecodeResult::OtherVersion:
      ++stats_.PacketsDropped;
      stats_.PeerVersion = packet.PeerVersion;
      // Once a match runs, a datagram of another version is only counted and cannot end it.
      if (phase_ != SessionPhase::Connecting) return;
      if (host_)
        SendRefuse(RefuseReason::OtherVersion);  // in our version: the guest sees which
      else
        End(SessionEnd::OtherVersion);
      return;
    case DecodeResult::NotOurs:
    case DecodeResult::Malformed:
      ++stats_.PacketsDropped;
      return;
  }
  switch (packet.Kind) {
    case PacketKind::Hello:
      return ReceiveHello(packet, nowMs);
    case PacketKind::Welcome:
      return ReceiveWelcome(packet, nowMs);
    case PacketKind::Inputs:
      return ReceiveInputs(packet, nowMs);
    case PacketKind::State:
      if (phase_ == SessionPhase::Running) ReceiveState(packet);
      return;
    case PacketKind::Refuse:
      // Only a guest still asking to be let in heeds a refusal; a stray one cannot stop a running
      // match.
      if (phase_ == SessionPhase::Connecting && !host_)
        End(packet.Reason == RefuseReason::OtherVersion ? SessionEnd::OtherVersion
                                                        : SessionEnd::Refused);
      return;
  }
}

void Session::ReceiveHello(const Packet& packet, int64_t nowMs) {
  if (!host_ || phase_ == SessionPhase::Ended) return;
  if (phase_ == SessionPhase::Running && packet.Nonce != nonce_) {
    SendRefuse(RefuseReason::Busy);  // someone else, or the guest started anew
    return;
  }
  if (phase_ == SessionPhase::Connecting) {
    // The first hello's nonce becomes the match's. Later hellos with it get the welcome again
    // without a restart, any other is told the host is busy.
    nonce_ = packet.Nonce;
    StartMatch(seed_, delay_, nowMs);
  }
  // Again for every hello: the guest has not had the welcome yet.
  Packet welcome;
  welcome.Kind = PacketKind::Welcome;
  welcome.Nonce = nonce_;
  welcome.Seed = seed_;
  welcome.InputDelay = static_cast<uint8_t>(delay_);
  Send(welcome);
}

void Session::ReceiveWelcome(const Packet& packet, int64_t nowMs) {
  // The first fitting welcome sets Running, so repeated ones stop here and cannot restart the
  // match.
  if (host_ || phase_ != SessionPhase::Connecting || packet.Nonce != nonce_) return;
  StartMatch(packet.Seed, std::min<int>(packet.InputDelay, MaxInputDelay), nowMs);
}

void Session::StartMatch(uint64_t seed, int delay, int64_t nowMs) {
  seed_ = seed;
  delay_ = delay;
  phase_ = SessionPhase::Running;
  startedMs_ = nowMs;
  lastHeardMs_ = nowMs;
  peerFrameSeenMs_ = nowMs;
  current_ = 0;
  // The first `delay` frames of both sides have no input.
  remoteKnown_ = delay_;
  // The peer fills the same empty frames by itself: with a delay of 3, the first input ever sent
  // is the one for frame 3.
  peerHasOurs_ = delay_;
  confirmed_ = 0;
  localInputs_.fill(0);
  remoteInputs_.fill(0);
  usedRemote_.fill(0);
  game_.Start(seed);
  // A slot holds the state before its frame runs. Frame 0 needs one as well, or a wrong guess
  // there could not be rolled back.
  SavedState& first = states_[0];
  game_.Save(first.State);
  first.Frame = 0;
  first.Summed = false;
  first.Over = false;
}

void Session::ReceiveInputs(const Packet& p, int64_t nowMs) {
  // Inputs that overtake the welcome are dropped; unacknowledged, they come again. After the end
  // they are still taken in, so lingering packets acknowledge them.
  if (phase_ == SessionPhase::Connecting) return;
  lastHeardMs_ = nowMs;
  // The match ends at the next tick, once the inputs this packet brings are in.
  if (p.Flags & FlagLeaving) peerLeft_ = true;
  // Timing: the round trip from our echoed clock, the peer's frame and advantage.
  if (p.EchoDelay != NoEcho) {
    // The 16-bit clock wraps, and so does this difference. Sent at 65530, held 10 ms by the peer
    // and back when the clock reads 44, it gives 40 ms.
    const uint16_t roundTrip = static_cast<uint16_t>(Clock16(nowMs) - p.EchoTime - p.EchoDelay);
    // Values of five seconds or more are left out. The first sample counts whole, later ones by a
    // tenth: 50 followed by 100 gives 55.
    if (roundTrip < 5000)
      stats_.RoundTripMs =
          stats_.RoundTripMs == 0 ? roundTrip : stats_.RoundTripMs * 0.9 + roundTrip * 0.1;
  }
  peerSendTime_ = p.SendTime;
  peerSendSeenMs_ = nowMs;
  // A packet that arrives out of order must not take the peer's frame or advantage back.
  if (p.Frame > peerFrame_) {
    peerFrame_ = p.Frame;
    peerFrameSeenMs_ = nowMs;
    peerAdvantage_ = p.Advantage;
  }
  // Only rises, and stops at the inputs we really have; beyond that, SendInputs would start at
  // frames not yet filled in.
  peerHasOurs_ =
      std::max<int64_t>(peerHasOurs_, std::min<int64_t>(p.AckedInputs, current_ + delay_));
  // New inputs only in order, from the first one missing; nothing far ahead.
  for (int i = 0; i < p.InputCount; ++i) {
    const int64_t frame = int64_t{p.FirstInputFrame} + i;
    // With 20 frames known, a packet holding 17 to 22 adds 20 to 22. One starting at 25 adds
    // nothing: the sender repeats from our acknowledgement, which closes the gap.
    if (frame < remoteKnown_) continue;
    if (frame > remoteKnown_ || frame >= current_ + FarAheadFrames) break;
    const uint8_t bits = p.Inputs[i] & PeerInputBits;
    remoteInputs_[frame % InputRing] = bits;
    if (frame < current_ && usedRemote_[frame % InputRing] != bits) {
      // Several wrong guesses share one rollback from the earliest. It does not reach behind a
      // loaded repair, whose state already contains the earlier frames.
      const int64_t from = std::max(frame, settledBefore_);
      rollbackFrom_ = rollbackFrom_ < 0 ? from : std::min(rollbackFrom_, from);
    }
    ++remoteKnown_;
  }
  if (host_ && p.HealedFrame < compareFrom_) return;  // its sums predate our repair
  for (int i = 0; i < p.ChecksumCount; ++i) NoteRemoteSum(p.Checksums[i].Frame, p.Checksums[i].Sum);
  // The guest's HealedFrame is what acknowledges a transfer, and it ends the resending.
  if (host_ && transferring_ && p.HealedFrame >= transferFrame_) transferring_ = false;
  if (host_ && (p.Flags & FlagWantsState) && !transferring_ && phase_ == SessionPhase::Running) {
    inDesync_ = true;
    StartStateTransfer();
  }
}

// A piece of the host's state; a new transfer replaces an older one.
void Session::ReceiveState(const Packet& p) {
  if (host_ || p.StateFrame <= healedFrame_) return;
  // 2500 bytes need 3 pieces, the last one of 452. A piece whose count or size does not fit this
  // is dropped before it is copied.
  const uint32_t chunks = (p.StateSize + StateChunkBytes - 1) / StateChunkBytes;
  if (chunks != p.ChunkCount) return;
  const uint32_t expected = p.ChunkIndex + 1 == p.ChunkCount
                                ? p.StateSize - uint32_t{p.ChunkIndex} * StateChunkBytes
                                : StateChunkBytes;
  if (p.ChunkSize != expected || p.StateSize > transfer_.size()) return;
  if (assemblingFrame_ != p.StateFrame) {
    if (assemblingFrame_ > p.StateFrame) return;  // an older transfer, late
    assemblingFrame_ = p.StateFrame;
    assemblingSize_ = p.StateSize;
    assemblingChunks_ = p.ChunkCount;
    chunkHeld_.fill(false);
  }
  // All pieces of one transfer must agree on its size and count, or the buffer would mix two
  // states.
  if (p.StateSize != assemblingSize_ || p.ChunkCount != assemblingChunks_) return;
  std::memcpy(&transfer_[size_t{p.ChunkIndex} * StateChunkBytes], p.Chunk, p.ChunkSize);
  chunkHeld_[p.ChunkIndex] = true;
  if (!std::all_of(chunkHeld_.begin(), chunkHeld_.begin() + assemblingChunks_,
                   [](bool held) { return held; }))
    return;
  // Only unpacked here; ApplyRepair loads it at the next Tick, before any rollback.
  if (repairState_.Unpack({transfer_.data(), assemblingSize_})) repairFrame_ = assemblingFrame_;
  // Lets the same frame's pieces be gathered anew, so a state that failed to unpack gets another
  // chance from the resends.
  assemblingFrame_ = -1;
}

// ---- Running frames --------------------------------------------------------

FrameInput Session::InputsOf(int64_t frame, uint8_t remote) const {
  const uint8_t local = localInputs_[frame % InputRing];
  // The host's input comes first on both machines; otherwise each would play a different match.
  return host_ ? FrameInput{local, remote} : FrameInput{remote, local};
}

void Session::RunFrame(int64_t frame, bool shown) {
  // The peer's input, or the last one held as the prediction.
  const uint8_t remote = frame < remoteKnown_ ? remoteInputs_[frame % InputRing]
                         : remoteKnown_ > 0   ? remoteInputs_[(remoteKnown_ - 1) % InputRing]
                                              : 0;
  // Kept so that ReceiveInputs can tell whether the guess was right once the real input arrives.
  usedRemote_[frame % InputRing] = remote;
  game_.RunFrame(InputsOf(frame, remote), shown);
  SavedState& saved = states_[(frame + 1) % StateRing];
  game_.Save(saved.State);
  saved.Frame = frame + 1;
  // A replayed frame gets a new state, so its old sum must not be used again.
  saved.Summed = false;
  saved.Over = game_.MatchOver();
}

void Session::RollBack() {
  if (rollbackFrom_ < 0) return;
  const int64_t from = rollbackFrom_;
  rollbackFrom_ = -1;
  // Nothing to replay if the frame has not run yet, and nothing to load if its slot now belongs to
  // another frame.
  if (from >= current_ || states_[from % StateRing].Frame != from) return;
  const int64_t depth = current_ - from;
  ++stats_.Rollbacks;
  stats_.LastRollback = depth;
  stats_.DeepestRollback = std::max(stats_.DeepestRollback, depth);
  stats_.FramesReplayed += depth;
  game_.Load(states_[from % StateRing].State);
  // With current_ at 50 and a wrong guess at 46, frames 46 to 49 run again unseen; current_ itself
  // does not move.
  for (int64_t frame = from; frame < current_; ++frame) RunFrame(frame, false);
}

// The guest loads the host's state and runs its frames again from there.
void Session::ApplyRepair() {
  // A state from a frame we have not reached is kept until current_ gets there.
  if (repairFrame_ < 0 || repairFrame_ > current_) return;
  const int64_t frame = repairFrame_;
  repairFrame_ = -1;
  if (frame < current_ - RepairReach) return;  // too old: the host sends a newer one
  game_.Load(repairState_);
  SavedState& saved = states_[frame % StateRing];
  game_.Save(saved.State);
  saved.Frame = frame;
  saved.Summed = false;
  saved.Over = game_.MatchOver();
  for (int64_t f = frame; f < current_; ++f) RunFrame(f, false);
  // The replay above already used every input known, so a pending rollback has nothing left to
  // mend.
  rollbackFrom_ = -1;
  settledBefore_ = frame;
  // This may move back, so OnConfirmed can be called again for a frame it already had, now with
  // the repaired state's sum.
  confirmed_ = frame;
  healedFrame_ = frame;
  compareFrom_ = frame;
  // Sums from before the repair would be compared with new ones and report a desync that is over.
  localSums_.fill({});
  remoteSums_.fill({});
  awaitingState_ = false;
  ++stats_.StatesLoaded;
}

// Frames both sides' inputs are known for, and run with them, are final.
void Session::ConfirmFrames() {
  // Must run after RollBack: until then a frame may have its real input known and still hold the
  // result of a wrong guess.
  const int64_t limit = std::min(remoteKnown_, current_);
  while (phase_ == SessionPhase::Running && confirmed_ < limit) {
    const int64_t frame = confirmed_;
    SavedState& after = states_[(frame + 1) % StateRing];
    if (after.Frame != frame + 1) break;  // cannot happen: the window is narrower than the ring
    // Summed only once final, which spares the work for states that a rollback would replace.
    if (!after.Summed) {
      after.Sum = after.State.Checksum();
      after.Summed = true;
    }
    ++confirmed_;
    if (OnConfirmed)
      OnConfirmed(frame, InputsOf(frame, remoteInputs_[frame % InputRing]), after.Sum);
    if ((frame + 1) % ChecksumInterval == 0) NoteLocalSum(frame + 1, after.Sum);
    // The match ends only on a confirmed frame, as a guessed ending may still be undone. End
    // changes phase_, which also stops the loop.
    if (after.Over) End(SessionEnd::MatchOver);
  }
}

// Both views are needed because an uneven connection skews each alike: if both sides believe they
// lead by 3, nobody waits. If we see a lead of 4 and the peer reports -2, the gap is 6, our share
// 3, and we skip a frame.
bool Session::ShouldWaitForPeer(int64_t nowMs) {
  // Where the peer should be now: its last frame, plus the time since, plus half the round trip.
  const double since = static_cast<double>(nowMs - peerFrameSeenMs_) + stats_.RoundTripMs / 2;
  const double peerNow = static_cast<double>(peerFrame_) + since * OnlineFramesPerSecond / 1000.0;
  const double advantage = static_cast<double>(current_) - peerNow;
  // One packet shifts the estimate by only a tenth, so a single late arrival does not cost a
  // frame.
  advantage_ = advantage_ * 0.9 + advantage * 0.1;
  ++ticksSinceWait_;
  // Each side's view of its lead, and the peer's of its own: half the gap is ours to wait.
  if ((advantage_ - peerAdvantage_) / 2 < 1.0 || ticksSinceWait_ < TicksBetweenWaits) return false;
  ticksSinceWait_ = 0;
  return true;
}

// True only if a new frame was run; connecting, waiting, stalling and ended all give false.
bool Session::Tick(uint8_t localInput, int64_t nowMs, bool mayAdvance) {
  ClearOutgoing();
  if (phase_ == SessionPhase::Connecting) {
    if (!host_ && nowMs - lastHelloMs_ >= HelloEveryMs) {
      // The guest's timeout counts from its first hello, not from when the session was made. A
      // host waits for a guest without limit.
      if (lastHelloMs_ < -100000) startedMs_ = nowMs;
      lastHelloMs_ = nowMs;
      Packet hello;
      hello.Kind = PacketKind::Hello;
      hello.Nonce = nonce_;
      Send(hello);
    }
    if (!host_ && nowMs - startedMs_ > SilenceTimeoutMs) End(SessionEnd::PeerSilent);
    return false;
  }
  if (phase_ == SessionPhase::Ended) {
    if (linger_ > 0) {
      --linger_;
      SendInputs(nowMs);
    }
    return false;
  }
  if (nowMs - lastHeardMs_ > SilenceTimeoutMs) {
    End(SessionEnd::PeerSilent);
    return false;
  }
  if (localInput & InputLeave) {
    // End comes first because SendInputs derives the leaving flag from end_.
    End(SessionEnd::LocalLeft);
    SendInputs(nowMs);
    return false;
  }
  // A repair replays with all known inputs and clears the pending rollback, so it goes first;
  // confirming goes last, on corrected states.
  ApplyRepair();
  RollBack();
  ConfirmFrames();
  // After confirming, so that a peer who leaves right after the last frame still gives a finished
  // match: End keeps the first reason.
  if (peerLeft_) End(SessionEnd::PeerLeft);
  bool ran = false;
  if (phase_ == SessionPhase::Running) {
    const bool endPending = states_[current_ % StateRing].Over;
    if (endPending || !mayAdvance) {
      // The match ended in this timeline: wait until that is confirmed or undone.
    } else if (current_ >= remoteKnown_ + MaxRollback) {
      // Guessing goes at most MaxRollback frames past the inputs known, which bounds how deep a
      // rollback can get.
      ++stats_.Stalls;
    } else if (ShouldWaitForPeer(nowMs)) {
      ++stats_.SyncWaits;
    } else {
      // The input takes effect delay_ frames later, which gives it time to reach the peer: pressed
      // at frame 100 with a delay of 3, it counts for 103.
      localInputs_[(current_ + delay_) % InputRing] = localInput & PeerInputBits;
      RunFrame(current_, true);
      ++current_;
      ran = true;
      // If the peer's input was already here, the new frame is final at once and its sum can go
      // out with this tick's packet.
      ConfirmFrames();
    }
  }
  if (host_ && transferring_) {
    if (++transferTicks_ >= RestartStateTicks)
      StartStateTransfer();
    else if (transferTicks_ % ResendStateTicks == 0)
      SendStateChunks();
  }
  // Also when no frame ran: two sides that stall can only go on if inputs and acknowledgements
  // keep flowing.
  SendInputs(nowMs);
  return ran;
}

void Session::End(SessionEnd reason) {
  if (phase_ == SessionPhase::Ended) return;
  phase_ = SessionPhase::Ended;
  end_ = reason;
  linger_ = reason == SessionEnd::PeerSilent || reason == SessionEnd::OtherVersion ||
                    reason == SessionEnd::Refused
                ? 0
                : LingerTicks;
}

// ---- Sums and repair -------------------------------------------------------

void Session::NoteLocalSum(int64_t frame, uint64_t sum) {
  SumRecord& mine = localSums_[(frame / ChecksumInterval) % SumRing];
  mine = {frame, sum};
  // Whichever sum comes second, ours or the peer's, sets off the comparison.
  const SumRecord& theirs = remoteSums_[(frame / ChecksumInterval) % SumRing];
  if (theirs.Frame == frame) CompareSums(frame, sum, theirs.Sum);
}

void Session::NoteRemoteSum(int64_t frame, uint64_t sum) {
  // Other frames would land in the slot of a multiple of the interval and push out its sum.
  if (frame <= 0 || frame % ChecksumInterval != 0) return;
  SumRecord& theirs = remoteSums_[(frame / ChecksumInterval) % SumRing];
  if (theirs.Frame == frame) return;  // already compared (a duplicate packet)
  theirs = {frame, sum};
  const SumRecord& mine = localSums_[(frame / ChecksumInterval) % SumRing];
  if (mine.Frame == frame) CompareSums(frame, mine.Sum, sum);
}

void Session::CompareSums(int64_t frame, uint64_t mine, uint64_t theirs) {
  // While a repair is under way the two sides are known to differ, so comparing would only count
  // the same desync again.
  if (frame < compareFrom_ || transferring_ || awaitingState_) return;
  ++stats_.ChecksumsCompared;
  if (mine == theirs) {
    if (inDesync_) {
      inDesync_ = false;
      stats_.HealedSeenAtFrame = current_;
    }
    return;
  }
  ++stats_.Mismatches;
  // One repair for each desync: further mismatches are counted but start nothing until a matching
  // sum clears inDesync_.
  if (inDesync_) return;
  inDesync_ = true;
  stats_.DesyncFrame = frame;
  stats_.DesyncSeenAtFrame = current_;
  if (host_)
    StartStateTransfer();
  else
    awaitingState_ = true;
}

// The host's newest confirmed state, packed once and sent in pieces until the guest has it.
void Session::StartStateTransfer() {
  // Confirmed frames have both sides' real inputs, so the state sent rests on no guess.
  const int64_t frame = confirmed_;
  const SavedState& saved = states_[frame % StateRing];
  if (saved.Frame != frame) return;
  transferSize_ = saved.State.Pack(transfer_);
  transferFrame_ = frame;
  transferring_ = true;
  transferTicks_ = 0;
  compareFrom_ = frame;
  localSums_.fill({});
  remoteSums_.fill({});
  ++stats_.StatesSent;
  SendStateChunks();
}

void Session::SendStateChunks() {
  const size_t chunks = (transferSize_ + StateChunkBytes - 1) / StateChunkBytes;
  Packet& piece = scratch_;
  for (size_t index = 0; index < chunks; ++index) {
    piece = Packet{};
    piece.Kind = PacketKind::State;
    piece.StateFrame = static_cast<uint32_t>(transferFrame_);
    piece.ChunkIndex = static_cast<uint16_t>(index);
    piece.ChunkCount = static_cast<uint16_t>(chunks);
    piece.StateSize = static_cast<uint32_t>(transferSize_);
    const size_t offset = index * StateChunkBytes;
    piece.ChunkSize =
        static_cast<uint16_t>(std::min<size_t>(StateChunkBytes, transferSize_ - offset));
    std::memcpy(piece.Chunk, &transfer_[offset], piece.ChunkSize);
    Send(piece);
  }
}

// Every packet carries all our inputs the peer has not acknowledged (up to
// the limit), the timing, and the newest two confirmed sums.
void Session::SendInputs(int64_t nowMs) {
  Packet& p = scratch_;
  p = Packet{};
  p.Kind = PacketKind::Inputs;
  p.Frame = static_cast<uint32_t>(current_);
  p.AckedInputs = static_cast<uint32_t>(remoteKnown_);
  // Kept within 100 either way, so that it fits the packet's signed byte.
  p.Advantage = static_cast<int8_t>(std::clamp(std::lround(advantage_), -100l, 100l));
  p.SendTime = Clock16(nowMs);
  p.EchoDelay = NoEcho;
  if (peerSendSeenMs_ >= 0) {
    p.EchoTime = peerSendTime_;
    // The cap stays below NoEcho, so a long silence is not read as having heard nothing.
    p.EchoDelay = static_cast<uint16_t>(std::min<int64_t>(nowMs - peerSendSeenMs_, 60000));
  }
  if (end_ == SessionEnd::LocalLeft) p.Flags |= FlagLeaving;
  if (end_ == SessionEnd::MatchOver) p.Flags |= FlagMatchOver;
  if (awaitingState_) p.Flags |= FlagWantsState;
  p.HealedFrame = static_cast<uint32_t>(healedFrame_);
  const int64_t known = current_ + delay_;
  const int64_t first = peerHasOurs_;
  p.FirstInputFrame = static_cast<uint32_t>(first);
  // With current_ at 100, a delay of 3 and 98 inputs acknowledged, frames 98 to 102 go out. Past
  // the limit the oldest go first, since the peer takes them only in order.
  p.InputCount = static_cast<uint8_t>(std::clamp<int64_t>(known - first, 0, MaxPacketInputs));
  for (int i = 0; i < p.InputCount; ++i) p.Inputs[i] = localInputs_[(first + i) % InputRing];
  const int64_t newest = confirmed_ / ChecksumInterval * ChecksumInterval;
  for (int back = 0; back < MaxPacketChecksums; ++back) {
    const int64_t frame = newest - back * ChecksumInterval;
    if (frame <= 0) break;
    const SumRecord& mine = localSums_[(frame / ChecksumInterval) % SumRing];
    // Fails after a repair or a new transfer has emptied the ring; that sum is then left out.
    if (mine.Frame == frame)
      p.Checksums[p.ChecksumCount++] = {static_cast<uint32_t>(frame), mine.Sum};
  }
  Send(p);
}
