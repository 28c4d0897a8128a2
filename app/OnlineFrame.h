// An online match's frames on the game's record: the state both sides start
// from, one frame on given input, and the record as the session's simulation.
#pragma once

#include <cstdint>

#include "core/FrameInput.h"
#include "net/MatchSimulation.h"

// The state a Start from the menu gives, made the same on both sides: every
// match field fresh, the generator seeded with `seed`, the fixed frame clock
// at 0, both paddles human. Local state (menu, letters, skin) stays; the
// letters fly away as at any start.
void StartCanonicalMatch(uint64_t seed);
// One frame on `input` with the fixed clock; drawn and presented when shown.
void RunOnlineFrame(FrameInput input, bool shown);
// Back to the real clock, going on as after an ordinary frame.
void EndOnlineClock();

// The game's record as the session's simulation.
class GameRecordMatch : public MatchSimulation {
 public:
  void Start(uint64_t seed) override { StartCanonicalMatch(seed); }
  void Save(MatchSnapshot& into) override { into.Capture(); }
  void Load(const MatchSnapshot& from) override { from.Restore(); }
  void RunFrame(FrameInput input, bool shown) override { RunOnlineFrame(input, shown); }
  bool MatchOver() override;
};
