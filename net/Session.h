// The session of an online match: each side runs the whole game, sends only
// its inputs, predicts the other's by repeating the last one, and when a late
// input differs from the prediction restores the saved state of that frame
// and runs the frames again. It keeps a ring of saved states (rollback of up
// to MaxRollback frames), delays local input by a few frames, keeps both
// sides in step (the one running ahead waits), sums every confirmed frame's
// match state and compares the sums, and repairs a desync with the host's
// state. It knows no socket: it takes packets in and hands packets out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "net/MatchSimulation.h"
#include "net/MatchSnapshot.h"
#include "net/Packet.h"

constexpr int MaxRollback = 8;
constexpr int DefaultInputDelay = 2;
constexpr int MaxInputDelay = 8;
constexpr int64_t SilenceTimeoutMs = 5000;
// Confirmed frames whose state sums are exchanged: every this many.
constexpr int ChecksumInterval = 4;

struct SessionOptions {
  bool Host = false;
  int InputDelay = DefaultInputDelay;  // the host's is used by both sides
  uint64_t Seed = 0;                   // the host's choice
  uint64_t Nonce = 0;                  // the guest's, to tell its own welcome
};

enum class SessionPhase { Connecting, Running, Ended };

enum class SessionEnd { None, MatchOver, LocalLeft, PeerLeft, PeerSilent, OtherVersion, Refused };

struct SessionStats {
  int64_t Rollbacks = 0;
  int64_t DeepestRollback = 0;
  int64_t LastRollback = 0;
  int64_t FramesReplayed = 0;
  int64_t Stalls = 0;     // ticks held back: the prediction window was full
  int64_t SyncWaits = 0;  // ticks given up so the other side catches up
  int64_t ChecksumsCompared = 0;
  int64_t Mismatches = 0;
  int64_t DesyncFrame = -1;        // the frame whose sums first differed (the latest desync)
  int64_t DesyncSeenAtFrame = -1;  // this side's frame when it saw that
  int64_t HealedSeenAtFrame = -1;  // this side's frame when the sums agreed again
  int64_t StatesLoaded = 0;        // repairs the guest took
  int64_t StatesSent = 0;          // repairs the host started
  int64_t PacketsSent = 0;
  int64_t PacketsReceived = 0;
  int64_t PacketsDropped = 0;
  int64_t BytesSent = 0;
  int64_t BytesReceived = 0;
  double RoundTripMs = 0;
  uint8_t PeerVersion = 0;  // set when the other side speaks another protocol
};

class Session {
 public:
  Session(MatchSimulation& game, const SessionOptions& options);

  // One packet from the peer (the caller has checked it comes from the peer's address).
  void Receive(std::span<const uint8_t> bytes, int64_t nowMs);
  // One 60 Hz tick with this side's input now; true when a new frame ran
  // (and was drawn and shown). With `mayAdvance` false the tick only takes
  // in what arrived (rollback, confirmation) and sends, running no new frame.
  bool Tick(uint8_t localInput, int64_t nowMs, bool mayAdvance = true);

  // The packets to send after a Tick or Receive, in order; valid until the next call.
  size_t OutgoingCount() const { return outgoing_; }
  std::span<const uint8_t> Outgoing(size_t index) const;
  void ClearOutgoing() { outgoing_ = 0; }

  SessionPhase Phase() const { return phase_; }
  SessionEnd EndReason() const { return end_; }
  bool IsHost() const { return host_; }
  int InputDelay() const { return delay_; }
  uint64_t Seed() const { return seed_; }
  int64_t Frame() const { return current_; }
  int64_t ConfirmedFrames() const { return confirmed_; }
  // The newest frame the peer said it had reached.
  int64_t PeerFrame() const { return peerFrame_; }
  const SessionStats& Stats() const { return stats_; }
  // Ticks the session still sends after it ended, so the last inputs and the
  // goodbye reach the other side.
  bool Lingering() const { return phase_ == SessionPhase::Ended && linger_ > 0; }

  // Every confirmed frame in order: both sides' input and the sum of the
  // state after it. After a repair the guest reports from the repaired frame on.
  std::function<void(int64_t frame, FrameInput input, uint64_t sumAfter)> OnConfirmed;

