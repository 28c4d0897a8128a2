// One side of an online match in a process that holds two: the game's record
// belongs to one side at a time, and each side's match state is put in and
// taken out as the sides take turns. Frames are not drawn.
#pragma once

#include <cstdint>
#include <functional>

#include "net/MatchSimulation.h"

class PeerGame : public MatchSimulation {
 public:
  ~PeerGame() override;

  void Start(uint64_t seed) override;
  void Save(MatchSnapshot& into) override;
  void Load(const MatchSnapshot& from) override;
  void RunFrame(FrameInput input, bool shown) override;
  bool MatchOver() override;

  // Runs `work` on this side's state.
  void With(const std::function<void()>& work);
  // A fault for the desync test: after every run of this frame, this change.
  int64_t FaultFrame = -1;
  std::function<void()> Fault;

 private:
  void Take();

  MatchSnapshot mine_;
  static PeerGame* owner_;
};
