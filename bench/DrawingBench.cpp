// Benchmarks of the three drawing operations, and of the spark workload (2000
// turned, scaled, dimmed Fire/Ice sprites a frame) drawn by our rotated draw
// and by pixman from the same draw list; at the end the two are timed
// alternately and their ratio printed.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/DrawingPathOption.h"
#include "core/ImageItems.h"
#include "platform/ImageList.h"
#include "resources/Resources.h"

namespace {

constexpr int SparkCount = 2000;

// One entry of the draw list: x and y are the sprite's middle on the screen, size its side in
// pixels, angle counts 256ths of a turn, and alpha, 1 to 255, doubles as the index into masks_.
struct Sprite {
  int32_t x, y, size, pattern, angle, alpha;
};

// The real pictures with their display copies.
TDXImageList& Images() {
  // Built on the first call and never freed, so the references the benchmarks take stay valid
  // until the program ends.
  static TDXImageList* list = [] {
    auto* images = new TDXImageList;
    SetupImageList(*images);
    images->BuildDisplayCopies();
    return images;
  }();
  return *list;
}

const std::vector<Sprite>& DrawList() {
  static const std::vector<Sprite> sprites = [] {
    // The fixed seed repeats the same sprites on each run, and both renderers read this one list,
    // so their times cover the same work.
    std::mt19937 random(2000);
    const auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Sprite> list;
    // A braced list evaluates its picks from left to right, so the fields draw from the generator
    // in a fixed order. Both bounds of a pick are inclusive.
    for (int i = 0; i < SparkCount; ++i)
      list.push_back(
          {pick(0, 639), pick(0, 479), pick(7, 33), pick(0, 35), pick(0, 255), pick(1, 255)});
    return list;
  }();
  return sprites;
}

TDXSurface& Screen() {
  static TDXSurface* surface = new TDXSurface;
  return *surface;
}

void BM_DrawPattern(benchmark::State& state) {
  const TPictureCollectionItem& numbers = Images().Items[ItemNumbers];
  TDXSurface& screen = Screen();
  int i = 0;
  for (auto _ : state) {
    // x runs from -10 to 649 and y from -10 to 489, so some draws cross an edge: i = 18 gives x =
    // 666 % 660 - 10 = -4.
    DrawPattern(numbers, screen, (i * 37) % 660 - 10, (i * 23) % 500 - 10, i % 6);
    ++i;
    // Makes the compiler treat the pixels as read, so it can't drop the drawing as unused.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPattern);

void BM_DrawPatternAdd(benchmark::State& state) {
  const TPictureCollectionItem& font = Images().Items[ItemFont];
  TDXSurface& screen = Screen();
  int i = 0;
  for (auto _ : state) {
    const int32_t x = (i * 37) % 640, y = (i * 23) % 480, size = 10 + i % 31;
    DrawPatternAdd(font, screen, {x, y, x + size, y + size}, i % 54, 64 + i % 250);
    ++i;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPatternAdd);

void BM_DrawPatternRotateAdd(benchmark::State& state) {
  const TPictureCollectionItem& banner = Images().Items[ItemWinners];
  TDXSurface& screen = Screen();
  int i = 0;
  for (auto _ : state) {
    DrawPatternRotateAdd(banner, screen, 320, 240, 180, 50, i % 4, 0.5, 0.5, i % 256, 128);
    ++i;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPatternRotateAdd);

void OurSparkFrame() {
  const TPictureCollectionItem& sparks = Images().Items[ItemFireIce];
  TDXSurface& screen = Screen();
  // Additive drawing piles up, so each frame starts from black; PixmanSparks::Frame clears too,
  // which keeps the two timings alike.
  std::memset(screen.Pixels, 0, sizeof screen.Pixels);
  for (const Sprite& s : DrawList())
    DrawPatternRotateAdd(sparks, screen, s.x, s.y, s.size, s.size, s.pattern, 0.5, 0.5, s.angle,
                         s.alpha);
  benchmark::ClobberMemory();
}

void BM_SparkWorkloadOurs(benchmark::State& state) {
  for (auto _ : state) OurSparkFrame();
}
BENCHMARK(BM_SparkWorkloadOurs)->Unit(benchmark::kMicrosecond);

// pixman: each pattern as its own x8r8g8b8 image (outside it reads as
// nothing), a solid mask per alpha, a transform per sprite mapping each
// destination pixel back into the pattern, added onto the r5g6b5 screen.
class PixmanSparks {
 public:
  PixmanSparks() {
    const TPictureCollectionItem& sparks = Images().Items[ItemFireIce];
    pw_ = sparks.EffectivePatternWidth(), ph_ = sparks.EffectivePatternHeight();
    const int columns = sparks.DisplayWidth / pw_;
    for (int p = 0; p < 36; ++p) {
      // pixman reads these pixels in place and takes no copy, so the vector must not be resized
      // while its image exists.
      pixels_[p].resize(pw_ * ph_);
      for (int y = 0; y < ph_; ++y)
        for (int x = 0; x < pw_; ++x)
          pixels_[p][y * pw_ + x] =
              sparks.Picture.PixelAt((p % columns) * pw_ + x, (p / columns) * ph_ + y);
      patterns_[p] =
          pixman_image_create_bits(PIXMAN_x8r8g8b8, pw_, ph_, pixels_[p].data(), pw_ * 4);
      pixman_image_set_filter(patterns_[p], PIXMAN_FILTER_NEAREST, nullptr, 0);
      pixman_image_set_repeat(patterns_[p], PIXMAN_REPEAT_NONE);
    }
    // Starts at 1 because no sprite has alpha 0; masks_[0] stays null, which the destructor checks
    // for.
    for (int a = 1; a < 256; ++a) {
      // Times 257 widens 8 bits to pixman's 16 exactly: 255 becomes 65535 and 128 becomes 32896.
      const pixman_color_t colour = {0, 0, 0, static_cast<uint16_t>(a * 257)};
      masks_[a] = pixman_image_create_solid_fill(&colour);
    }
    // Wraps the shared screen's own pixels, so both renderers write to the same memory. The last
    // argument is the row length in bytes, two per pixel.
    dest_ = pixman_image_create_bits(PIXMAN_r5g6b5, TDXSurface::Width, TDXSurface::Height,
                                     reinterpret_cast<uint32_t*>(Screen().Pixels),
                                     TDXSurface::Width * 2);
  }
  ~PixmanSparks() {
    pixman_image_unref(dest_);
    for (pixman_image_t* image : masks_)
      if (image) pixman_image_unref(image);
    for (pixman_image_t* image : patterns_) pixman_image_unref(image);
  }

  void Frame() {
    std::memset(Screen().Pixels, 0, sizeof Screen().Pixels);
    for (const Sprite& s : DrawList()) {
      const double turn = s.angle * (2 * M_PI / 256), c = std::cos(turn), n = std::sin(turn);
      // Source pixels per screen pixel: a pattern 32 wide drawn at size 16 gives 2.
      const double scaleX = double(pw_) / s.size, scaleY = double(ph_) / s.size;
      // source = pivot + scale * turned-back (destination - (x, y))
      const double a = scaleX * c, b = scaleX * n, d = -scaleY * n, e = scaleY * c;
      // The last column moves the sprite's middle onto the pattern's middle. Unturned, with pw_
      // 32, size 16 and s.x 100, a is 2 and the offset 16 - 200 = -184, so screen x 100 reads
      // source 16 and x 92 reads source 0.
      pixman_transform_t t = {{
          {pixman_double_to_fixed(a), pixman_double_to_fixed(b),
           pixman_double_to_fixed(pw_ / 2.0 - a * s.x - b * s.y)},
          {pixman_double_to_fixed(d), pixman_double_to_fixed(e),
           pixman_double_to_fixed(ph_ / 2.0 - d * s.x - e * s.y)},
          {0, 0, pixman_fixed_1},
      }};
      // The transform is stored in the image, which sprites of the same pattern share, so it must
      // be set before each composite.
      pixman_image_set_transform(patterns_[s.pattern], &t);
      // Half the side of the box around the turned square, plus one pixel for rounding. Size 20 at
      // angle 32, an eighth of a turn, gives 14.14, rounded up to 15, so 16.
      const int reach =
          static_cast<int>(std::ceil(s.size * 0.5 * (std::fabs(c) + std::fabs(n)))) + 1;
      const int left = s.x - reach, top = s.y - reach;
      // The source origin equals the destination corner because the transform expects screen
      // coordinates; with 0, 0 there the pattern would be sampled in the wrong place.
      pixman_image_composite32(PIXMAN_OP_ADD, patterns_[s.pattern], masks_[s.alpha], dest_, left,
                               top, 0, 0, left, top, 2 * reach, 2 * reach);
    }
    benchmark::ClobberMemory();
  }

 private:
  int pw_ = 0, ph_ = 0;
  std::vector<uint32_t> pixels_[36];
  pixman_image_t* patterns_[36] = {};
  pixman_image_t* masks_[256] = {};
  pixman_image_t* dest_ = nullptr;
};

void BM_SparkWorkloadPixman(benchmark::State& state) {
  // Built before the loop, so cutting out patterns and creating masks is not timed.
  PixmanSparks pixman;
  for (auto _ : state) pixman.Frame();
}
BENCHMARK(BM_SparkWorkloadPixman)->Unit(benchmark::kMicrosecond);

// The two spark frames alternately, so that both see the same load on a
// shared machine; the best frame of each counts.
void CompareSparkWorkloads() {
  using Clock = std::chrono::steady_clock;
  PixmanSparks pixman;
  // Larger than a real frame time, so the first round replaces both.
  double ours = 1e300, theirs = 1e300;
  for (int round = 0; round < 60; ++round) {
    const auto start = Clock::now();
    OurSparkFrame();
    const auto middle = Clock::now();
    pixman.Frame();
    const auto end = Clock::now();
    ours = std::min(ours, std::chrono::duration<double, std::micro>(middle - start).count());
    theirs = std::min(theirs, std::chrono::duration<double, std::micro>(end - middle).count());
  }
  // The ratio is pixman's time over ours, so above 1 ours is faster: 200 against 300 us prints
  // 1.50.
  std::printf("spark workload: ours %.1f us/frame, pixman %.1f us/frame, ratio %.2f\n", ours,
              theirs, theirs / ours);
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before the library sees the arguments: it removes its own option, which
  // ReportUnrecognizedArguments would otherwise reject.
  if (!TakeDrawingPathOption(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // Called directly and not registered, so a benchmark filter doesn't skip it.
  CompareSparkWorkloads();
  benchmark::Shutdown();
  return 0;
}
