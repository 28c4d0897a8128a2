// Datagrams between two machines, behind one interface: UDP over IPv4 and
// IPv6 on POSIX systems and on Windows (each in its own file beside the file
// layers); a relay or browser transport can implement the same interface.
// Addresses are opaque values that compare equal for the same host and port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr uint16_t DefaultOnlinePort = 27960;

struct NetAddress {
  uint8_t Family = 0;  // 4 or 6; 0 for none
  uint16_t Port = 0;
  uint8_t Bytes[16] = {};  // an IPv4 address in the first four
  uint32_t Scope = 0;      // IPv6 link-local scope

  bool operator==(const NetAddress&) const = default;
};

class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;
  // False when the system refused (no route, a full buffer): the datagram is lost, as any may be.
  virtual bool Send(const NetAddress& to, std::span<const uint8_t> bytes) = 0;
  // One waiting datagram, without blocking: its length (a longer one than
  // `buffer` is cut and reported longer than the buffer), or nothing.
  virtual std::optional<size_t> Receive(NetAddress& from, std::span<uint8_t> buffer) = 0;
  // Blocks until a datagram waits or `milliseconds` pass.
  virtual void Wait(int milliseconds) = 0;
  virtual uint16_t LocalPort() const = 0;
};

// A UDP socket on `port` (0: any free one) of every local address, IPv6 and
// IPv4 together where the system allows, else IPv4 alone. On failure,
// nothing, and `error` says why.
std::unique_ptr<DatagramSocket> OpenUdpSocket(uint16_t port, std::string& error);
// "HOST", "HOST:PORT", "[V6]:PORT" or a bare IPv6 address; the port defaults to DefaultOnlinePort.
bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port,
                      std::string& error);
// Looks the host's name up (or reads a numeric address).
bool ResolveAddress(const std::string& host, uint16_t port, NetAddress& address,
                    std::string& error);
std::string AddressText(const NetAddress& address);
// This machine's addresses a friend could reach it on (not loopback), as text.
std::vector<std::string> LocalAddressTexts();
