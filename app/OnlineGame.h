// The game's side of an online match: the peer (socket and session), the
// fixed 60 Hz accumulator that runs the match's frames whatever the display
// does, the texts over the menu while waiting and in a corner while playing,
// and the way back to the menu with a message when the match ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/OnlineFrame.h"
#include "net/MatchRecorder.h"
#include "net/OnlinePeer.h"

class OnlineGame {
 public:
  // Opens the socket (or finds the host); nothing, with `error`, on failure.
  static std::unique_ptr<OnlineGame> Start(const OnlineOptions& options, std::string& error);

  // One pass of the message loop. True when it ran the pass (the match
  // runs); false when the ordinary frame runs (the menu while waiting, and
  // after the match), with the online texts over it.
  bool Pass();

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
  uint64_t lastTicks_ = 0;
  double owedMs_ = 0;  // real time not yet run as frames
  int64_t framesRun_ = 0;
  uint64_t messageUntil_ = 0;
};
