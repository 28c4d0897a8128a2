// UDP datagrams on POSIX systems: one non-blocking socket, IPv6 with IPv4
// mapped into it where the system has IPv6, else IPv4 alone.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Datagrams.h"
#include "platform/SocketAddresses.h"

namespace {

using socket_addresses::FromSystem;
using socket_addresses::ToSystem;

// Owns the descriptor: the destructor closes it, so nothing else may. The family is the one the
// socket was opened with, since Send must build addresses of that same family.
class PosixUdpSocket : public DatagramSocket {
 public:
  PosixUdpSocket(int fd, int family) : fd_(fd), family_(family) {}
  ~PosixUdpSocket() override { close(fd_); }

  // True only when the whole datagram was handed to the system. An address that cannot be put in
  // the socket's family fails before anything is sent, and a full send buffer gives false instead
  // of waiting, because the socket does not block.
  bool Send(const NetAddress& to, std::span<const uint8_t> bytes) override {
    sockaddr_storage address;
    socklen_t size = 0;
    if (!ToSystem(to, family_, address, size)) return false;
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                  size) == static_cast<ssize_t>(bytes.size());
  }

  // The result may exceed the buffer: a 1500-byte datagram read into 1200 bytes returns 1500 with
  // 1200 stored, so the caller must compare it with the buffer's size before using the bytes. An
  // empty datagram returns 0, which is not the same as nullopt.
  std::optional<size_t> Receive(NetAddress& from, std::span<uint8_t> buffer) override {
    for (;;) {
      sockaddr_storage address;
      socklen_t size = sizeof address;
      // MSG_TRUNC: the datagram's whole length, so a cut one is seen as too long.
      const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&address), &size);
      if (got >= 0) {
        from = FromSystem(address);
        return static_cast<size_t>(got);
      }
      // An earlier send's "port unreachable" comes back as an error: no datagram.
      if (errno == EINTR || errno == ECONNREFUSED) continue;
      // Nothing waiting (EAGAIN) and any other failure look alike to the caller.
      return std::nullopt;
    }
  }

  // The poll result is dropped, so returning promises no datagram: the time may have run out or a
  // signal come in. Receive has to be asked afterwards. A negative time waits without limit.
  void Wait(int milliseconds) override {
    pollfd entry{fd_, POLLIN, 0};
    poll(&entry, 1, milliseconds);
  }

  // Asks the system instead of remembering the requested port, because a socket opened on port 0
  // gets a port of the system's choosing. 0 means it could not be read.
  uint16_t LocalPort() const override {
    sockaddr_storage address;
    socklen_t size = sizeof address;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return FromSystem(address).Port;
  }

 private:
  int fd_;
  int family_;
};

// Returns -1 on failure with errno telling why; OpenUdpSocket relies on that errno.
int OpenBound(int family, uint16_t port) {
  const int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage address;
  std::memset(&address, 0, sizeof address);
  socklen_t size;
  if (family == AF_INET6) {
    // Switched off before bind, so that the one IPv6 socket also takes IPv4 traffic, as mapped
    // addresses.
    const int no = 0;
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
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
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
    // close may change errno, which would hide the reason bind failed.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<DatagramSocket> OpenUdpSocket(uint16_t port, std::string& error) {
  int fd = OpenBound(AF_INET6, port);
  int family = AF_INET6;
  // A port in use is reported as it is, not retried over IPv4. After any other IPv6 failure IPv4
  // is tried, and the error text then gives the errno of that second attempt.
  if (fd < 0 && errno != EADDRINUSE) {
    fd = OpenBound(AF_INET, port);
    family = AF_INET;
  }
  if (fd < 0) {
    error = "cannot open UDP port " + std::to_string(port) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PosixUdpSocket>(fd, family);
}

// Blocks while the name is looked up, and takes the first address found, of either family.
bool ResolveAddress(const std::string& host, uint16_t port, NetAddress& address,
                    std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the list would repeat each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (result != 0 || !found) {
    error = "cannot find " + host + ": " + gai_strerror(result);
    return false;
  }
  sockaddr_storage first{};
  // Copied out before the list that owns it is freed.
  std::memcpy(&first, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  address = FromSystem(first);
  // No service was given to the lookup, so the port has to be filled in here.
  address.Port = port;
  return true;
}

// IPv6 text goes in brackets, since its own colons would run into the one before the port.
std::string AddressText(const NetAddress& address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.Family == 4) {
    inet_ntop(AF_INET, address.Bytes, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.Port);
  }
  inet_ntop(AF_INET6, address.Bytes, text, sizeof text);
  return "[" + std::string(text) + "]:" + std::to_string(address.Port);
}

std::vector<std::string> LocalAddressTexts() {
  std::vector<std::string> texts;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return texts;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may be listed without an address, so the pointer is tested before its family is
    // read.
    if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
      continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    sockaddr_storage copy{};
    // The length follows the family: the list's entry may be smaller than sockaddr_storage, and
    // copying that full size could read past it.
    std::memcpy(&copy, entry->ifa_addr,
                family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    NetAddress address = FromSystem(copy);
    // The mask keeps the top two bits of the second byte, so FE80 to FEBF match: 0xA5 & 0xC0 is
    // 0x80.
    if (address.Family == 6 && address.Bytes[0] == 0xFE && (address.Bytes[1] & 0xC0) == 0x80)
      continue;  // link-local: of no use to a friend elsewhere
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(family, address.Bytes, text, sizeof text);
    texts.emplace_back(text);
  }
  freeifaddrs(list);
  return texts;
}
