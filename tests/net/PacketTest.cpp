// The packet format: every kind reads back as written; damaged, cut, grown
// and foreign packets are told apart and never read as something else.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "net/Packet.h"

namespace {

// Turns packets into bytes and back, and checks both the fields that return and the reason given
// when bytes are refused. Encoded yields exactly the bytes that would be sent, and FullInputs
// supplies a packet filled to its input limit, which most tests then cut, flip or patch at fixed
// offsets. Those patches rely on the byte layout: version at byte 2, kind at byte 3 and a CRC in
// the last four bytes.
std::vector<uint8_t> Encoded(const Packet& packet) {
  std::array<uint8_t, MaxPacketBytes> buffer{};
  return {buffer.begin(), buffer.begin() + EncodePacket(packet, buffer)};
}

Packet FullInputs() {
  Packet p;
  p.Kind = PacketKind::Inputs;
  p.Frame = 123456;
  p.AckedInputs = 123000;
  // Negative, to show that the sign survives the trip.
  p.Advantage = -3;
  p.SendTime = 65535;
  p.EchoTime = 17;
  p.EchoDelay = 9;
  p.Flags = FlagLeaving | FlagWantsState;
  p.HealedFrame = 99;
  p.FirstInputFrame = 123450;
  p.InputCount = MaxPacketInputs;
  // Repeats 0 to 7, so a shifted or missing input changes what is read at a given index.
  for (int i = 0; i < MaxPacketInputs; ++i) p.Inputs[i] = static_cast<uint8_t>(i % 8);
  p.ChecksumCount = 2;
  p.Checksums[0] = {123448, 0x0123456789ABCDEFull};
  p.Checksums[1] = {123444, 0xFEDCBA9876543210ull};
  return p;
}

TEST(PacketTest, EveryKindReadsBackAsWritten) {
  const Packet inputs = FullInputs();
  Packet read;
  ASSERT_EQ(DecodePacket(Encoded(inputs), read), DecodeResult::Ok);
  EXPECT_EQ(read.Frame, inputs.Frame);
  EXPECT_EQ(read.AckedInputs, inputs.AckedInputs);
  EXPECT_EQ(read.Advantage, -3);
  EXPECT_EQ(read.SendTime, 65535);
  EXPECT_EQ(read.Flags, inputs.Flags);
  EXPECT_EQ(read.HealedFrame, 99u);
  EXPECT_EQ(read.InputCount, MaxPacketInputs);
  // 63 % 8 = 7.
  EXPECT_EQ(read.Inputs[63], 7);
  EXPECT_EQ(read.Checksums[1].Sum, 0xFEDCBA9876543210ull);

  Packet welcome;
  welcome.Kind = PacketKind::Welcome;
  welcome.Nonce = 42;
  // All 64 bits are set, so a field cut to fewer bits would not compare equal.
  welcome.Seed = 0xFFFFFFFFFFFFFFFFull;
  welcome.InputDelay = 3;
  ASSERT_EQ(DecodePacket(Encoded(welcome), read), DecodeResult::Ok);
  EXPECT_EQ(read.Kind, PacketKind::Welcome);
  EXPECT_EQ(read.Seed, welcome.Seed);
  EXPECT_EQ(read.InputDelay, 3);

  Packet piece;
  piece.Kind = PacketKind::State;
  piece.StateFrame = 500;
  piece.ChunkIndex = 2;
  piece.ChunkCount = 3;
  // The state fills two whole chunks and 10 bytes of a third, so the piece with index 2 is the
  // last and carries just those 10.
  piece.StateSize = 2 * StateChunkBytes + 10;
  piece.ChunkSize = 10;
  piece.Chunk[9] = 0xAB;
  const std::vector<uint8_t> bytes = Encoded(piece);
  EXPECT_LE(Encoded(FullInputs()).size(), MaxPacketBytes);
  ASSERT_EQ(DecodePacket(bytes, read), DecodeResult::Ok);
  EXPECT_EQ(read.ChunkSize, 10);
  EXPECT_EQ(read.Chunk[9], 0xAB);
  // A full chunk makes the largest state piece; only its encoded length is checked here, against
  // the packet limit.
  piece.ChunkSize = StateChunkBytes;
  EXPECT_LE(Encoded(piece).size(), MaxPacketBytes);
}

TEST(PacketTest, EveryCutAndEveryFlippedBitIsDropped) {
  const std::vector<uint8_t> bytes = Encoded(FullInputs());
  Packet read;
  for (size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    // The exact reason is left open, since it depends on how much is left: an empty packet, for
    // one, counts as NotOurs.
    EXPECT_NE(DecodePacket(cut, read), DecodeResult::Ok) << size;
  }
  // Starts after the bytes that identify the protocol and its version, where damage gives a
  // different result. The CRC's own bytes are included, and CRC-32 detects any single flipped bit.
  for (size_t at = 3; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> flipped = bytes;
      flipped[at] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_EQ(DecodePacket(flipped, read), DecodeResult::Malformed) << at << ":" << bit;
    }
  }
  // Even a zero byte at the end must be refused: the length has to match exactly.
  std::vector<uint8_t> grown = bytes;
  grown.push_back(0);
  EXPECT_EQ(DecodePacket(grown, read), DecodeResult::Malformed);
}

