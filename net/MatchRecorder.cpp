// The recorded match as a runner script.
#include "net/MatchRecorder.h"

#include <cerrno>
#include <cstring>

namespace {

// Turns confirmed per-frame inputs into a text script that names a key only when it changes and
// counts the frames between. Open writes the header and resets the counters, Frame compares each
// input with the one before, and Close writes the last count. Frame and Close do nothing while no
// file is open.
constexpr int32_t KeyLeftUp = 81;
constexpr int32_t KeyLeftDown = 65;
constexpr int32_t KeyRightUp = 91;
constexpr int32_t KeyRightDown = 39;
constexpr int32_t KeySpace = 32;

}  // namespace

MatchRecorder::~MatchRecorder() {
  Close();
}

bool MatchRecorder::Open(const std::string& path, uint64_t seed, bool host, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(file_,
               "# A Tivolux online match, recorded by the %s: both sides' confirmed inputs.\n"
               "# Replay: tivolux-headless THIS-FILE\n"
               "start 0\nmatch %llu\n",
               host ? "host" : "guest", static_cast<unsigned long long>(seed));
  next_ = 0;
  pendingFrames_ = 0;
  last_ = FrameInput{};
  return true;
}

void MatchRecorder::FlushFrames() {
  if (pendingFrames_ == 1) std::fputs("frame\n", file_);
  if (pendingFrames_ > 1)
    std::fprintf(file_, "frame %lld\n", static_cast<long long>(pendingFrames_));
  pendingFrames_ = 0;
}

// The counted frames go out first, so the change lands after them: three idle frames, then the
// left side's up, give "frame 3" and "key 81 down".
void MatchRecorder::Key(int32_t code, bool now, bool before) {
  if (now == before) return;
  FlushFrames();
  std::fprintf(file_, "key %d %s\n", code, now ? "down" : "up");
}

void MatchRecorder::Frame(int64_t frame, FrameInput input) {
  // With next_ at 5, frames 4 and 6 are both dropped and next_ stays 5.
  if (!file_ || frame != next_) return;
  ++next_;
  const bool pause = input.EitherHeld(InputPause), pausedBefore = last_.EitherHeld(InputPause);
  Key(KeyLeftUp, input.LeftHeld(InputUp), last_.LeftHeld(InputUp));
  Key(KeyLeftDown, input.LeftHeld(InputDown), last_.LeftHeld(InputDown));
  Key(KeyRightUp, input.RightHeld(InputUp), last_.RightHeld(InputUp));
  Key(KeyRightDown, input.RightHeld(InputDown), last_.RightHeld(InputDown));
  Key(KeySpace, pause, pausedBefore);
  last_ = input;
  // Counted after its keys, so the replayed frame runs with them already changed.
  ++pendingFrames_;
}

void MatchRecorder::Close() {
  if (!file_) return;
  FlushFrames();
  std::fputs("dump\n", file_);
  std::fclose(file_);
  file_ = nullptr;
}
