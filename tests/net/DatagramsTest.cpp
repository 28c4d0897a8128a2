// The UDP transport on this machine's loopback, IPv4 and IPv6, and the
// HOST[:PORT] text a player types.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "platform/Datagrams.h"

namespace {

// Checks the splitting of typed host text, then sends real datagrams between two sockets of this
// process. The loopback test runs once per address family: it sends one way, answers to the
// reported sender, and uses a reply larger than the buffer to check how truncation is reported.
// The last test holds a port open while asking for it again.
TEST(HostAndPort, ReadsEveryFormAndRefusesTheRest) {
  struct Case {
    const char* Text;
    bool Ok;
    const char* Host;
    uint16_t Port;
  };
  const Case cases[] = {
      {"example.org", true, "example.org", DefaultOnlinePort},
      {"192.168.1.20:4000", true, "192.168.1.20", 4000},
      {"[2001:db8::1]:65535", true, "2001:db8::1", 65535},
      {"[::1]", true, "::1", DefaultOnlinePort},
      {"2001:db8::7", true, "2001:db8::7", DefaultOnlinePort},  // a bare IPv6 address
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12x", false, "", 0},
      {":4000", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]4000", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a result left by the previous one cannot pass for this one's.
    std::string host, error;
    uint16_t port = 0;
    EXPECT_EQ(ParseHostAndPort(c.Text, host, port, error), c.Ok) << c.Text;
    // A refusal is judged by its error text alone; the empty host and port 0 in those rows are not
    // compared.
    if (!c.Ok) {
      EXPECT_FALSE(error.empty()) << c.Text;
      continue;
    }
    EXPECT_EQ(host, c.Host) << c.Text;
    EXPECT_EQ(port, c.Port) << c.Text;
  }
}

// Polls for one datagram for up to a second.
std::optional<size_t> ReceiveSoon(DatagramSocket& socket, NetAddress& from,
                                  std::span<uint8_t> buffer) {
  // Up to 100 waits of 10 ms. Receive is tried first, so a datagram that has already arrived is
  // returned without waiting.
  for (int wait = 0; wait < 100; ++wait) {
    if (std::optional<size_t> size = socket.Receive(from, buffer)) return size;
    socket.Wait(10);
  }
  return std::nullopt;
}

class Loopback : public ::testing::TestWithParam<const char*> {};

TEST_P(Loopback, DatagramsGoBothWaysAndTheSenderIsKnown) {
  std::string error;
  // Port 0 lets the system pick a free port, so the test cannot clash with a port in use;
  // LocalPort then tells which one it was.
  std::unique_ptr<DatagramSocket> a = OpenUdpSocket(0, error);
  std::unique_ptr<DatagramSocket> b = OpenUdpSocket(0, error);
  ASSERT_TRUE(a && b) << error;
  NetAddress toB;
  ASSERT_TRUE(ResolveAddress(GetParam(), b->LocalPort(), toB, error)) << error;
  const std::array<uint8_t, 5> hello = {1, 2, 3, 4, 5};
  ASSERT_TRUE(a->Send(toB, hello));
  std::array<uint8_t, 16> buffer{};
  NetAddress from;
  const std::optional<size_t> size = ReceiveSoon(*b, from, buffer);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, 5u);
  EXPECT_EQ(buffer[4], 5);
  EXPECT_EQ(from.Port, a->LocalPort());
  // The answer goes to the address the datagram came from.
  const std::array<uint8_t, 40> longer{};
  ASSERT_TRUE(b->Send(from, longer));
  NetAddress back;
  const std::optional<size_t> cut = ReceiveSoon(*a, back, buffer);
  ASSERT_TRUE(cut);
  EXPECT_GT(*cut, buffer.size());  // longer than the buffer: seen as too long, not as 16 bytes
  // The reply must come from the very address and port that the first datagram was sent to.
  EXPECT_TRUE(back == toB);
  // The 24 bytes that did not fit are gone, not delivered as a second datagram.
  EXPECT_FALSE(a->Receive(back, buffer));  // nothing more waits
}

INSTANTIATE_TEST_SUITE_P(Addresses, Loopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) {
                           // GoogleTest names may hold only letters, digits and underscores, so
                           // the address text itself cannot serve as the name.
                           return std::string(info.param[0] == ':' ? "IPv6" : "IPv4");
                         });

TEST(UdpPort, APortInUseIsRefusedWithAReason) {
  std::string error;
  std::unique_ptr<DatagramSocket> first = OpenUdpSocket(0, error);
  ASSERT_TRUE(first) << error;
  // The first socket is still open here, which is what keeps the port taken.
  EXPECT_FALSE(OpenUdpSocket(first->LocalPort(), error));
  EXPECT_NE(error.find(std::to_string(first->LocalPort())), std::string::npos);
}

}  // namespace
