// The simulated link's losses, copies and delays.
#include "net/SimulatedNetwork.h"

#include <algorithm>

// Send draws from one seeded sequence for loss, jitter, reordering and duplication, and queues
// what survives with a due time for Deliver, so an added or moved draw changes the fate of later
// packets.
SimulatedLink::SimulatedLink(LinkConditions conditions, uint64_t seed)
    : conditions_(conditions), state_(seed) {}

double SimulatedLink::Chance() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // 53 bits over 2^53 stay below 1, so Loss 0 drops nothing and Loss 1 everything.
  return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
}

void SimulatedLink::Schedule(std::span<const uint8_t> bytes, int64_t nowMs) {
  const double spread = (Chance() * 2 - 1) * static_cast<double>(conditions_.JitterMs);
  int64_t at = nowMs + conditions_.DelayMs + static_cast<int64_t>(spread);
  if (Chance() < conditions_.Reorder) at += 2 * conditions_.JitterMs + 20;
  // Jitter larger than the delay could give a past time; order_ settles equal times.
  inFlight_.push_back({std::max(at, nowMs + 1), order_++, {bytes.begin(), bytes.end()}});
}

void SimulatedLink::Send(std::span<const uint8_t> bytes, int64_t nowMs) {
  BytesSent += static_cast<int64_t>(bytes.size());
  if (Chance() < conditions_.Loss) return;
  Schedule(bytes, nowMs);
  if (Chance() < conditions_.Duplicate) Schedule(bytes, nowMs);
}
