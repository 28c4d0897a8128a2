// The room server's client over UDP: entering a room, then packets wrapped
// for the relay and unwrapped from it.
#include "net/RoomRelay.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Request repeats one message until the server answers, and so gets the token that goes in front
// of each later payload, ping and leave message. From then on the caller drives everything: no
// thread or timer runs here, so pings, the server's notices and the loss timeout move on only
// inside Receive. Receive hands payloads to the caller and gives the rest to TakeServerMessage,
// which moves peer_ towards Gone and keeps the first reason for the end in endText_. Leave tells
// the server once and shuts off sending and pings; the destructor calls it too.
constexpr uint8_t ProtocolVersion = 1;
constexpr size_t CookieBytes = 16;
// Without 0, 1, I, L and O; a code holding one of them is turned down before any packet goes out.
constexpr char CodeAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

// Message types (the first byte of each message).
constexpr uint8_t CreateType = 0x01;
constexpr uint8_t JoinType = 0x02;
constexpr uint8_t LeaveType = 0x03;
constexpr uint8_t PingType = 0x04;
constexpr uint8_t GameType = 0x10;
constexpr uint8_t CreatedType = 0x81;
constexpr uint8_t JoinedType = 0x82;
constexpr uint8_t PeerJoinedType = 0x83;
constexpr uint8_t PeerLeftType = 0x84;
constexpr uint8_t ErrorType = 0x85;
constexpr uint8_t ChallengeType = 0x86;
constexpr uint8_t RedirectType = 0x87;
constexpr uint8_t PongType = 0x88;

constexpr int RetryMs = 250;
// Every send uses up one attempt, also those after a challenge or redirect, so 20 times 250 ms
// bounds Request even if the server keeps redirecting.
constexpr int Attempts = 20;
constexpr int64_t PingMs = 1000;
// Four pings unanswered: less than the session's five seconds of silence, so
// that a match ending for silence can say it was the server that went.
constexpr int64_t LostMs = 4000;

// From the steady clock, so setting the system time cannot fake a timeout. Only differences
// between two values mean anything.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ErrorText(uint8_t code) {
  switch (code) {
    case 1:
      return "The room is full.";
    case 2:
      return "No room has that code.";
    case 3:
      return "The room server did not understand this game.";
    case 4:
      return "Too many requests to the room server; try again in a minute.";
    case 5:
      return "The room server is full; try again later.";
    case 6:
      return "The room server speaks another version.";
    case 7:
      return "That room's match has ended.";
    case 8:
      return "Too many wrong codes; try again in a minute.";
    case 9:
      return "The room timed out.";
  }
  return "The room server refused (" + std::to_string(code) + ").";
}

// Any reason besides 1 and 3 reads as a lost connection; TakeServerMessage passes 2 to get that
// text.
std::string LeftText(uint8_t reason) {
  if (reason == 1) return "The other player left the match.";
  if (reason == 3) return "The other player was dropped by the room server.";
  return "The other player's connection was lost.";
}

bool IsCodeSymbol(char symbol) {
  // strchr also finds the terminating zero, so '\0' has to be ruled out first.
  return symbol != '\0' && std::strchr(CodeAlphabet, symbol) != nullptr;
}

// Whether "HOST:PORT" or "[V6]:PORT" names a port (a bare IPv6 address does not).
bool NamesPort(const std::string& text) {
  // "host:80" has a single colon, so it names a port; "::1" has two and does not. In "[::1]:80"
  // the last colon follows the bracket, in "[::1]" it does not.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  if (text.front() == '[') return colon > 0 && text[colon - 1] == ']';
  return text.find(':') == colon;
}

}  // namespace

// "abcd-2345" becomes "ABCD2345". A foreign symbol, a ninth symbol or too few of them give an
// empty string.
std::string CanonicalRoomCode(const std::string& typed) {
  std::string code;
  for (const char c : typed) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!IsCodeSymbol(upper) || code.size() == RoomRelay::CodeLength) return "";
    code += upper;
  }
  return code.size() == RoomRelay::CodeLength ? code : "";
}

RoomRelay::RoomRelay(std::unique_ptr<DatagramSocket> socket, const NetAddress& server)
    : socket_(std::move(socket)), server_(server) {}

RoomRelay::~RoomRelay() {
  Leave();
}

