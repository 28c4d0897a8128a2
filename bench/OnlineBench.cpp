// Online play: a rollback of 8 frames in the worst case (a full table of 2000
// live sparks and a power-up running: restore the saved state, run the 8
// frames again undrawn and save each, as the session does; a frame is summed
// once, when it is confirmed), with its median and 99th percentile; summing
// one such state; and the bytes each side sends a second over a simulated
// 100 ms / 5 % loss network.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/OnlineFrame.h"
#include "core/GameState.h"
#include "effects/Effects.h"
#include "net/MatchSnapshot.h"
#include "tests/net/OnlinePair.h"
#include "tests/support/HeadlessGame.h"

namespace {

void ReportPercentiles(benchmark::State& state, std::vector<double>& seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  const auto at = [&](double share) {
    return seconds[std::min(seconds.size() - 1, static_cast<size_t>(share * seconds.size()))];
  };
  state.counters["p50_us"] = at(0.50) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
  state.counters["max_us"] = seconds.back() * 1e6;
}

// Every spark slot live, of every kind, mid-life; a power-up running.
void FillEverySpark() {
  for (int burst = 0; burst < SparkCount / 80 + 1; ++burst)
    SpawnSparks(Random(640), Random(480), Random(7));
  for (SparkRecord& spark : Game.Sparks) spark.Alpha = 255;
  Game.PowerUpKind = 3;
  Game.PowerUpTime = 1e9;
}

void BM_RollbackOfEightFrames(benchmark::State& state) {
  HeadlessGame game("", 7);
  game.Backend.CaptureFrames = false;
  StartCanonicalMatch(11);
  for (int i = 0; i < 60; ++i) RunOnlineFrame(FrameInput{InputUp, InputDown}, false);
  FillEverySpark();
  MatchSnapshot saved, after;
  saved.Capture();
  std::vector<double> seconds;
  seconds.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    saved.Restore();
    for (int frame = 0; frame < 8; ++frame) {
      RunOnlineFrame(FrameInput{InputUp, static_cast<uint8_t>(frame & 1 ? InputDown : 0)}, false);
      after.Capture();
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    if (seconds.size() < seconds.capacity()) seconds.push_back(took);
  }
  benchmark::DoNotOptimize(after.Bytes().data());
  ReportPercentiles(state, seconds);
  int live = 0;
  saved.Restore();
  for (const SparkRecord& spark : Game.Sparks) live += spark.Active != 0;
  state.counters["live_sparks"] = live;
}
BENCHMARK(BM_RollbackOfEightFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SumOfAFullState(benchmark::State& state) {
  HeadlessGame game("", 7);
  StartCanonicalMatch(11);
  FillEverySpark();
  MatchSnapshot saved;
  saved.Capture();
  for (auto _ : state) benchmark::DoNotOptimize(saved.Checksum());
}
BENCHMARK(BM_SumOfAFullState)->Unit(benchmark::kMicrosecond);

// One minute of a match, measured on the wire: bytes a second each way.
void BM_BytesPerSecondEachWay(benchmark::State& state) {
  HeadlessGame game("", 7);
  game.Backend.CaptureFrames = false;
  for (auto _ : state) {
    OnlinePair pair({50, 10, 0.05, 0, 0}, 21);
    WanderingPlayer left(1), right(2);
    constexpr int Ticks = 3600;
    for (int tick = 0; tick < Ticks && pair.Running(); ++tick) pair.Tick(left.Next(), right.Next());
    const double seconds = static_cast<double>(pair.NowMs()) / 1000;
    state.counters["host_to_guest_Bps"] =
        static_cast<double>(pair.Host->Stats().BytesSent) / seconds;
    state.counters["guest_to_host_Bps"] =
        static_cast<double>(pair.Guest->Stats().BytesSent) / seconds;
    state.counters["packets_per_s"] = static_cast<double>(pair.Host->Stats().PacketsSent) / seconds;
  }
}
BENCHMARK(BM_BytesPerSecondEachWay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
