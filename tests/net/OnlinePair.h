// Two sessions in one process over a simulated network, each with its own
// match state, ticking at 60 a second, with scripted players; both sides'
// confirmed frames are kept for comparison.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "net/Session.h"
#include "net/SimulatedNetwork.h"
#include "tests/support/PeerGame.h"

// A player that holds up, down or nothing for a while, and now and then pauses.
class WanderingPlayer {
 public:
  explicit WanderingPlayer(uint64_t seed) : state_(seed) {}
  uint8_t Next() {
    if (--hold_ <= 0) {
      hold_ = 5 + static_cast<int>(Draw(60));
      bits_ = static_cast<uint8_t>(Draw(3));  // nothing, up, down
    }
    uint8_t bits = bits_;
    if (PauseEvery > 0 && Draw(static_cast<uint64_t>(PauseEvery)) == 0) bits |= InputPause;
    return bits;
  }
  int PauseEvery = 0;

 private:
  uint64_t Draw(uint64_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return (state_ >> 33) % n;
  }
  uint64_t state_;
  int hold_ = 0;
  uint8_t bits_ = 0;
};

struct ConfirmedFrame {
  FrameInput Input;
  uint64_t Sum = 0;
};

class OnlinePair {
 public:
  OnlinePair(LinkConditions conditions, uint64_t seed, int inputDelay = DefaultInputDelay)
      : toGuest_(conditions, seed * 2 + 1), toHost_(conditions, seed * 2 + 2) {
    SessionOptions hostOptions;
    hostOptions.Host = true;
    hostOptions.InputDelay = inputDelay;
    hostOptions.Seed = seed;
    SessionOptions guestOptions;
    guestOptions.Nonce = seed ^ 0xABCDEF;
    Host = std::make_unique<Session>(HostGame, hostOptions);
    Guest = std::make_unique<Session>(GuestGame, guestOptions);
    Host->OnConfirmed = [this](int64_t f, FrameInput in, uint64_t sum) {
      HostFrames[f] = {in, sum};
    };
    Guest->OnConfirmed = [this](int64_t f, FrameInput in, uint64_t sum) {
      GuestFrames[f] = {in, sum};
    };
  }

  int64_t NowMs() const { return Ticks * 1000 / 60; }

  // One tick of both sides: deliveries due, then each side's frame.
  void Tick(uint8_t hostInput, uint8_t guestInput) {
    const int64_t now = NowMs();
    toHost_.Deliver(now, [&](std::span<const uint8_t> bytes) {
      Host->Receive(bytes, now);
      Forward(*Host, toGuest_, now);
    });
    toGuest_.Deliver(now, [&](std::span<const uint8_t> bytes) {
      Guest->Receive(bytes, now);
      Forward(*Guest, toHost_, now);
    });
    if (HostTicks) {
      Host->Tick(hostInput, now);
      Forward(*Host, toGuest_, now);
    }
    if (GuestTicks) {
      Guest->Tick(guestInput, now);
      Forward(*Guest, toHost_, now);
    }
    ++Ticks;
  }

  bool Running() const {
    return Host->Phase() != SessionPhase::Ended || Guest->Phase() != SessionPhase::Ended;
  }

  // Frames both sides confirmed with different sums or inputs.
  int DifferingFrames() const {
    int differing = 0;
    for (const auto& [frame, mine] : HostFrames) {
      const auto theirs = GuestFrames.find(frame);
      if (theirs == GuestFrames.end()) continue;
      differing += mine.Sum != theirs->second.Sum || mine.Input.Left != theirs->second.Input.Left ||
                   mine.Input.Right != theirs->second.Input.Right;
    }
    return differing;
  }

  PeerGame HostGame, GuestGame;
  std::unique_ptr<Session> Host, Guest;
  std::map<int64_t, ConfirmedFrame> HostFrames, GuestFrames;
  int64_t Ticks = 0;
  bool HostTicks = true, GuestTicks = true;
  // What one side's packets hand over, before the link: a test may change them.
  std::function<void(bool fromHost, std::vector<uint8_t>&)> Tamper;

 private:
  void Forward(Session& from, SimulatedLink& link, int64_t now) {
    for (size_t i = 0; i < from.OutgoingCount(); ++i) {
      if (Tamper) {
        std::vector<uint8_t> bytes(from.Outgoing(i).begin(), from.Outgoing(i).end());
        Tamper(&from == Host.get(), bytes);
        link.Send(bytes, now);
      } else {
        link.Send(from.Outgoing(i), now);
      }
    }
    from.ClearOutgoing();
  }

  SimulatedLink toGuest_, toHost_;
};
