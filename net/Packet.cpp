// Writing and reading the packets, field by field, little-endian.
#include "net/Packet.h"

#include <cstring>

namespace {

// Turns a Packet into bytes and back. Each packet is two magic bytes, the version, the kind, a
// body laid out by kind, and a CRC-32 of all that precedes it. EncodePacket appends these through
// Writer; DecodePacket checks magic, version, length and CRC before Reader takes the body apart.
// Nothing in the bytes names a field, so the writing and reading sides must keep the same order
// and widths, and a change to either needs the same change in the other.
constexpr uint8_t Magic0 = 'T';
constexpr uint8_t Magic1 = 'X';

// Appends at at_ without checking for room, so the span handed in must hold the whole packet, CRC
// included.
class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {}
  void U8(uint8_t v) { out_[at_++] = v; }
  void U16(uint16_t v) { Bytes(v, 2); }
  void U32(uint32_t v) { Bytes(v, 4); }
  void U64(uint64_t v) { Bytes(v, 8); }
  void Raw(const uint8_t* data, size_t size) {
    std::memcpy(&out_[at_], data, size);
    at_ += size;
  }
  size_t Size() const { return at_; }

 private:
  void Bytes(uint64_t v, int count) {
    // Shifting makes the order independent of the machine: 0x1234 goes out as 0x34, 0x12.
    for (int i = 0; i < count; ++i) out_[at_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::span<uint8_t> out_;
  size_t at_ = 0;
};

// Every read checks the length first; after a failed read all reads fail.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  bool U8(uint8_t& v) { return Bytes(v, 1); }
  bool U16(uint16_t& v) { return Bytes(v, 2); }
  bool U32(uint32_t& v) { return Bytes(v, 4); }
  bool U64(uint64_t& v) { return Bytes(v, 8); }
  bool Raw(uint8_t* data, size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size might. The
    // assignment both records the failure and returns false.
    if (!ok_ || in_.size() - at_ < size) return ok_ = false;
    std::memcpy(data, &in_[at_], size);
    at_ += size;
    return true;
  }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }
  bool Ok() const { return ok_; }

