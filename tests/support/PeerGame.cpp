// Two sides' match states taking turns in the one record.
#include "tests/support/PeerGame.h"

#include "app/OnlineFrame.h"
#include "core/FrameClock.h"
#include "core/GameState.h"

// Lets two matches share the one global game record: the calls that start, save, load, run or
// query a match go through Take, which swaps the last side's state out and this side's in.
PeerGame* PeerGame::owner_ = nullptr;

// Clearing the owner keeps a later Take from capturing into a destroyed object.
PeerGame::~PeerGame() {
  if (owner_ == this) owner_ = nullptr;
}

void PeerGame::Take() {
  if (owner_ == this) return;
  // Capture comes first, because Restore overwrites the record.
  if (owner_) owner_->mine_.Capture();
  mine_.Restore();
  owner_ = this;
}

void PeerGame::Start(uint64_t seed) {
  Take();
  StartCanonicalMatch(seed);
}

void PeerGame::Save(MatchSnapshot& into) {
  Take();
  into.Capture();
}

void PeerGame::Load(const MatchSnapshot& from) {
  Take();
  from.Restore();
}

void PeerGame::RunFrame(FrameInput input, bool /*shown*/) {
  Take();
  RunOnlineFrame(input, false);
  if (Fault && FrameClock.Frame == FaultFrame) Fault();
}

bool PeerGame::MatchOver() {
  Take();
  return Game.MenuActive != 0;
}

void PeerGame::With(const std::function<void()>& work) {
  Take();
  work();
}