std::unique_ptr<RoomRelay> RoomRelay::Enter(const std::string& server, const std::string& code,
                                            std::string& error) {
  std::string host;
  uint16_t port = 0;
  NetAddress address;
  if (!ParseHostAndPort(server, host, port, error)) return nullptr;
  // Whatever port the parser gave counts only if the text really names one.
  if (!NamesPort(server)) port = DefaultRoomServerPort;
  if (!ResolveAddress(host, port, address, error)) return nullptr;
  std::unique_ptr<DatagramSocket> socket = OpenUdpSocket(0, error);
  if (!socket) return nullptr;
  return Enter(std::move(socket), address, code, error);
}

std::unique_ptr<RoomRelay> RoomRelay::Enter(std::unique_ptr<DatagramSocket> socket,
                                            const NetAddress& server, const std::string& code,
                                            std::string& error) {
  const std::string canonical = CanonicalRoomCode(code);
  // An empty code asks for a new room, so a mistyped one must stop here; passed on in its empty
  // canonical form it would create a room instead of joining.
  if (!code.empty() && canonical.empty()) {
    error = "\"" + code + "\" is not a room code (eight letters and digits).";
    return nullptr;
  }
  std::unique_ptr<RoomRelay> relay(new RoomRelay(std::move(socket), server));
  if (!relay->Request(canonical, error)) return nullptr;
  return relay;
}

// Sends the request until it is answered: a challenge brings it again with
// the cookie, a redirect again to another port.
bool RoomRelay::Request(const std::string& code, std::string& error) {
  const bool joining = !code.empty();
  // Type, version, 16 cookie bytes (zero until a challenge fills them), then the code. Creating
  // sends the first 18 bytes, joining all 26.
  std::array<uint8_t, 2 + CookieBytes + CodeLength> request{};
  request[0] = joining ? JoinType : CreateType;
  request[1] = ProtocolVersion;
  if (joining) std::memcpy(request.data() + 2 + CookieBytes, code.data(), CodeLength);
  const size_t requestBytes = joining ? request.size() : 2 + CookieBytes;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    socket_->Send(server_, {request.data(), requestBytes});
    const int64_t until = NowMs() + RetryMs;
    bool resend = false;
    while (!resend && NowMs() < until) {
      // The clock may pass the deadline after the loop's check, so the wait is kept at 1 ms or
      // more.
      socket_->Wait(static_cast<int>(std::max<int64_t>(1, until - NowMs())));
      NetAddress from;
      std::optional<size_t> size;
      while (!resend && (size = socket_->Receive(from, incoming_))) {
        if (!(from == server_) || *size > incoming_.size() || *size == 0) continue;
        const uint8_t* bytes = incoming_.data();
        if (bytes[0] == ChallengeType && *size == 1 + CookieBytes) {
          // The cookie goes into its place in the same request, which is sent again at once
          // instead of after the rest of the 250 ms.
          std::memcpy(request.data() + 2, bytes + 1, CookieBytes);
          resend = true;
        } else if (bytes[0] == RedirectType && *size == 3) {
          // High byte first: 0x1F, 0x90 is port 8080. Changing server_ also changes whose answers
          // are accepted from here on.
          server_.Port = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
          std::fill(request.begin() + 2, request.begin() + 2 + CookieBytes, 0);
          resend = true;
        } else if (bytes[0] == ErrorType && *size == 3) {
          error = ErrorText(bytes[1]);
          return false;
        } else if (!joining && bytes[0] == CreatedType && *size == 1 + TokenBytes + CodeLength) {
          std::memcpy(token_.data(), bytes + 1, TokenBytes);
          code_.assign(reinterpret_cast<const char*>(bytes + 1 + TokenBytes), CodeLength);
          created_ = true;
          // Both clocks start now; left at zero, the first Receive could take the server for long
          // silent.
          lastHeardMs_ = lastPingMs_ = NowMs();
          return true;
        } else if (joining && bytes[0] == JoinedType && *size == 1 + TokenBytes) {
          std::memcpy(token_.data(), bytes + 1, TokenBytes);
          code_ = code;
          // A joiner enters a room that already has its other player; a creator stays Waiting
          // until a notice or a pong says otherwise.
          peer_ = RoomPeer::Present;
          lastHeardMs_ = lastPingMs_ = NowMs();
          return true;
        }
      }
    }
  }
  error = "The room server at " + AddressText(server_) + " does not answer.";
  return false;
}

