// An online match in the game's window.
#include "app/OnlineGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/OnlineTexts.h"
#include "core/Form.h"
#include "core/FrameClock.h"
#include "core/GameState.h"
#include "platform/Backend.h"
#include "platform/Datagrams.h"
#include "rally/PlayerInput.h"

namespace {

// Carries an online match from waiting, through play, to the closing message. Start opens the peer
// and puts up the waiting texts; after that each call of Pass looks at the session's phase and
// either ticks the connection, runs the frames that are due, or winds up. While Pass returns false
// the ordinary frame runs with the overlay on top. playing_ and finished_ make the entry into play
// and the wind-up happen once each.
constexpr double FrameMs = 1000.0 / OnlineFramesPerSecond;
// A longer stall (a dragged window, a slow machine) is not caught up.
constexpr double MostOwedMs = 6 * FrameMs;
constexpr uint64_t MessageMs = 6000;

// Mixes a monotonic clock with the wall clock, so the value does not hang on one of them alone.
uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::unique_ptr<OnlineGame> OnlineGame::Start(const OnlineOptions& options, std::string& error) {
  OnlinePeerOptions peer;
  peer.Host = options.Host;
  peer.Port = options.Port;
  peer.JoinAddress = options.JoinAddress;
  peer.Server = options.Server;
  peer.Room = options.Room;
  peer.InputDelay = options.InputDelay;
  peer.Seed = ClockSeed();
  // The multiplication mixes a second reading, so the nonce does not simply repeat the seed when
  // the clocks have not moved between the two calls.
  peer.Nonce = ClockSeed() * 0x9E3779B97F4A7C15ull;
  // The game is built without a peer first because Open is given its record_, which must already
  // exist. On failure it is dropped here, before any setting of the form has changed.
  std::unique_ptr<OnlineGame> game(new OnlineGame(options, nullptr));
  game->peer_ = OnlinePeer::Open(game->record_, peer, error);
  if (!game->peer_) return nullptr;
  // Online, the game runs without focus too: the other side goes on.
  Form1->DXTimer1.ActiveOnly = false;
  // The callback holds a plain pointer to the game. It stays good when the unique_ptr is handed to
  // the caller, because the object itself does not move.
  game->peer_->Match().OnConfirmed = [raw = game.get()](int64_t frame, FrameInput input, uint64_t) {
    raw->recorder_.Frame(frame, input);
  };
  game->ShowWaitingTexts();
  return game;
}

OnlineGame::OnlineGame(const OnlineOptions& options, std::unique_ptr<OnlinePeer> peer)
    : options_(options), peer_(std::move(peer)) {}

void OnlineGame::ShowWaitingTexts() {
  ClearOverlay();
  OnlineOverlay.Centred = true;
  OnlineOverlay.CellSize = 14;
  OnlineOverlay.Top = 200;
  // A match through a room server has a relay, and its texts replace both the address and the
  // joining texts.
  if (const RoomRelay* room = peer_->Relay()) {
    ShowRoomTexts(*room);
    return;
  }
  if (!options_.Host) {
    AddOverlayLine("online: joining " + Lower(options_.JoinAddress));
    return;
  }
  // Asks the socket rather than the options, since --host 0 is accepted and 0 is no port a friend
  // could use.
  const std::string port = std::to_string(peer_->Socket().LocalPort());
  AddOverlayLine("online: waiting for a friend");
  AddOverlayLine("give them one of these:");
  int shown = 0;
  for (const std::string& address : LocalAddressTexts()) {
    // Three addresses at most: with the two lines before and the two after, that makes 7 of the
    // overlay's 8 lines.
    if (shown++ == 3) break;
    // An address with a colon is IPv6 and needs brackets, or its end could not be told from the
    // port.
    AddOverlayLine(address.find(':') == std::string::npos ? address + ":" + port
                                                          : "[" + Lower(address) + "]:" + port);
  }
  if (shown == 0) AddOverlayLine("(this machine has no network address)");
  AddOverlayLine("udp port " + port + " must reach this machine:");
  AddOverlayLine("forward it on your router");
}

// Through a room server: the code to pass on, and how the friend uses it.
void OnlineGame::ShowRoomTexts(const RoomRelay& room) {
  // Needs a code of at least four characters, as substr throws beyond the end. "ABCDEFGH" is shown
  // as "ABCD-EFGH", while the --room hint below gives it without the dash.
  const std::string code = room.Code().substr(0, 4) + "-" + room.Code().substr(4);
  if (!room.Created()) {
    AddOverlayLine("online: joining room " + Lower(code));
    return;
  }
  AddOverlayLine("online: waiting for a friend");
  AddOverlayLine("room code:");
  AddOverlayLine(Lower(code));
  AddOverlayLine("they join it with --room " + Lower(room.Code()));
  AddOverlayLine("or in the page: play online");
}

// Every frame, without allocating: the text goes through a fixed buffer.
void OnlineGame::ShowMatchTexts() {
  const SessionStats& stats = peer_->Match().Stats();
  ClearOverlay();
  OnlineOverlay.Centred = false;
  OnlineOverlay.CellSize = 10;
  OnlineOverlay.Top = ScreenHeight - 14;
  char line[64];
  const int length = std::snprintf(line, sizeof line, "rtt %d ms  rollback %d",
                                   static_cast<int>(std::min(stats.RoundTripMs + 0.5, 99999.0)),
                                   static_cast<int>(stats.LastRollback));
  // snprintf returns the length it wanted, which can exceed the buffer, or a negative value on
  // failure; the clamp keeps the view within the 63 characters that fit.
  AddOverlayLine(std::string_view(line, static_cast<size_t>(std::clamp(length, 0, 63))));
}

void OnlineGame::Finish(uint64_t now) {
  finished_ = true;
  recorder_.Close();
  // A session that ended before play began never took over the clock or the menu, so both are left
  // alone.
  if (playing_) {
    EndOnlineClock();
    Game.MenuActive = -1;
  }
  ClearOverlay();
  OnlineOverlay.Centred = true;
  OnlineOverlay.CellSize = 14;
  OnlineOverlay.Top = 240;
  AddOverlayLine(Lower(peer_->EndMessage()));
  messageUntil_ = now + MessageMs;
  Form1->DXTimer1.ActiveOnly = true;
}

// As many frames as real time has owed since the last pass; the picture
// shows the latest. A pass with no frame due presents the last picture again,
// which keeps the loop at the display's pace.
bool OnlineGame::RunMatchFrames(uint64_t now) {
  // The cap drops time beyond six frames, about 100 ms at 60 Hz. With 40 ms owed, two frames run
  // and about 6.7 ms carry over to the next pass.
  owedMs_ = std::min(owedMs_ + static_cast<double>(now - lastTicks_), MostOwedMs);
  lastTicks_ = now;
  bool shown = false;
  // The phase is read again on each turn because a tick can end the match with frames still owed.
  while (owedMs_ >= FrameMs && peer_->Match().Phase() == SessionPhase::Running) {
    // Paid off before the tick and whatever it returns, so a tick that runs no frame cannot keep
    // this loop going.
    owedMs_ -= FrameMs;
    if (peer_->Tick(ReadOnePlayerInput(), static_cast<int64_t>(now))) {
      shown = true;
      ++framesRun_;
    }
    ShowMatchTexts();
  }
  if (!shown) Form1->DXDraw1.Flip();
  return true;
}

bool OnlineGame::Pass() {
  const uint64_t now = Platform().TickCount();
  Session& session = peer_->Match();
  if (session.Phase() == SessionPhase::Connecting) {
    peer_->Tick(0, static_cast<int64_t>(now), false);
    // When the tick has just completed the connection, control falls through and play starts in
    // this same pass. A failed connection is wound up by the next pass.
    if (session.Phase() != SessionPhase::Running) return false;  // the menu runs meanwhile
  }
  if (session.Phase() == SessionPhase::Running) {
    if (!playing_) {
      playing_ = true;
      lastTicks_ = now;
      // One frame is owed from the start, so the first one runs at once; setting lastTicks_ keeps
      // the waiting time out of the account.
      owedMs_ = FrameMs;
      std::string error;
      // A script file that cannot be opened is reported, and the match goes on without it.
      if (!options_.RecordPath.empty() &&
          !recorder_.Open(options_.RecordPath, session.Seed(), options_.Host, error))
        ShowPlatformMessage(error);
    }
    return RunMatchFrames(now);
  }
  if (!finished_) Finish(now);
  // After the end the session may still need ticks, which go on with empty input for as long as it
  // lingers.
  if (session.Lingering()) peer_->Tick(0, static_cast<int64_t>(now));
  if (now >= messageUntil_) ClearOverlay();
  return false;
}
