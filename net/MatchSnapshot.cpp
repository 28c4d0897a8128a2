// Saving, restoring and summing the match state, driven by the field table.
#include "net/MatchSnapshot.h"

#include <cstring>

#include "core/GameState.h"
#include "core/MatchFields.h"

namespace {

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

void HashSparks(Hasher& hash, const unsigned char* bytes) {
  for (int index = 0; index < SparkCount; ++index) {
    SparkRecord spark;
    std::memcpy(&spark, bytes + index * sizeof(SparkRecord), sizeof spark);
    if (spark.Active == 0) continue;
    hash.Word(static_cast<uint64_t>(index) << 32 | static_cast<uint32_t>(spark.Active));
    for (double value : {spark.X, spark.Y, spark.Size, spark.Angle, spark.Alpha, spark.Spin,
                         spark.FadeRate, spark.VX, spark.VY})
      hash.Real(value);
    hash.Word(static_cast<uint64_t>(static_cast<uint32_t>(spark.Kind)) << 32 |
              static_cast<uint32_t>(spark.Variant));
  }
}

}  // namespace

size_t MatchSnapshotSize() {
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
