// Saving, restoring and summing the match state, driven by the field table.
#include "net/MatchSnapshot.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "core/GameState.h"
#include "core/MatchFields.h"

namespace {

// Copies the fields marked Match between the live game state and one flat buffer, and sums or
// packs that buffer. Capture, Restore, Checksum, Pack and Unpack walk StateFields() in the same
// order and step by each field's size, so a field's offset is never stored but follows from the
// table. The packed form differs from the buffer: plain fields come first and the live sparks
// last, wherever the spark table stands among the fields.
size_t ComputeSnapshotSize() {
  size_t size = 0;
  for (const StateField& field : StateFields())
    if (field.Role == FieldRole::Match) size += field.Size;
  return size;
}

// 64-bit words mixed in one at a time (the splitmix64 finaliser over a running sum).
struct Hasher {
  uint64_t Value = 0x9E3779B97F4A7C15ull;

  void Word(uint64_t word) {
    // The running value enters each step, so the order of the words counts as well as their
    // content.
    uint64_t z = Value ^ (word + 0x9E3779B97F4A7C15ull + (Value << 6) + (Value >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    Value = z ^ (z >> 31);
  }
  void Bytes(const unsigned char* data, size_t size) {
    while (size >= 8) {
      uint64_t word;
      std::memcpy(&word, data, 8);
      Word(word);
      data += 8;
      size -= 8;
    }
    // Runs even when nothing is left over. The tail is at most 7 bytes, which leaves the top byte
    // free for its length on a little-endian machine: a 12-byte field gives one full word, then 4
    // bytes marked with a 4.
    uint64_t rest = 0;
    std::memcpy(&rest, data, size);
    Word(rest ^ (uint64_t{size} << 56));
  }
  void Real(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Word(bits);
  }
};

// One multiply a word, the finaliser once a spark: a full table of live
// sparks is summed in a few microseconds.
uint64_t SparkWords(const unsigned char* spark) {
  // Copied out because the byte buffer promises no alignment for a record inside it.
  uint64_t words[sizeof(SparkRecord) / 8];
  std::memcpy(words, spark, sizeof words);
  // Active is followed by four bytes of padding, which nothing writes.
  static_assert(offsetof(SparkRecord, Active) == 64 && offsetof(SparkRecord, VX) == 72);
  // Offset 64 is word 8. On a little-endian machine the mask keeps Active and clears the padding,
  // whose leftover bytes could make equal states sum differently.
  words[8] &= 0xFFFFFFFFull;
  uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
  // Even words go to a and odd ones to b; with an odd count the loop stops one short and the last
  // word goes to a.
  for (size_t i = 0; i + 1 < std::size(words); i += 2) {
    a = std::rotl(a ^ words[i], 29) * 0x9E3779B97F4A7C15ull;
    b = std::rotl(b ^ words[i + 1], 31) * 0xC2B2AE3D27D4EB4Full;
  }
  if (std::size(words) % 2)
    a = std::rotl(a ^ words[std::size(words) - 1], 29) * 0x9E3779B97F4A7C15ull;
  return a ^ std::rotl(b, 17);
}

void HashSparks(Hasher& hash, const unsigned char* bytes) {
  for (int index = 0; index < SparkCount; ++index) {
    const unsigned char* spark = bytes + index * sizeof(SparkRecord);
    int32_t active;
    std::memcpy(&active, spark + offsetof(SparkRecord, Active), sizeof active);
    // Dead slots stay out of the sum, so a state rebuilt by Unpack, which zeroes them, still
    // matches the one that was packed.
    if (active == 0) continue;
    // The index is mixed in so that the same spark in another slot changes the sum.
    hash.Word(SparkWords(spark) ^ static_cast<uint64_t>(index));
  }
}

}  // namespace

size_t MatchSnapshotSize() {
  // Worked out on the first call and kept, so the sizes in the field table must not change
  // afterwards.
  static const size_t size = ComputeSnapshotSize();
  return size;
}

MatchSnapshot::MatchSnapshot() : bytes_(MatchSnapshotSize()) {}

void MatchSnapshot::Capture() {
  unsigned char* to = bytes_.data();
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    std::memcpy(to, field.Address, field.Size);
    to += field.Size;
  }
}

void MatchSnapshot::Restore() const {
  const unsigned char* from = bytes_.data();
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    std::memcpy(field.Address, from, field.Size);
    from += field.Size;
  }
}