 private:
  template <typename T>
  bool Bytes(T& v, int count) {
    if (!ok_ || in_.size() - at_ < static_cast<size_t>(count)) return ok_ = false;
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t{in_[at_++]} << (8 * i);
    // Reached only when all bytes were there; a failed read leaves v as it was.
    v = static_cast<T>(value);
    return true;
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Each count precedes its array so the reader knows how much to take. The fixed part is 25 bytes:
// with 8 inputs and 1 checksum the body is 25 + 8 + 1 + 12 = 46 bytes, and the packet 54 with
// header and CRC.
void WriteInputs(Writer& w, const Packet& p) {
  w.U32(p.Frame);
  w.U32(p.AckedInputs);
  w.U8(static_cast<uint8_t>(p.Advantage));
  w.U16(p.SendTime);
  w.U16(p.EchoTime);
  w.U16(p.EchoDelay);
  w.U8(p.Flags);
  w.U32(p.HealedFrame);
  w.U32(p.FirstInputFrame);
  w.U8(p.InputCount);
  w.Raw(p.Inputs, p.InputCount);
  w.U8(p.ChecksumCount);
  for (int i = 0; i < p.ChecksumCount; ++i) {
    w.U32(p.Checksums[i].Frame);
    w.U64(p.Checksums[i].Sum);
  }
}

bool ReadInputs(Reader& r, Packet& p) {
  uint8_t advantage = 0;
  if (!(r.U32(p.Frame) && r.U32(p.AckedInputs) && r.U8(advantage) && r.U16(p.SendTime) &&
        r.U16(p.EchoTime) && r.U16(p.EchoDelay) && r.U8(p.Flags) && r.U32(p.HealedFrame) &&
        r.U32(p.FirstInputFrame) && r.U8(p.InputCount)))
    return false;
  // Undoes the cast made in writing: an advantage of -3 travels as 253 and comes back as -3.
  p.Advantage = static_cast<int8_t>(advantage);
  // The count is a byte from the wire and can say up to 255, so it is held to the limit before
  // anything is copied.
  if (p.InputCount > MaxPacketInputs || !r.Raw(p.Inputs, p.InputCount)) return false;
  if (!r.U8(p.ChecksumCount) || p.ChecksumCount > MaxPacketChecksums) return false;
  for (int i = 0; i < p.ChecksumCount; ++i)
    if (!(r.U32(p.Checksums[i].Frame) && r.U64(p.Checksums[i].Sum))) return false;
  return true;
}

bool ReadState(Reader& r, Packet& p) {
  if (!(r.U32(p.StateFrame) && r.U16(p.ChunkIndex) && r.U16(p.ChunkCount) && r.U32(p.StateSize) &&
        r.U16(p.ChunkSize)))
    return false;
  // Indices run from 0, so 4 chunks allow 0 to 3. ChunkSize must pass before the copy into Chunk
  // below.
  if (p.ChunkCount == 0 || p.ChunkCount > MaxStateChunks || p.ChunkIndex >= p.ChunkCount ||
      p.ChunkSize > StateChunkBytes ||
      p.StateSize > static_cast<uint32_t>(MaxStateChunks) * StateChunkBytes)
    return false;
  return r.Raw(p.Chunk, p.ChunkSize);
}

}  // namespace

// CRC-32 (the IEEE polynomial, bit by bit: packets are short): a packet
// damaged on the way is dropped instead of read as other inputs.
uint32_t PacketCrc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

size_t EncodePacket(const Packet& p, std::span<uint8_t> out) {
  Writer w(out);
  w.U8(Magic0);
  w.U8(Magic1);
  w.U8(ProtocolVersion);
  w.U8(static_cast<uint8_t>(p.Kind));
  switch (p.Kind) {
    case PacketKind::Hello:
      w.U64(p.Nonce);
      break;
    case PacketKind::Welcome:
      w.U64(p.Nonce);
      w.U64(p.Seed);
      w.U8(p.InputDelay);
      break;
    case PacketKind::Inputs:
      WriteInputs(w, p);
      break;
    case PacketKind::State:
      w.U32(p.StateFrame);
      w.U16(p.ChunkIndex);
      w.U16(p.ChunkCount);
      w.U32(p.StateSize);
      w.U16(p.ChunkSize);
      w.Raw(p.Chunk, p.ChunkSize);
      break;
    case PacketKind::Refuse:
      w.U8(static_cast<uint8_t>(p.Reason));
      break;
  }
  // The sum is computed before U32 appends it, so it covers the header and body but not itself.
  w.U32(PacketCrc32(out.first(w.Size())));
  return w.Size();
}

DecodeResult DecodePacket(std::span<const uint8_t> bytes, Packet& p) {
  if (bytes.size() < 4 || bytes[0] != Magic0 || bytes[1] != Magic1) return DecodeResult::NotOurs;
  // Tested ahead of length and CRC, so a packet from another version still reports its number even
  // if the rest is laid out differently.
  if (bytes[2] != ProtocolVersion) {
    p.PeerVersion = bytes[2];
    return DecodeResult::OtherVersion;
  }
  // Eight bytes are the 4-byte header and the 4-byte CRC with an empty body.
  if (bytes.size() > MaxPacketBytes || bytes.size() < 8) return DecodeResult::Malformed;
  const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
  const std::span<const uint8_t> trailer = bytes.last(4);
  // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
  // sign bit.
  const uint32_t sent =
      trailer[0] | trailer[1] << 8 | trailer[2] << 16 | uint32_t{trailer[3]} << 24;
  if (sent != PacketCrc32(body)) return DecodeResult::Malformed;
  Reader r(body.subspan(4));
  p.PeerVersion = ProtocolVersion;
  bool ok = false;
  switch (bytes[3]) {
    case static_cast<uint8_t>(PacketKind::Hello):
      p.Kind = PacketKind::Hello;
      ok = r.U64(p.Nonce);
      break;
    case static_cast<uint8_t>(PacketKind::Welcome):
      p.Kind = PacketKind::Welcome;
      ok = r.U64(p.Nonce) && r.U64(p.Seed) && r.U8(p.InputDelay);
      break;
    case static_cast<uint8_t>(PacketKind::Inputs):
      p.Kind = PacketKind::Inputs;
      ok = ReadInputs(r, p);
      break;
    case static_cast<uint8_t>(PacketKind::State):
      p.Kind = PacketKind::State;
      ok = ReadState(r, p);
      break;
    case static_cast<uint8_t>(PacketKind::Refuse): {
      p.Kind = PacketKind::Refuse;
      uint8_t reason = 0;
      // Only the values 1 and 2 are accepted; any other makes the packet malformed.
      ok = r.U8(reason) && (reason == 1 || reason == 2);
      p.Reason = static_cast<RefuseReason>(reason);
      break;
    }
    default:
      return DecodeResult::Malformed;
  }
  // Leftover bytes are refused too: a Hello is exactly 4 + 8 + 4 = 16 bytes. On Malformed p may
  // already be partly overwritten, so its body counts only with Ok.
  return ok && r.AtEnd() ? DecodeResult::Ok : DecodeResult::Malformed;
}
