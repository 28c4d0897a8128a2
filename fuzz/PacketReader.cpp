// Fuzzes the online packet reader, and a host's session fed the datagrams as
// they come (a guest let in first, so inputs, states and sums all reach it):
// any bytes are dropped or read as what they say, never a crash, a stall or
// memory that grows with what a packet claims. A packet read whole writes
// back to the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/OnlineFrame.h"
#include "fuzz/FuzzSupport.h"
#include "net/Packet.h"
#include "net/Session.h"

namespace {

struct FuzzedHost {
  GameRecordMatch game;
  std::unique_ptr<Session> session;
  int64_t now = 0;

  void Restart() {
    SessionOptions options;
    options.Host = true;
    options.Seed = 1;
    session = std::make_unique<Session>(game, options);
    Packet hello;
    hello.Kind = PacketKind::Hello;
    hello.Nonce = 7;
    std::array<uint8_t, MaxPacketBytes> bytes{};
    session->Receive({bytes.data(), EncodePacket(hello, bytes)}, now);
  }
};

void CheckRoundTrip(const uint8_t* data, size_t size) {
  Packet packet;
  if (DecodePacket({data, size}, packet) != DecodeResult::Ok) return;
  std::array<uint8_t, MaxPacketBytes> again{};
  const size_t length = EncodePacket(packet, again);
  if (length != size || std::memcmp(again.data(), data, size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureFuzzForm();
  CheckRoundTrip(data, size);
  static FuzzedHost host;
  if (!host.session || host.session->Phase() == SessionPhase::Ended) host.Restart();
  host.now += 16;
  host.session->Receive({data, size}, host.now);
  host.session->Tick(InputUp, host.now);
  return 0;
}