// The address is ignored: everything goes to the server, and the token tells it whose packet this
// is.
bool RoomRelay::Send(const NetAddress&, std::span<const uint8_t> bytes) {
  if (left_ || bytes.empty() || bytes.size() > MaxPayload) return false;
  frame_[0] = GameType;
  std::memcpy(frame_.data() + 1, token_.data(), TokenBytes);
  std::memcpy(frame_.data() + 1 + TokenBytes, bytes.data(), bytes.size());
  return socket_->Send(server_, {frame_.data(), 1 + TokenBytes + bytes.size()});
}

std::optional<size_t> RoomRelay::Receive(NetAddress& from, std::span<uint8_t> buffer) {
  PingWhenDue();
  const int64_t now = NowMs();
  NetAddress sender;
  // Bounded, as the caller's own loop is: a flood cannot hold the frame.
  for (int count = 0; count < 256; ++count) {
    const std::optional<size_t> size = socket_->Receive(sender, incoming_);
    if (!size) break;
    if (!(sender == server_) || *size == 0 || *size > incoming_.size()) continue;
    // Anything from the server proves it alive, the other player's packets included, not just
    // pongs.
    lastHeardMs_ = now;
    if (incoming_[0] == GameType && *size >= 2) {
      const size_t length = *size - 1;
      std::memcpy(buffer.data(), incoming_.data() + 1, std::min(length, buffer.size()));
      from = server_;
      // The full payload length, even if the buffer took less, so the caller can tell that a
      // packet was cut.
      return length;
    }
    TakeServerMessage({incoming_.data(), *size});
  }
  // Reached only when no payload was returned, after the waiting datagrams were read, so a caller
  // that paused does not report a loss while an answer lies in the socket.
  if (!left_ && endText_.empty() && now - lastHeardMs_ > LostMs) {
    endText_ = "The connection to the room server was lost.";
    peer_ = RoomPeer::Gone;
  }
  return std::nullopt;
}

// The message must not be empty; Receive sees to that. Known types with an unexpected length are
// ignored.
void RoomRelay::TakeServerMessage(std::span<const uint8_t> message) {
  const uint8_t type = message[0];
  if (type == PeerJoinedType && message.size() == 1) {
    // Only Waiting may become Present: a late or repeated notice does not bring back a peer that
    // is Gone.
    if (peer_ == RoomPeer::Waiting) peer_ = RoomPeer::Present;
  } else if (type == PeerLeftType && message.size() == 2) {
    peer_ = RoomPeer::Gone;
    if (endText_.empty()) endText_ = LeftText(message[1]);
  } else if (type == ErrorType && message.size() == 3) {
    peer_ = RoomPeer::Gone;
    if (endText_.empty()) endText_ = ErrorText(message[1]);
  } else if (type == PongType && message.size() == 6) {
    // The pong repeats the peer's state, which makes up for a join or leave notice lost on the
    // way.
    if (message[5] == 1 && peer_ == RoomPeer::Waiting) peer_ = RoomPeer::Present;
    if (message[5] == 2 && peer_ != RoomPeer::Gone) {
      peer_ = RoomPeer::Gone;
      if (endText_.empty()) endText_ = LeftText(2);
    }
  }
}

void RoomRelay::PingWhenDue() {
  const int64_t now = NowMs();
  if (left_ || now - lastPingMs_ < PingMs) return;
  lastPingMs_ = now;
  std::array<uint8_t, 1 + TokenBytes + 4> ping{};
  ping[0] = PingType;
  std::memcpy(ping.data() + 1, token_.data(), TokenBytes);
  ++nonce_;
  // High byte first: 258 goes out as 0, 0, 1, 2.
  for (int i = 0; i < 4; ++i)
    ping[1 + TokenBytes + i] = static_cast<uint8_t>(nonce_ >> (24 - 8 * i));
  socket_->Send(server_, ping);
}

void RoomRelay::Leave() {
  // An empty code_ means Request never succeeded, so there is no token to leave with.
  if (left_ || code_.empty()) return;
  left_ = true;
  std::array<uint8_t, 1 + TokenBytes> leave{};
  leave[0] = LeaveType;
  std::memcpy(leave.data() + 1, token_.data(), TokenBytes);
  // Twice: a lost datagram would leave the other player waiting for silence.
  socket_->Send(server_, leave);
  socket_->Send(server_, leave);
}