// Claims beyond the limits, with a correct CRC: a sender that means harm.
TEST(PacketTest, CountsBeyondTheirLimitsAreRefusedEvenWithAGoodCrc) {
  struct Case {
    const char* What;
    void (*Change)(Packet&);
  };
  const Case cases[] = {
      {"chunk index past the count", [](Packet& p) { p.ChunkIndex = 5; }},
      {"no chunks", [](Packet& p) { p.ChunkCount = 0; }},
      {"too many chunks", [](Packet& p) { p.ChunkCount = MaxStateChunks + 1; }},
      {"state larger than any", [](Packet& p) { p.StateSize = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    Packet piece;
    piece.Kind = PacketKind::State;
    piece.ChunkCount = 3;
    piece.StateSize = 3000;
    piece.ChunkSize = 8;
    c.Change(piece);
    Packet read;
    // The change is made before encoding, so the CRC matches the bad value and cannot be the cause
    // of the refusal.
    EXPECT_EQ(DecodePacket(Encoded(piece), read), DecodeResult::Malformed) << c.What;
  }
  // An input count past the limit: the encoder never writes one, so build it
  // by hand and seal it with a fresh CRC.
  std::vector<uint8_t> bytes = Encoded(FullInputs());
  // The sum is the offset of the input count, 28: a 4-byte header, then the fields from Frame to
  // FirstInputFrame in the order FullInputs sets them. A change to the layout has to be repeated
  // here and below.
  bytes[4 + 4 + 4 + 1 + 2 + 2 + 2 + 1 + 4 + 4] = MaxPacketInputs + 1;
  const uint32_t crc = PacketCrc32({bytes.data(), bytes.size() - 4});
  // The CRC covers everything before it and is stored lowest byte first.
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  Packet read;
  EXPECT_EQ(DecodePacket(bytes, read), DecodeResult::Malformed);
  bytes[4 + 4 + 4 + 1 + 2 + 2 + 2 + 1 + 4 + 4] = MaxPacketInputs;  // the same bytes, sealed right
  const uint32_t good = PacketCrc32({bytes.data(), bytes.size() - 4});
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(good >> (8 * i));
  // The counter-check: with the count back at its limit and the same hand-made seal the packet
  // decodes, so the refusal above was due to the count.
  EXPECT_EQ(DecodePacket(bytes, read), DecodeResult::Ok);
}

TEST(PacketTest, ForeignDatagramsAndOtherVersionsAreToldApart) {
  Packet read;
  EXPECT_EQ(DecodePacket(std::vector<uint8_t>{'G', 'E', 'T', ' ', '/'}, read),
            DecodeResult::NotOurs);
  EXPECT_EQ(DecodePacket(std::vector<uint8_t>{}, read), DecodeResult::NotOurs);
  std::vector<uint8_t> bytes = Encoded(FullInputs());
  // The CRC is not renewed, yet the answer is OtherVersion and not Malformed: the version has to
  // be judged before the CRC.
  bytes[2] = ProtocolVersion + 1;
  EXPECT_EQ(DecodePacket(bytes, read), DecodeResult::OtherVersion);
  // The other side's version is filled in although the packet is refused.
  EXPECT_EQ(read.PeerVersion, ProtocolVersion + 1);
  std::vector<uint8_t> unknownKind = Encoded(FullInputs());
  unknownKind[3] = 77;
  // With the right version, an unknown kind counts as a malformed packet, not as a foreign one.
  EXPECT_EQ(DecodePacket(unknownKind, read), DecodeResult::Malformed);
}

}  // namespace
