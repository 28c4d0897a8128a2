// One side of an online match over a datagram transport: the socket, the
// session and the peer's address. Only the peer's datagrams reach the
// session; a host with no guest yet answers whoever says hello, and once a
// guest is in, every other address is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/MatchSimulation.h"
#include "net/Packet.h"
#include "net/RoomRelay.h"
#include "net/Session.h"
#include "platform/Datagrams.h"

struct OnlinePeerOptions {
  bool Host = false;
  uint16_t Port = DefaultOnlinePort;  // the host's; the guest's own is any free one
  std::string JoinAddress;            // the guest's HOST[:PORT]
  // Through the room server at HOST[:PORT] instead: the host creates a room,
  // the guest joins the room of `Room`.
  std::string Server;
  std::string Room;
  int InputDelay = DefaultInputDelay;
  uint64_t Seed = 0;
  uint64_t Nonce = 0;
};

class OnlinePeer {
 public:
  // Opens the socket (and finds the host's address); nothing, with `error`, when that fails.
  static std::unique_ptr<OnlinePeer> Open(MatchSimulation& game, const OnlinePeerOptions& options,
                                          std::string& error);

  // Takes in every waiting datagram, runs one tick and sends what the session has.
  bool Tick(uint8_t localInput, int64_t nowMs, bool mayAdvance = true);
  // Blocks until a datagram waits or `milliseconds` pass.
  void Wait(int milliseconds) { socket_->Wait(milliseconds); }

  Session& Match() { return session_; }
  const Session& Match() const { return session_; }
  DatagramSocket& Socket() { return *socket_; }
  const std::optional<NetAddress>& Peer() const { return peer_; }
  int64_t IgnoredDatagrams() const { return ignored_; }
  // The room, when the match goes through the room server (else null).
  const RoomRelay* Relay() const { return relay_; }

  // What the player reads when the match has ended (empty while it runs).
  std::string EndMessage() const;

 private:
  OnlinePeer(MatchSimulation& game, const SessionOptions& options,
             std::unique_ptr<DatagramSocket> socket, std::optional<NetAddress> peer);
  static std::unique_ptr<OnlinePeer> OpenThroughRoom(MatchSimulation& game,
                                                     const SessionOptions& session,
                                                     const OnlinePeerOptions& options,
                                                     std::string& error);
  void ReceiveAll(int64_t nowMs);
  void SendOutgoing(const NetAddress& to);

  Session session_;
  std::unique_ptr<DatagramSocket> socket_;
  std::optional<NetAddress> peer_;
  RoomRelay* relay_ = nullptr;  // socket_ itself, through the room server
  int64_t ignored_ = 0;
  std::array<uint8_t, MaxPacketBytes + 1> buffer_{};
};
