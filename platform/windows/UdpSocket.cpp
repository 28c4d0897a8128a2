// UDP datagrams on Windows (Winsock): one non-blocking socket, IPv6 with
// IPv4 mapped into it where the system has IPv6, else IPv4 alone.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

#include "platform/Datagrams.h"
#include "platform/SocketAddresses.h"

namespace {

using socket_addresses::FromSystem;
using socket_addresses::ToSystem;

// Winsock is started once, for the whole run.
bool StartWinsock() {
  // The static's initializer runs on the first call only, and its result is kept: a failed start
  // stays failed for the whole run.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

std::string SystemError(int code) {
  char text[256] = "";
  // No insert arguments are passed, so placeholders in the system's text must be left alone. For
  // an unknown code the buffer stays empty and the number is shown instead, as in "error 12345".
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

// Owns the socket handle and closes it on destruction. The family must be the one the socket was
// opened with, because ToSystem shapes each destination address by it.
class WinsockUdpSocket : public DatagramSocket {
 public:
  WinsockUdpSocket(SOCKET socket, int family) : socket_(socket), family_(family) {}
  ~WinsockUdpSocket() override { closesocket(socket_); }

  bool Send(const NetAddress& to, std::span<const uint8_t> bytes) override {
    sockaddr_storage address;
    int size = 0;
    if (!ToSystem(to, family_, address, size)) return false;
    // Only a datagram taken whole counts as sent. A full send buffer gives false at once, as the
    // socket does not block, and nothing is retried here.
    return sendto(socket_, reinterpret_cast<const char*>(bytes.data()),
                  static_cast<int>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&address),
                  size) == static_cast<int>(bytes.size());
  }

  std::optional<size_t> Receive(NetAddress& from, std::span<uint8_t> buffer) override {
    for (;;) {
      sockaddr_storage address;
      // Set anew on each pass, because recvfrom overwrites it with the length of the sender's
      // address.
      int size = sizeof address;
      const int got =
          recvfrom(socket_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                   0, reinterpret_cast<sockaddr*>(&address), &size);
      if (got >= 0) {
        from = FromSystem(address);
        return static_cast<size_t>(got);
      }
      const int error = WSAGetLastError();
      // Too long for the buffer: seen as longer, so the reader drops it.
      if (error == WSAEMSGSIZE) {
        from = FromSystem(address);
        // With a 1200-byte buffer this returns 1201. Winsock has filled the buffer and thrown the
        // rest of the datagram away, so the real length is not known.
        return buffer.size() + 1;
      }
      // An earlier send's "port unreachable" comes back as an error: no datagram.
      if (error == WSAECONNRESET) continue;
      // An empty queue ends here as well as a real error; the caller cannot tell them apart. An
      // empty datagram is different: it returns 0 above.
      return std::nullopt;
    }
  }

  void Wait(int milliseconds) override {
    // Returns when a datagram can be read or the time is up. The result is not needed, since a
    // following Receive finds out whether something is there.
    WSAPOLLFD entry{socket_, POLLRDNORM, 0};
    WSAPoll(&entry, 1, milliseconds);
  }

  uint16_t LocalPort() const override {
    sockaddr_storage address;
    int size = sizeof address;
    // Asks the system for the port really bound, which differs from the requested one when that
    // was 0 and the system chose.
    if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return FromSystem(address).Port;
  }

 private:
  SOCKET socket_;
  int family_;
};

// Returns a bound, non-blocking socket that the caller must close, or INVALID_SOCKET with `error`
// set. On success `error` is left untouched.
SOCKET OpenBound(int family, uint16_t port, int& error) {
  const SOCKET s = socket(family, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    error = WSAGetLastError();
    return s;
  }
  u_long nonBlocking = 1;
  // Without this, Receive would hang on an empty queue instead of returning nothing.
  ioctlsocket(s, FIONBIO, &nonBlocking);
  sockaddr_storage address;
  std::memset(&address, 0, sizeof address);
  int size;
  if (family == AF_INET6) {
    DWORD no = 0;
    // Windows limits IPv6 sockets to IPv6 by default. Turning that off lets this one socket carry
    // IPv4 too, and it has to happen before bind.
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&no), sizeof no);
    auto& six = reinterpret_cast<sockaddr_in6&>(address);
    six.sin6_family = AF_INET6;
    six.sin6_port = htons(port);
    six.sin6_addr = in6addr_any;
    size = sizeof six;
  } else {
    auto& four = reinterpret_cast<sockaddr_in&>(address);
    four.sin_family = AF_INET;
    four.sin_port = htons(port);
    four.sin_addr.s_addr = htonl(INADDR_ANY);
    size = sizeof four;
  }
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0) {
    // The code is fetched before closesocket, which may replace the last error with its own.
    error = WSAGetLastError();
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

}  // namespace

