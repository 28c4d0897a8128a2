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

  std::span<const unsigned char> Bytes() const { return bytes_; }
  std::span<unsigned char> Bytes() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// The snapshot's size in bytes.
size_t MatchSnapshotSize();
