// The game's side of an online match: the peer (socket and session), the
// fixed 60 Hz accumulator that runs the match's frames whatever the display
// does, the texts over the menu while waiting and in a corner while playing,
// and the way back to the menu with a message when the match ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/OnlineFrame.h"
#include "net/MatchRecorder.h"
#include "net/OnlinePeer.h"

// What the player (or a page around the game) is shown of the match.
struct OnlineStatus {
  enum class Stage { Waiting, Playing, Ended } Now = Stage::Waiting;
  double RoundTripMs = 0;
  int64_t Rollback = 0;
  int64_t DeepestRollback = 0;
  int64_t Frame = 0;
  int64_t Confirmed = 0;
  int32_t ScoreLeft = 0;
  int32_t ScoreRight = 0;
  std::string EndMessage;
};

class OnlineGame {
 public:
  // Opens the socket (or finds the host); nothing, with `error`, on failure.
  static std::unique_ptr<OnlineGame> Start(const OnlineOptions& options, std::string& error);

  // One pass of the message loop. True when it ran the pass (the match
  // runs); false when the ordinary frame runs (the menu while waiting, and
  // after the match), with the online texts over it.
  bool Pass();

  // The player leaves: a running match is left (the other side is told), a
  // wait for the other player just ends.
  void Leave() { leaving_ = true; }
  // Whether the match's frames run or the match is still to be told to the other side.
  bool Busy() const;
  OnlineStatus Status() const;

  // Each confirmed frame's state sum, for whoever watches the match.
  std::function<void(int64_t frame, uint64_t sum)> OnConfirmedSum;

 private:
  OnlineGame(const OnlineOptions& options, std::unique_ptr<OnlinePeer> peer);
  void ShowWaitingTexts();
  void ShowRoomTexts(const RoomRelay& room);
  void ShowMatchTexts();
  void Finish(uint64_t now);
  bool RunMatchFrames(uint64_t now);

  OnlineOptions options_;
  GameRecordMatch record_;
  std::unique_ptr<OnlinePeer> peer_;
  MatchRecorder recorder_;
  bool playing_ = false;
  bool finished_ = false;
  bool leaving_ = false;
  uint64_t lastTicks_ = 0;
  double owedMs_ = 0;  // real time not yet run as frames
  int64_t framesRun_ = 0;
  uint64_t messageUntil_ = 0;
};
