// The automatic present choice's watch on the renderer's first frames: the
// warm-up never counts, and only frames that cost more than half a refresh
// period of CPU time on average send presenting to the software path.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/sdl/PresentChoice.h"

namespace {

constexpr uint64_t kPeriodNs = 16666667;  // 60 Hz
constexpr uint64_t kMs = 1000000;

// Feeds frames costing `warmUpNs` each for the warm-up and `measuredNs` each
// after it; the frame numbers (from 1) at which the watch said "too much".
std::vector<int> Verdicts(uint64_t warmUpNs, uint64_t measuredNs, int frames = 300) {
  PresentCostWatch watch;
  std::vector<int> verdicts;
  uint64_t cpu = 5000 * kMs;  // what start-up used before
  for (int frame = 1; frame <= frames; ++frame) {
    cpu += frame <= PresentCostWatch::WarmUpFrames ? warmUpNs : measuredNs;
    if (watch.CostsTooMuch(cpu, kPeriodNs)) verdicts.push_back(frame);
  }
  EXPECT_TRUE(watch.Finished());
  return verdicts;
}

TEST(PresentCostWatch, LeavesTheRendererOnlyWhenItsMeasuredFramesCostTooMuch) {
  const int decided = PresentCostWatch::WarmUpFrames + PresentCostWatch::MeasuredFrames;
  struct Case {
    uint64_t WarmUpNs, MeasuredNs;
    std::vector<int> Expected;
  };
  const Case cases[] = {
      {1 * kMs, 1 * kMs, {}},          // a GPU: a millisecond a frame
      {200 * kMs, 2 * kMs, {}},        // a slow first appearance only
      {1 * kMs, 8 * kMs, {}},          // just under half a period
      {1 * kMs, 9 * kMs, {decided}},   // just over it
      {1 * kMs, 90 * kMs, {decided}},  // a rasteriser on the CPU: several cores
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.WarmUpNs / kMs << " ms, then " << c.MeasuredNs / kMs);
    EXPECT_EQ(Verdicts(c.WarmUpNs, c.MeasuredNs), c.Expected);
  }
}

// Spinning for at most 5 s of wall time must show 20 ms of CPU time.
TEST(PresentCostWatch, ProcessCpuTimeCountsWorkDone) {
  const uint64_t before = ProcessCpuNs();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ProcessCpuNs() - before < 20 * kMs && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_GE(ProcessCpuNs() - before, 20 * kMs);
}

}  // namespace
