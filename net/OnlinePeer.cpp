// A session over a datagram socket, with the peer's address kept.
#include "net/OnlinePeer.h"

// Runs one session over one datagram socket and decides whose datagrams reach it. Open either
// resolves the host's address and opens a UDP socket, or enters a room, where the relay itself
// serves as the socket. Tick then drains the socket into the session, advances it and sends what
// it has queued. A host starts with no peer address and takes the sender's once the session leaves
// its Connecting phase.
OnlinePeer::OnlinePeer(MatchSimulation& game, const SessionOptions& options,
                       std::unique_ptr<DatagramSocket> socket, std::optional<NetAddress> peer)
    : session_(game, options), socket_(std::move(socket)), peer_(peer) {}

std::unique_ptr<OnlinePeer> OnlinePeer::Open(MatchSimulation& game,
                                             const OnlinePeerOptions& options, std::string& error) {
  SessionOptions session;
  session.Host = options.Host;
  session.InputDelay = options.InputDelay;
  session.Seed = options.Seed;
  session.Nonce = options.Nonce;
  // A server name takes precedence: Port and JoinAddress are then not used.
  if (!options.Server.empty()) return OpenThroughRoom(game, session, options, error);
  std::optional<NetAddress> peer;
  if (!options.Host) {
    std::string host;
    uint16_t port = 0;
    NetAddress address;
    if (!ParseHostAndPort(options.JoinAddress, host, port, error) ||
        !ResolveAddress(host, port, address, error))
      return nullptr;
    peer = address;
  }
  // Port 0 lets the system pick a free port for the guest.
  std::unique_ptr<DatagramSocket> socket = OpenUdpSocket(options.Host ? options.Port : 0, error);
  if (!socket) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<OnlinePeer>(new OnlinePeer(game, session, std::move(socket), peer));
}

// The host creates the room, the guest joins it; either one's peer is the
// server, which relays.
std::unique_ptr<OnlinePeer> OnlinePeer::OpenThroughRoom(MatchSimulation& game,
                                                        const SessionOptions& session,
                                                        const OnlinePeerOptions& options,
                                                        std::string& error) {
  // True for the two wrong pairings: a host that names a room (true == true) and a guest that
  // names none (false == false).
  if (options.Host == !options.Room.empty()) {
    error = options.Host ? "a host creates its room and joins none" : "which room? (a code)";
    return nullptr;
  }
  std::unique_ptr<RoomRelay> relay = RoomRelay::Enter(options.Server, options.Room, error);
  if (!relay) return nullptr;
  // Taken before the move below empties relay; it stays valid because socket_ owns the relay as
  // long as the peer lives.
  RoomRelay* room = relay.get();
  std::optional<NetAddress> peer;
  if (!options.Host) peer = room->PeerAddress();
  std::unique_ptr<OnlinePeer> online(new OnlinePeer(game, session, std::move(relay), peer));
  online->relay_ = room;
  return online;
}

void OnlinePeer::ReceiveAll(int64_t nowMs) {
  NetAddress from;
  // Bounded: a flood cannot hold the frame; what is left waits for the next tick.
  for (int count = 0; count < 256; ++count) {
    const std::optional<size_t> size = socket_->Receive(from, buffer_);
    if (!size) return;
    // Ignored datagrams still use up the 256 turns of this loop.
    if (peer_ && !(from == *peer_)) {
      ++ignored_;
      continue;
    }
    // Longer than any packet: cut by the buffer, and dropped by the reader as too long.
    session_.Receive({buffer_.data(), std::min(*size, buffer_.size())}, nowMs);
    if (!peer_ && session_.Phase() != SessionPhase::Connecting) peer_ = from;  // the guest is in
    // Answers go straight back to the sender, the only address a host has before its guest is in.
    SendOutgoing(from);
  }
}

void OnlinePeer::SendOutgoing(const NetAddress& to) {
  for (size_t i = 0; i < session_.OutgoingCount(); ++i) socket_->Send(to, session_.Outgoing(i));
  session_.ClearOutgoing();
}

bool OnlinePeer::Tick(uint8_t localInput, int64_t nowMs, bool mayAdvance) {
  // Received first, so the session's tick already sees the input that has arrived.
  ReceiveAll(nowMs);
  const bool ran = session_.Tick(localInput, nowMs, mayAdvance);
  // Without a peer the queue is emptied, or its packets would go to whoever writes next.
  if (peer_)
    SendOutgoing(*peer_);
  else
    session_.ClearOutgoing();
  return ran;
}

std::string OnlinePeer::EndMessage() const {
  switch (session_.EndReason()) {
    case SessionEnd::None:
      return "";
    case SessionEnd::MatchOver:
      return "The online match is over.";
    case SessionEnd::LocalLeft:
      return "You left the online match.";
    case SessionEnd::PeerLeft:
      return "The other player left the match.";
    case SessionEnd::PeerSilent:
      // Through a room the server says what became of the other player.
      if (relay_ && !relay_->EndText().empty()) return relay_->EndText();
      // The first text needs all three conditions; a single received packet is enough to switch to
      // the second.
      return session_.Frame() == 0 && session_.Phase() == SessionPhase::Ended &&
                     session_.Stats().PacketsReceived == 0
                 ? "No answer from the host."
                 : "The other player has not been heard from for 5 seconds.";
    case SessionEnd::OtherVersion:
      return "The other side plays another version of Tivolux (online protocol " +
             std::to_string(session_.Stats().PeerVersion) + ", this one speaks " +
             std::to_string(ProtocolVersion) + ").";
    case SessionEnd::Refused:
      return "The host is already playing a match.";
  }
  return "";
}
