// The software present path against a plain reference: the picture enlarged
// by whole factors into a buffer of its own, then every output pixel filtered
// from that buffer on its own; pixel for pixel, on filling and whole-factor
// layouts, two byte orders and a padded pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Scaling.h"

namespace {

struct Rgb {
  int R, G, B;
};

Rgb Widen(uint16_t pixel) {
  const int r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int Mix(int a, int b, int weight) {
  return (a * (256 - weight) + b * weight + 128) / 256;
}

Rgb Mix(Rgb a, Rgb b, int weight) {
  return {Mix(a.R, b.R, weight), Mix(a.G, b.G, weight), Mix(a.B, b.B, weight)};
}

// Sample position of output pixel `x` in a prescaled axis of `prescaled`
// pixels, in 1/256, held to the axis: the left neighbour and the weight.
void Sample(int x, int outputSize, int prescaled, int& position, int& weight) {
  // u = (x + 0.5) * prescaled / outputSize - 0.5, floored in 1/256.
  const int64_t numerator = (2 * int64_t{x} + 1) * prescaled * 128 - int64_t{128} * outputSize;
  const int64_t fixed =
      numerator >= 0 ? numerator / outputSize : -((-numerator + outputSize - 1) / outputSize);
  position = static_cast<int>(std::max<int64_t>(fixed, 0) / 256);
  weight = fixed < 0 ? 0 : static_cast<int>(fixed % 256);
  if (position >= prescaled - 1) position = prescaled - 1, weight = 0;
}

std::vector<Rgb> Reference(const std::vector<uint16_t>& picture, int width, int height) {
  const int fx = (width + 639) / 640, fy = (height + 479) / 480;
  const int pw = 640 * fx, ph = 480 * fy;
  std::vector<Rgb> big(static_cast<size_t>(pw) * ph);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) big[y * pw + x] = Widen(picture[(y / fy) * 640 + x / fx]);
  auto at = [&](int x, int y) { return big[std::min(y, ph - 1) * pw + std::min(x, pw - 1)]; };
  std::vector<Rgb> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int u, wu, v, wv;
      Sample(x, width, pw, u, wu);
      Sample(y, height, ph, v, wv);
      const Rgb top = Mix(at(u, v), at(u + 1, v), wu);
      const Rgb bottom = Mix(at(u, v + 1), at(u + 1, v + 1), wu);
      out[y * width + x] = Mix(top, bottom, wv);
    }
  return out;
}

uint32_t Pack(Rgb c, const TargetFormat& f) {
  return (uint32_t(c.R) << f.RedShift) | (uint32_t(c.G) << f.GreenShift) |
         (uint32_t(c.B) << f.BlueShift) | f.Opaque;
}

std::vector<uint16_t> NoisePicture() {
  std::mt19937 random(15);
  std::vector<uint16_t> picture(640 * 480);
  for (uint16_t& pixel : picture) pixel = static_cast<uint16_t>(random());
  // Extremes too, where a lane overflow would show.
  for (int x = 0; x < 640; ++x) picture[x] = x % 2 ? 0xFFFF : 0x0000;
  return picture;
}

const char* LoopsName(ScalerLoops loops) {
  switch (loops) {
    case ScalerLoops::Portable:
      return "Portable";
    case ScalerLoops::Vector:
      return "Vector";
    case ScalerLoops::Avx2:
      return "Avx2";
  }
  return "?";
}

// Every case on every set of row loops this machine runs.
class SoftwareScalerLoops : public ::testing::TestWithParam<ScalerLoops> {
 protected:
  void SetUp() override {
    if (!ScalerLoopsAvailable(GetParam())) GTEST_SKIP() << "not on this machine";
  }
  SoftwareScaler MakeScaler() {
    SoftwareScaler scaler;
    EXPECT_TRUE(scaler.UseLoops(GetParam()));
    return scaler;
  }
};

