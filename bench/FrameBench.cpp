// The whole frame routine on the headless backend: the menu demo as the game
// starts, and the worst case of a full spark table (mixed ages and sizes, as a
// stream of bursts leaves it), a full letter table, the menu, the banner and
// the scroller. Reports the time per frame and its share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/DrawingPathOption.h"
#include "core/GameState.h"
#include "effects/Effects.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

// The real form on the headless backend in a folder of its own, timing the
// frame routine alone: presenting only counts, without copying the picture.
class BenchGame : public HeadlessGame {
 public:
  BenchGame() : HeadlessGame("", 7) { Backend.CaptureFrames = false; }
};

long g_timedAllocations = 0;
// The fastest single frame: on a shared machine the mean swings with the
// neighbours' load, the fastest frame shows what the code costs.
double g_fastestSeconds = 1e9;

// Times one call for manual timing, so restoring the tables between frames is
// not counted, and adds it to the running total.
// Allocations inside the timed calls are counted too.
template <typename Work>
void TimeOne(benchmark::State& state, double& totalSeconds, Work work) {
  const auto start = std::chrono::steady_clock::now();
  const long allocationsBefore = AllocationCount();
  work();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  g_timedAllocations += AllocationCount() - allocationsBefore;
  g_fastestSeconds = std::min(g_fastestSeconds, seconds);
  state.SetIterationTime(seconds);
  totalSeconds += seconds;
}

void ReportShareOfFrame(benchmark::State& state, double totalSeconds) {
  if (state.iterations() == 0) return;
  const double perFrame = totalSeconds / static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] = perFrame * 1e9;
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_timedAllocations) / static_cast<double>(state.iterations());
  g_timedAllocations = 0;
  state.counters["fastest_ns"] = g_fastestSeconds * 1e9;
  char label[64];
  std::snprintf(label, sizeof label, "%.1f%% of a 60 Hz frame (fastest %.1f%%)",
                perFrame * 60.0 * 100.0, g_fastestSeconds * 60.0 * 100.0);
  g_fastestSeconds = 1e9;
  state.SetLabel(label);
}

// Fills the spark table as play does: a stream of bursts of every kind over
// the field, frame after frame, until every slot holds a spark of some age.
bool FillSparksWithMixedAges(BenchGame& game) {
  for (int i = 0; i < 200; ++i) {
    for (int burst = 0; burst < 2; ++burst) SpawnSparks(Random(640), Random(480), Random(7));
    game.Frame();
  }
  SpawnSparks(Random(640), Random(480), Random(7));
  int active = 0;
  for (const SparkRecord& spark : Game.Sparks) active += spark.Active != 0;
  return active == SparkCount;
}

SparkRecord g_sparks[SparkCount];
LetterRecord g_letters[LetterCount];

void BM_FrameMenuDemo(benchmark::State& state) {
  BenchGame game;
  for (int i = 0; i < 300; ++i) game.Frame();  // letters arrived, first rallies
  double total = 0.0;
  for (auto _ : state) TimeOne(state, total, [&] { game.Frame(); });
  ReportShareOfFrame(state, total);
}
BENCHMARK(BM_FrameMenuDemo)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every letter slot in use, each resting at its place in the text: the lines
// that fall on the screen (about 24 of 31 letters) are all drawn.
void FillLettersAtRest() {
  SpawnLetters(std::string(LetterCount, 'w'), 0, 0, 1000000);
  for (LetterRecord& letter : Game.Letters) {
    letter.X = letter.TargetX;
    letter.Y = letter.TargetY;
  }
}

void BM_FrameWorstCase(benchmark::State& state) {
  BenchGame game;
  FillLettersAtRest();
  Game.ScrollText = std::string(4000, 'g');
  if (!FillSparksWithMixedAges(game)) {
    state.SkipWithError("spark table not full");
    return;
  }
  std::copy(std::begin(Game.Sparks), std::end(Game.Sparks), g_sparks);
  std::copy(std::begin(Game.Letters), std::end(Game.Letters), g_letters);
  double total = 0.0;
  for (auto _ : state) {
    std::copy(std::begin(g_sparks), std::end(g_sparks), Game.Sparks);
    std::copy(std::begin(g_letters), std::end(g_letters), Game.Letters);
    Game.MenuActive = -1;
    Game.WinnerTime = 260.0;
    Game.PowerUpKind = 3;
    Game.PowerUpTime = 100.0;
    Game.ScrollerX = 0.0;  // a full window of characters on the screen
    TimeOne(state, total, [&] { game.Frame(); });
  }
  ReportShareOfFrame(state, total);
}
BENCHMARK(BM_FrameWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The spark pass alone over the same kind of full table.
void BM_UpdateSparksFullTable(benchmark::State& state) {
  BenchGame game;
  if (!FillSparksWithMixedAges(game)) {
    state.SkipWithError("spark table not full");
    return;
  }
  std::copy(std::begin(Game.Sparks), std::end(Game.Sparks), g_sparks);
  Game.FrameStep = 0.6;
  double total = 0.0;
  for (auto _ : state) {
    std::copy(std::begin(g_sparks), std::end(g_sparks), Game.Sparks);
    TimeOne(state, total, [] { UpdateSparks(); });
  }
  ReportShareOfFrame(state, total);
}
BENCHMARK(BM_UpdateSparksFullTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!TakeDrawingPathOption(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