 private:
  struct SavedState {
    MatchSnapshot State;
    int64_t Frame = -1;
    uint64_t Sum = 0;
    bool Summed = false;  // summed when confirmed, not at every run again
    bool Over = false;
  };
  struct SumRecord {
    int64_t Frame = -1;
    uint64_t Sum = 0;
  };
  struct OutPacket {
    std::array<uint8_t, MaxPacketBytes> Bytes;
    size_t Size = 0;
  };
  static constexpr int InputRing = 128;
  static constexpr int StateRing = 16;
  static constexpr int SumRing = 64;

  void ReceiveHello(const Packet& packet, int64_t nowMs);
  void ReceiveWelcome(const Packet& packet, int64_t nowMs);
  void ReceiveInputs(const Packet& packet, int64_t nowMs);
  void ReceiveState(const Packet& packet);
  void StartMatch(uint64_t seed, int delay, int64_t nowMs);
  void End(SessionEnd reason);

  void RunFrame(int64_t frame, bool shown);
  void RollBack();
  void ApplyRepair();
  void ConfirmFrames();
  bool ShouldWaitForPeer(int64_t nowMs);
  void NoteLocalSum(int64_t frame, uint64_t sum);
  void NoteRemoteSum(int64_t frame, uint64_t sum);
  void CompareSums(int64_t frame, uint64_t mine, uint64_t theirs);
  void StartStateTransfer();

  FrameInput InputsOf(int64_t frame, uint8_t remote) const;
  void Send(const Packet& packet);
  void SendInputs(int64_t nowMs);
  void SendStateChunks();
  void SendRefuse(RefuseReason reason);

  MatchSimulation& game_;
  bool host_;
  int delay_;
  uint64_t seed_;
  uint64_t nonce_;
  SessionPhase phase_ = SessionPhase::Connecting;
  SessionEnd end_ = SessionEnd::None;
  int linger_ = 0;
  bool peerLeft_ = false;
  SessionStats stats_;

  int64_t current_ = 0;      // the next frame to run; the game holds the state before it
  int64_t remoteKnown_ = 0;  // the peer's inputs held: frames 0 .. remoteKnown_-1
  int64_t peerHasOurs_ = 0;  // our inputs the peer holds, from its acknowledgements
  int64_t confirmed_ = 0;    // frames reported as confirmed
  int64_t rollbackFrom_ = -1;
  int64_t settledBefore_ = 0;  // frames before a repair are never run again
  std::array<uint8_t, InputRing> localInputs_{};
  std::array<uint8_t, InputRing> remoteInputs_{};
  std::array<uint8_t, InputRing> usedRemote_{};  // what the frame last ran with
  std::vector<SavedState> states_;

  // Timing and step keeping.
  int64_t startedMs_ = 0;
  int64_t lastHeardMs_ = 0;
  int64_t lastHelloMs_ = -1000000;
  uint16_t peerSendTime_ = 0;
  int64_t peerSendSeenMs_ = -1;
  int64_t peerFrame_ = 0;
  int64_t peerFrameSeenMs_ = 0;
  int peerAdvantage_ = 0;
  double advantage_ = 0;
  int64_t ticksSinceWait_ = 0;

  // Sums of confirmed frames, ours and the peer's, by frame.
  std::array<SumRecord, SumRing> localSums_{};
  std::array<SumRecord, SumRing> remoteSums_{};
  int64_t compareFrom_ = 0;
  bool inDesync_ = false;
  // Repair: the host's state in pieces, sent until the guest has loaded it.
  bool awaitingState_ = false;  // guest
  int64_t healedFrame_ = 0;     // guest: the last repaired state loaded
  bool transferring_ = false;   // host
  int64_t transferFrame_ = 0;
  int64_t transferTicks_ = 0;
  std::vector<uint8_t> transfer_;
  size_t transferSize_ = 0;
  int64_t assemblingFrame_ = -1;  // guest
  uint32_t assemblingSize_ = 0;
  uint16_t assemblingChunks_ = 0;
  std::array<bool, MaxStateChunks> chunkHeld_{};
  int64_t repairFrame_ = -1;  // guest: a complete state waiting to be loaded
  MatchSnapshot repairState_;

  std::vector<OutPacket> outbox_;
  size_t outgoing_ = 0;
  Packet scratch_;
};
