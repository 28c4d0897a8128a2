// A datagram socket through the room server: the desktop game's side of a
// room (server/PROTOCOL.md). Entering creates a room (and learns its code)
// or joins one by its code, answering the server's address check and
// following a redirect to another instance. Afterwards Send wraps each packet
// for the relay and Receive hands back the other player's packets, as if they
// came from PeerAddress(); the room's own messages are taken in on the way,
// and pings go out while it is open.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/Datagrams.h"

constexpr uint16_t DefaultRoomServerPort = 8080;

enum class RoomPeer { Waiting, Present, Gone };

class RoomRelay : public DatagramSocket {
 public:
  static constexpr size_t TokenBytes = 8;
  static constexpr size_t CodeLength = 8;
  static constexpr size_t MaxPayload = 1024;

  // Opens a socket and enters a room on `server` ("HOST" or "HOST:PORT"):
  // a new one when `code` is empty, else the room of that code (typed as a
  // person would: any case, a dash allowed). Blocks for at most about five
  // seconds; on failure, nothing, and `error` says why.
  static std::unique_ptr<RoomRelay> Enter(const std::string& server, const std::string& code,
                                          std::string& error);
  // The same over a socket given (tests, other transports).
  static std::unique_ptr<RoomRelay> Enter(std::unique_ptr<DatagramSocket> socket,
                                          const NetAddress& server, const std::string& code,
                                          std::string& error);

  bool Send(const NetAddress& to, std::span<const uint8_t> bytes) override;
  std::optional<size_t> Receive(NetAddress& from, std::span<uint8_t> buffer) override;
  void Wait(int milliseconds) override { socket_->Wait(milliseconds); }
  uint16_t LocalPort() const override { return socket_->LocalPort(); }

  // Leaves the room (the other player is told at once).
  void Leave();

  const std::string& Code() const { return code_; }
  bool Created() const { return created_; }
  // Where the other player's packets seem to come from: the server.
  const NetAddress& PeerAddress() const { return server_; }
  RoomPeer Peer() const { return peer_; }
  // Why the room ended, for the player (empty while it is open).
  const std::string& EndText() const { return endText_; }

  ~RoomRelay() override;

 private:
  RoomRelay(std::unique_ptr<DatagramSocket> socket, const NetAddress& server);
  bool Request(const std::string& code, std::string& error);
  void TakeServerMessage(std::span<const uint8_t> message);
  void PingWhenDue();

  std::unique_ptr<DatagramSocket> socket_;
  NetAddress server_;
  std::array<uint8_t, TokenBytes> token_{};
  std::string code_;
  bool created_ = false;
  bool left_ = false;
  RoomPeer peer_ = RoomPeer::Waiting;
  std::string endText_;
  int64_t lastPingMs_ = 0;
  int64_t lastHeardMs_ = 0;
  uint32_t nonce_ = 0;
  std::array<uint8_t, 1 + TokenBytes + MaxPayload> frame_{};
  std::array<uint8_t, 2 + MaxPayload> incoming_{};
};

// The canonical form of a typed room code, or empty when it cannot be one.
std::string CanonicalRoomCode(const std::string& typed);