std::unique_ptr<DatagramSocket> OpenUdpSocket(uint16_t port, std::string& error) {
  if (!StartWinsock()) {
    error = "cannot start Winsock";
    return nullptr;
  }
  int code = 0;
  SOCKET s = OpenBound(AF_INET6, port, code);
  int family = AF_INET6;
  // IPv4 is tried when IPv6 fails, but not when the port is taken: that is reported, as an IPv4
  // bind might succeed beside the IPv6 socket holding the port. After a second failure `code` is
  // that of the IPv4 attempt.
  if (s == INVALID_SOCKET && code != WSAEADDRINUSE) {
    s = OpenBound(AF_INET, port, code);
    family = AF_INET;
  }
  if (s == INVALID_SOCKET) {
    error = "cannot open UDP port " + std::to_string(port) + ": " + SystemError(code);
    return nullptr;
  }
  return std::make_unique<WinsockUdpSocket>(s, family);
}

bool ResolveAddress(const std::string& host, uint16_t port, NetAddress& address,
                    std::string& error) {
  if (!StartWinsock()) {
    error = "cannot start Winsock";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (result != 0 || !found) {
    // In Winsock getaddrinfo returns the error code itself, so it goes straight to SystemError.
    error = "cannot find " + host + ": " + SystemError(result);
    return false;
  }
  sockaddr_storage first{};
  // Only the first address found is used, and it is copied out before the list is freed.
  std::memcpy(&first, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  address = FromSystem(first);
  // The lookup was given no service name, so the port has to be filled in afterwards.
  address.Port = port;
  return true;
}

std::string AddressText(const NetAddress& address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.Family == 4) {
    inet_ntop(AF_INET, address.Bytes, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.Port);
  }
  inet_ntop(AF_INET6, address.Bytes, text, sizeof text);
  // The brackets keep the port's colon apart from those inside an IPv6 address.
  return "[" + std::string(text) + "]:" + std::to_string(address.Port);
}

// The addresses the machine's own name has (no adapter list needed).
std::vector<std::string> LocalAddressTexts() {
  std::vector<std::string> texts;
  // Each failure in this function gives an empty list, with no error text.
  if (!StartWinsock()) return texts;
  char name[256] = "";
  if (gethostname(name, sizeof name) != 0) return texts;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return texts;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    sockaddr_storage copy{};
    std::memcpy(&copy, entry->ai_addr, entry->ai_addrlen);
    const NetAddress address = FromSystem(copy);
    const bool loopback =
        (address.Family == 4 && address.Bytes[0] == 127) ||
        (address.Family == 6 && address.Bytes[15] == 1 &&
         std::all_of(address.Bytes, address.Bytes + 15, [](uint8_t b) { return b == 0; }));
    // The mask keeps the top two bits of the second byte, so 0x80 to 0xBF match: 0x9A & 0xC0 is
    // 0x80, while 0xC0 stays 0xC0 and does not. Such addresses need an interface number, which the
    // text would lack.
    const bool linkLocal =
        address.Family == 6 && address.Bytes[0] == 0xFE && (address.Bytes[1] & 0xC0) == 0x80;
    if (loopback || linkLocal) continue;
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(address.Family == 4 ? AF_INET : AF_INET6, address.Bytes, text, sizeof text);
    texts.emplace_back(text);
  }
  freeaddrinfo(found);
  return texts;
}
