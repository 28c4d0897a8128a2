// Conversion between NetAddress and the socket API's address records, shared
// by the POSIX and the Winsock transport. Include it after the system's socket
// headers (<netinet/in.h> and <arpa/inet.h>, or <ws2tcpip.h>), which declare
// the records and the byte-order functions.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Datagrams.h"

namespace socket_addresses {

inline constexpr uint8_t MappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

inline NetAddress FromSystem(const sockaddr_storage& from) {
  NetAddress address;
  if (from.ss_family == AF_INET6) {
    const auto& six = reinterpret_cast<const sockaddr_in6&>(from);
    address.Port = ntohs(six.sin6_port);
    if (std::memcmp(six.sin6_addr.s6_addr, MappedPrefix, 12) == 0) {
      address.Family = 4;
      std::memcpy(address.Bytes, six.sin6_addr.s6_addr + 12, 4);
    } else {
      address.Family = 6;
      std::memcpy(address.Bytes, six.sin6_addr.s6_addr, 16);
      address.Scope = six.sin6_scope_id;
    }
  } else if (from.ss_family == AF_INET) {
    const auto& four = reinterpret_cast<const sockaddr_in&>(from);
    address.Family = 4;
    address.Port = ntohs(four.sin_port);
    std::memcpy(address.Bytes, &four.sin_addr, 4);
  }
  return address;
}

// The system's form for a socket of `family`; false when it cannot reach that address.
template <typename Size>
bool ToSystem(const NetAddress& address, int family, sockaddr_storage& to, Size& size) {
  std::memset(&to, 0, sizeof to);
  if (family == AF_INET6) {
    auto& six = reinterpret_cast<sockaddr_in6&>(to);
    six.sin6_family = AF_INET6;
    six.sin6_port = htons(address.Port);
    if (address.Family == 4) {
      std::memcpy(six.sin6_addr.s6_addr, MappedPrefix, 12);
      std::memcpy(six.sin6_addr.s6_addr + 12, address.Bytes, 4);
    } else {
      std::memcpy(six.sin6_addr.s6_addr, address.Bytes, 16);
      six.sin6_scope_id = address.Scope;
    }
    size = sizeof six;
    return true;
  }
  if (address.Family != 4) return false;
  auto& four = reinterpret_cast<sockaddr_in&>(to);
  four.sin_family = AF_INET;
  four.sin_port = htons(address.Port);
  std::memcpy(&four.sin_addr, address.Bytes, 4);
  size = sizeof four;
  return true;
}

}  // namespace socket_addresses
