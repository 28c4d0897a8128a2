// Online play from the page: the page's script enters a room on the room
// server (WebSocket) and then starts the match through these calls; the
// match's datagrams go as the room's game messages, one binary WebSocket
// message each, by way of the page's script (web/online.js).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Datagrams.h"

// What the page shows of the match.
struct PageOnlineStatus {
  int Stage = 0;      // 0 waiting for the other player, 1 playing, 2 ended
  bool Busy = false;  // frames run, or the goodbye is still being sent
  bool InMenu = false;
  double RoundTripMs = 0;
  int64_t Rollback = 0;
  int64_t DeepestRollback = 0;
  int64_t Frame = 0;
  int64_t Confirmed = 0;
  int32_t ScoreLeft = 0;
  int32_t ScoreRight = 0;
  std::string EndMessage;
};

// What the game does when the page asks.
struct PageOnlineHooks {
  // Starts the match over the page's room (host: the left paddle); false with `error`.
  std::function<bool(bool host, std::string& error)> Start;
  std::function<void()> Leave;
  std::function<bool(PageOnlineStatus& status)> Status;  // false when no match was started
};

void SetPageOnlineHooks(PageOnlineHooks hooks);
// The datagram socket over the page's room connection.
std::unique_ptr<DatagramSocket> OpenPageRoomSocket(std::string& error);
// Hands one confirmed frame's state sum to the page (its tests compare them).
void NotePageConfirmedSum(int64_t frame, uint64_t sum);
