// Writes an online match's confirmed inputs as a script for the headless
// runner, which replays the match exactly: the match's seed, then for each
// frame the keys that changed (the left paddle's Q/A, the right's [ and ',
// Space for the pause) and the frames between.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/FrameInput.h"

class MatchRecorder {
 public:
  MatchRecorder() = default;
  ~MatchRecorder();
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;

  // False, with `error`, when the file cannot be written.
  bool Open(const std::string& path, uint64_t seed, bool host, std::string& error);
  // Confirmed frames in order; one reported again (after a repair) is skipped.
  void Frame(int64_t frame, FrameInput input);
  // Writes the frames still counted and a closing dump; closes the file.
  void Close();

 private:
  void Key(int32_t code, bool now, bool before);
  void FlushFrames();

  std::FILE* file_ = nullptr;
  int64_t next_ = 0;
  int64_t pendingFrames_ = 0;
  FrameInput last_;
};