TEST_P(SoftwareScalerLoops, MatchesThePlainReferencePixelForPixel) {
  constexpr ScaleMode Fill = ScaleMode::SharpBilinear, Whole = ScaleMode::WholeFactor;
  const TargetFormat xrgb{16, 8, 0, 0};
  const TargetFormat abgr{0, 8, 16, 0xFF000000u};  // the browser canvas's byte order
  struct Case {
    int Width, Height;
    ScaleMode Mode;
    TargetFormat Format;
  };
  const std::vector<uint16_t> picture = NoisePicture();
  for (const Case& c : {
           Case{1920, 1080, Fill, xrgb},  // prescale 3, shrink to 2.25
           Case{1366, 768, Fill, abgr},   // prescale 2, shrink to 1.6
           Case{2560, 1440, Fill, xrgb},  // exactly 3: no blending
           Case{1000, 701, Fill, xrgb},   // odd sizes
           Case{1920, 1080, Whole, abgr},
           Case{641, 481, Fill, xrgb},  // just above 1: almost every edge blended
           Case{500, 400, Fill, xrgb},  // smaller than the picture
           Case{643, 483, Fill, abgr},  // a last block of three columns
       }) {
    const std::string where = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    const PictureLayout layout = FitPicture(c.Width, c.Height, c.Mode);
    SoftwareScaler scaler = MakeScaler();
    scaler.Configure(layout, c.Width, c.Height, c.Format);
    // A padded pitch whose padding must stay untouched.
    const int pitchPixels = c.Width + 3;
    std::vector<uint32_t> target(static_cast<size_t>(pitchPixels) * c.Height, 0xDEADBEEF);
    scaler.Draw(picture.data(), reinterpret_cast<uint8_t*>(target.data()), pitchPixels * 4, true);

    const std::vector<Rgb> expected = Reference(picture, layout.Width, layout.Height);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < pitchPixels; ++x) {
        const int px = x - layout.X, py = y - layout.Y;
        uint32_t want = c.Format.Opaque;  // black border
        if (x >= c.Width)
          want = 0xDEADBEEF;
        else if (px >= 0 && py >= 0 && px < layout.Width && py < layout.Height)
          want = Pack(expected[py * layout.Width + px], c.Format);
        if (target[y * pitchPixels + x] != want && wrong++ == 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(wrong, 0) << where << ": first at " << firstX << "," << firstY;
  }
}

// Black and white stripes of whole picture pixels: along a row every stripe
// shows as a pure block with at most one blended pixel at each edge (stripes
// one picture pixel wide at 2.25, two wide at 1.6, where a single picture
// pixel may get no pure output pixel of its own).
TEST(SoftwareScaler, EdgesGetAtMostOneBlendedPixel) {
  struct Case {
    int Width, Height, Stripe;
  };
  for (const Case& c : {Case{1440, 1080, 1}, Case{1024, 768, 2}}) {
    std::vector<uint16_t> stripes(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) stripes[i] = (i % 640) / c.Stripe % 2 ? 0xFFFF : 0;
    SoftwareScaler scaler;
    scaler.Configure(FitPicture(c.Width, c.Height), c.Width, c.Height, TargetFormat{});
    std::vector<uint32_t> target(static_cast<size_t>(c.Width) * c.Height);
    scaler.Draw(stripes.data(), reinterpret_cast<uint8_t*>(target.data()), c.Width * 4, true);
    int blendedInARow = 0, worst = 0, pureRuns = 0;
    uint32_t previous = 1;
    for (int x = 0; x < c.Width; ++x) {
      const uint32_t pixel = target[c.Height / 2 * c.Width + x];
      const bool pure = pixel == 0 || pixel == 0xFFFFFF;
      blendedInARow = pure ? 0 : blendedInARow + 1;
      worst = std::max(worst, blendedInARow);
      pureRuns += pure && pixel != previous;
      previous = pure ? pixel : 1;
    }
    EXPECT_LE(worst, 1) << c.Width;
    EXPECT_EQ(pureRuns, 640 / c.Stripe) << c.Width;
  }
}

// A later frame rewrites only the output rows fed by changed picture rows,
// reports them, and leaves the surface as a full draw of that frame would.
TEST_P(SoftwareScalerLoops, LaterFramesRewriteOnlyWhatChanged) {
  const int width = 1920, height = 1080;
  const PictureLayout layout = FitPicture(width, height);
  const std::vector<uint16_t> first = NoisePicture();
  struct Case {
    const char* Name;
    std::vector<int> ChangedRows;
    int MaxRows;
  };
  for (const Case& c :
       {Case{"one row", {200}, 4}, Case{"edges", {0, 479}, 1080}, Case{"nothing", {}, 0}}) {
    std::vector<uint16_t> second = first;
    for (int row : c.ChangedRows) second[row * 640 + 17] ^= 0x0821;
    auto full = [&](const std::vector<uint16_t>& picture) {
      SoftwareScaler scaler = MakeScaler();
      scaler.Configure(layout, width, height, TargetFormat{});
      std::vector<uint32_t> target(static_cast<size_t>(width) * height, 0x5A5A5A);
      scaler.Draw(picture.data(), reinterpret_cast<uint8_t*>(target.data()), width * 4, true);
      return target;
    };
    const std::vector<uint32_t> firstFull = full(first), secondFull = full(second);

    SoftwareScaler scaler = MakeScaler();
    scaler.Configure(layout, width, height, TargetFormat{});
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    auto* bytes = reinterpret_cast<uint8_t*>(target.data());
    const RowSpan all = scaler.Draw(first.data(), bytes, width * 4, true);
    EXPECT_EQ(all.Top, 0) << c.Name;
    EXPECT_EQ(all.Bottom, height) << c.Name;
    const RowSpan span = scaler.Draw(second.data(), bytes, width * 4, false);
    EXPECT_TRUE(target == secondFull) << c.Name;
    EXPECT_LE(span.Bottom - span.Top, c.MaxRows) << c.Name;
    for (int y = 0; y < height; ++y) {
      const bool differs =
          !std::equal(&firstFull[y * width], &firstFull[(y + 1) * width], &secondFull[y * width]);
      if (differs) {
        EXPECT_TRUE(y >= span.Top && y < span.Bottom) << c.Name << ": row " << y;
      }
    }
  }
}

TEST(SoftwareScaler, LaterFramesLeaveTheBordersAlone) {
  SoftwareScaler scaler;
  scaler.Configure(FitPicture(1000, 480), 1000, 480, TargetFormat{});
  std::vector<uint16_t> picture(640 * 480, 0xFFFF);
  std::vector<uint32_t> target(1000 * 480, 0x123456);
  scaler.Draw(picture.data(), reinterpret_cast<uint8_t*>(target.data()), 4000, true);
  EXPECT_EQ(target[0], 0u);
  target[0] = 0x123456;
  picture[5] = 0;
  scaler.Draw(picture.data(), reinterpret_cast<uint8_t*>(target.data()), 4000, false);
  EXPECT_EQ(target[0], 0x123456u);
  EXPECT_EQ(target[500], 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Loops, SoftwareScalerLoops, ::testing::ValuesIn(AllScalerLoops),
                         [](const auto& info) { return std::string(LoopsName(info.param)); });

}  // namespace