uint64_t MatchSnapshot::Checksum() const {
  Hasher hash;
  const unsigned char* at = bytes_.data();
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    if (field.Layout == FieldLayout::SparkTable)
      HashSparks(hash, at);
    else
      hash.Bytes(at, field.Size);
    at += field.Size;
  }
  return hash.Value;
}

namespace {

constexpr size_t PackedSparkBytes = 2 + sizeof(SparkRecord);

size_t PlainBytes() {
  size_t size = 0;
  for (const StateField& field : StateFields())
    if (field.Role == FieldRole::Match && field.Layout == FieldLayout::Plain) size += field.Size;
  return size;
}

}  // namespace

size_t MaxPackedMatchSize() {
  // The worst case: the plain fields, the two-byte count and a full table of live sparks.
  return PlainBytes() + 2 + SparkCount * PackedSparkBytes;
}

size_t MatchSnapshot::Pack(std::span<uint8_t> out) const {
  size_t at = 0;
  const unsigned char* from = bytes_.data();
  const unsigned char* sparks = nullptr;
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    if (field.Layout == FieldLayout::SparkTable) {
      // Only remembered here and written after the plain fields; from still steps over the whole
      // table below.
      sparks = from;
    } else {
      std::memcpy(&out[at], from, field.Size);
      at += field.Size;
    }
    from += field.Size;
  }
  // The count's place is held open, since the number of live sparks is known only after the loop.
  const size_t countAt = at;
  at += 2;
  uint16_t live = 0;
  for (int index = 0; sparks && index < SparkCount; ++index) {
    const unsigned char* spark = sparks + index * sizeof(SparkRecord);
    int32_t active;
    std::memcpy(&active, spark + offsetof(SparkRecord, Active), sizeof active);
    if (active == 0) continue;
    // Low byte first: an index of 300 would go out as 44, 1.
    out[at] = static_cast<uint8_t>(index);
    out[at + 1] = static_cast<uint8_t>(index >> 8);
    std::memcpy(&out[at + 2], spark, sizeof(SparkRecord));
    at += PackedSparkBytes;
    ++live;
  }
  out[countAt] = static_cast<uint8_t>(live);
  out[countAt + 1] = static_cast<uint8_t>(live >> 8);
  return at;
}

bool MatchSnapshot::Unpack(std::span<const uint8_t> in) {
  const size_t plain = PlainBytes();
  // The count can be read only once the plain fields and its two bytes are known to be there.
  if (in.size() < plain + 2) return false;
  const size_t live = in[plain] | size_t{in[plain + 1]} << 8;
  if (live > SparkCount || in.size() != plain + 2 + live * PackedSparkBytes) return false;
  // Every index is checked before the first write, which is what leaves the snapshot untouched on
  // failure.
  for (size_t i = 0; i < live; ++i) {
    const size_t index =
        in[plain + 2 + i * PackedSparkBytes] | size_t{in[plain + 3 + i * PackedSparkBytes]} << 8;
    if (index >= SparkCount) return false;
  }
  size_t at = 0;
  unsigned char* to = bytes_.data();
  for (const StateField& field : StateFields()) {
    if (field.Role != FieldRole::Match) continue;
    if (field.Layout == FieldLayout::SparkTable) {
      // The packed form carries live sparks only, so the other slots must be cleared of what the
      // snapshot held before.
      std::memset(to, 0, field.Size);
      for (size_t i = 0; i < live; ++i) {
        const uint8_t* packed = &in[plain + 2 + i * PackedSparkBytes];
        const size_t index = packed[0] | size_t{packed[1]} << 8;
        std::memcpy(to + index * sizeof(SparkRecord), packed + 2, sizeof(SparkRecord));
      }
    } else {
      // at counts through the packed bytes and to through the snapshot; they part once the spark
      // table has been passed.
      std::memcpy(to, &in[at], field.Size);
      at += field.Size;
    }
    to += field.Size;
  }
  return true;
}
