// The software present path: one frame converted from RGB565 and scaled into
// a 32-bit window surface, for common screens in both modes, every row
// changed. Reports output
// megapixels per second; at 60 frames a second a frame's time here is the
// path's whole CPU cost besides the window system's copy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Scaling.h"

namespace {

void BM_SoftwarePresent(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const ScaleMode mode = state.range(2) ? ScaleMode::WholeFactor : ScaleMode::SharpBilinear;
  std::vector<uint16_t> picture(640 * 480);
  std::mt19937 random(1);
  for (uint16_t& pixel : picture) pixel = static_cast<uint16_t>(random());
  std::vector<uint32_t> surface(static_cast<size_t>(width) * height);
  SoftwareScaler scaler;
  if (!scaler.UseLoops(static_cast<ScalerLoops>(state.range(3)))) {
    state.SkipWithError("these row loops do not run here");
    return;
  }
  scaler.Configure(FitPicture(width, height, mode), width, height, TargetFormat{});
  auto* target = reinterpret_cast<uint8_t*>(surface.data());
  scaler.Draw(picture.data(), target, width * 4, true);
  // Every row changes in every frame: the worst case (the menu changes far fewer).
  for (auto _ : state) {
    picture[0] ^= 1;
    for (int y = 1; y < 480; ++y) picture[y * 640] ^= 1;
    scaler.Draw(picture.data(), target, width * 4, false);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(scaler.Layout().Width) * scaler.Layout().Height *
                             state.iterations() / 1e6,
                         benchmark::Counter::kIsRate);
}

// Each screen on the best row loops this machine runs, and the portable
// ones (the reference) beside them.
void ScreensAndLoops(benchmark::internal::Benchmark* b) {
  for (const ScalerLoops loops : {BestScalerLoops(), ScalerLoops::Portable})
    for (const auto& screen :
         {std::array<int, 3>{1366, 768, 0}, std::array<int, 3>{1920, 1080, 0},
          std::array<int, 3>{2560, 1440, 0}, std::array<int, 3>{1920, 1080, 1}})
      b->Args({screen[0], screen[1], screen[2], static_cast<int>(loops)});
}

BENCHMARK(BM_SoftwarePresent)
    ->ArgNames({"width", "height", "whole", "loops"})
    ->Apply(ScreensAndLoops)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
