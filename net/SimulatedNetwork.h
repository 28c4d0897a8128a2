// A seeded network between two sides in one process, for tests and
// benchmarks: each direction delays every packet by a base time plus jitter,
// and loses, duplicates and reorders some. The same seed gives the same
// deliveries, so a failure can be run again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct LinkConditions {
  int64_t DelayMs = 0;   // one way
  int64_t JitterMs = 0;  // plus or minus
  double Loss = 0;       // 0 .. 1
  double Duplicate = 0;
  double Reorder = 0;  // held back behind later packets
};

class SimulatedLink {
 public:
  SimulatedLink(LinkConditions conditions, uint64_t seed);

  void Send(std::span<const uint8_t> bytes, int64_t nowMs);
  // Hands over every packet due by `nowMs`, earliest first.
  template <typename Receive>
  void Deliver(int64_t nowMs, Receive&& receive) {
    for (;;) {
      size_t next = inFlight_.size();
      for (size_t i = 0; i < inFlight_.size(); ++i)
        if (inFlight_[i].At <= nowMs && (next == inFlight_.size() || Earlier(i, next))) next = i;
      if (next == inFlight_.size()) return;
      InFlight packet = std::move(inFlight_[next]);
      inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(next));
      receive(std::span<const uint8_t>(packet.Bytes));
    }
  }

  int64_t BytesSent = 0;

 private:
  struct InFlight {
    int64_t At;
    uint64_t Order;
    std::vector<uint8_t> Bytes;
  };
  bool Earlier(size_t a, size_t b) const {
    return inFlight_[a].At != inFlight_[b].At ? inFlight_[a].At < inFlight_[b].At
                                              : inFlight_[a].Order < inFlight_[b].Order;
  }
  double Chance();
  void Schedule(std::span<const uint8_t> bytes, int64_t nowMs);

  LinkConditions conditions_;
  uint64_t state_;
  uint64_t order_ = 0;
  std::vector<InFlight> inFlight_;
};
