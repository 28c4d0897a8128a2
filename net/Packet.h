// The online match's packets: self-contained byte strings, so any transport
// (UDP, a relay) can carry them as they are. Every packet starts with the
// magic "TX", the protocol version and its kind; numbers are little-endian.
// Reading one checks every length against fixed limits before anything is
// kept, so a packet can never make the reader keep more than those limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr uint8_t ProtocolVersion = 1;
// Inputs carried in one packet: all the other side has not acknowledged, at most this many.
constexpr int MaxPacketInputs = 64;
constexpr int MaxPacketChecksums = 2;
// A state transfer's pieces: each fits a UDP datagram on any path.
constexpr int StateChunkBytes = 1024;
constexpr int MaxStateChunks = 200;
constexpr size_t MaxPacketBytes = 1100;

enum class PacketKind : uint8_t {
  Hello = 1,    // guest to host: let me in
  Welcome = 2,  // host to guest: the match's seed and input delay
  Inputs = 3,   // both ways, every frame: inputs, acknowledgement, timing, checksums
  State = 4,    // host to guest: a piece of the host's match state (desync repair)
  Refuse = 5,   // the other side will not play: another version, or a match already running
};

enum class RefuseReason : uint8_t { OtherVersion = 1, Busy = 2 };

// Flags of an Inputs packet.
constexpr uint8_t FlagLeaving = 1u << 0;  // the sender has left the match
constexpr uint8_t FlagWantsState =
    1u << 1;  // the sender found a desync and waits for the host's state
constexpr uint8_t FlagMatchOver = 1u << 2;  // the sender saw the match end (confirmed)

struct FrameChecksum {
  uint32_t Frame = 0;
  uint64_t Sum = 0;
};

struct Packet {
  PacketKind Kind = PacketKind::Inputs;
  // Hello, Welcome
  uint64_t Nonce = 0;
  uint64_t Seed = 0;
  uint8_t InputDelay = 0;
  // Inputs
  uint32_t Frame = 0;        // the sender's current frame
  uint32_t AckedInputs = 0;  // how many of the receiver's inputs the sender holds, from frame 0
  int8_t Advantage = 0;      // frames the sender thinks it runs ahead
  uint16_t SendTime = 0;     // the sender's clock, ms
  uint16_t EchoTime = 0;     // the receiver's last SendTime seen ...
  uint16_t EchoDelay = 0;    // ... and how long ago, ms
  uint8_t Flags = 0;
  uint32_t HealedFrame = 0;  // the last repaired state the sender loaded (guest), 0 for none
  uint32_t FirstInputFrame = 0;
  uint8_t InputCount = 0;
  uint8_t Inputs[MaxPacketInputs] = {};
  uint8_t ChecksumCount = 0;
  FrameChecksum Checksums[MaxPacketChecksums];
  // State
  uint32_t StateFrame = 0;
  uint16_t ChunkIndex = 0;
  uint16_t ChunkCount = 0;
  uint32_t StateSize = 0;
  uint16_t ChunkSize = 0;
  uint8_t Chunk[StateChunkBytes] = {};
  // Refuse
  RefuseReason Reason = RefuseReason::Busy;
  uint8_t PeerVersion = 0;  // the version the refusing side speaks
};

enum class DecodeResult { Ok, NotOurs, OtherVersion, Malformed };

// Reads `bytes` into `packet`. NotOurs: no magic (another program's datagram);
// OtherVersion: our magic with another protocol version (packet.PeerVersion
// says which); Malformed: wrong length, a count beyond its limit, a bad kind.
DecodeResult DecodePacket(std::span<const uint8_t> bytes, Packet& packet);
// Writes `packet` into `out` (at least MaxPacketBytes); gives the length.
size_t EncodePacket(const Packet& packet, std::span<uint8_t> out);
// The CRC-32 that ends every packet, over the bytes before it.
uint32_t PacketCrc32(std::span<const uint8_t> bytes);
