// What the session needs from the game: run one frame on both sides' input,
// save and restore the match state, and tell when the match is over. The
// game's form implements it on the one record; tests run two peers in one
// process by giving each its own copy.
#pragma once

#include <cstdint>

#include "core/FrameInput.h"
#include "net/MatchSnapshot.h"

class MatchSimulation {
 public:
  virtual ~MatchSimulation() = default;

  // Puts the state both sides start a match from, with the match's seed.
  virtual void Start(uint64_t seed) = 0;
  virtual void Save(MatchSnapshot& into) = 0;
  virtual void Load(const MatchSnapshot& from) = 0;
  // One frame; `shown` is false for frames run again after a rollback, which
  // are neither drawn nor presented.
  virtual void RunFrame(FrameInput input, bool shown) = 0;
  // The match has ended in the current state (a side reached six points).
  virtual bool MatchOver() = 0;
};
