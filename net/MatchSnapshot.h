// A saved copy of the match state (every match field of the field table) and
// its checksum. A snapshot's buffer is sized once, when it is made; saving
// and restoring copy into it without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class MatchSnapshot {
 public:
  MatchSnapshot();

  // Game (and the pause and frame clock) into the snapshot, and back.
  void Capture();
  void Restore() const;
  // Over the match fields: plain fields bit for bit, the live sparks field by field.
  uint64_t Checksum() const;

  // The wire form a desync repair sends: plain fields as they are, the spark
  // table as its live sparks with their places. `out` holds at least
  // MaxPackedMatchSize() bytes; gives the length.
  size_t Pack(std::span<uint8_t> out) const;
  // False, leaving the snapshot as it was, for bytes that are not a packed state.
  bool Unpack(std::span<const uint8_t> in);

  std::span<const unsigned char> Bytes() const { return bytes_; }
  std::span<unsigned char> Bytes() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// The snapshot's size in bytes.
size_t MatchSnapshotSize();
size_t MaxPackedMatchSize();
