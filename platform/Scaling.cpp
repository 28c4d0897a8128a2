// The scaling pipeline: layouts, the software path's conversion and scaling,
// and the inverse mapping of the cursor.
#include "platform/Scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;

int WholeFactor(double width, double height) {
  return std::max(1, static_cast<int>(std::min(std::floor(width / PictureWidth),
                                               std::floor(height / PictureHeight))));
}

// Per 8-bit channel (four lanes in two words): (a * (256 - w) + b * w + 128) / 256.
// No lane can carry into the next: 255 * 256 + 128 < 65536.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t even =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
  const uint32_t odd =
      (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) &
      0xFF00FF00u;
  return even | odd;
}

// ---- vector loops, written once in the compiler's vector types: 128-bit
// vectors become SSE2, NEON or WebAssembly SIMD, 256-bit ones AVX2 inside
// functions built for it ----

#if defined(__GNUC__) && !defined(__clang__)
// The 256-bit helpers are internal, so the vector-argument ABI note does not
// concern them.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint16_t U16x4 __attribute__((vector_size(8)));
typedef uint8_t U8x32 __attribute__((vector_size(32)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

template <int Bytes>
struct Lanes;
template <>
struct Lanes<16> {
  using U8 = U8x16;
  using U16 = U16x8;
  using U32 = U32x4;
  using U16Half = U16x4;
  static constexpr int Pixels = 4;
};
template <>
struct Lanes<32> {
  using U8 = U8x32;
  using U16 = U16x16;
  using U32 = U32x8;
  using U16Half = U16x8;
  // Unused where no 32-byte path is built (the browser).
  [[maybe_unused]] static constexpr int Pixels = 8;
};

template <typename Vector>
inline __attribute__((always_inline)) Vector LoadVector(const void* from) {
  Vector v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <typename Vector>
inline __attribute__((always_inline)) void StoreVector(void* to, Vector v) {
  std::memcpy(to, &v, sizeof v);
}

// The bytes of a and b interleaved with zeros: the low (or high) half of
// each 128-bit block widened to 16-bit lanes, as the unpack instructions do.
template <int Bytes, bool High>
inline __attribute__((always_inline)) typename Lanes<Bytes>::U16 Widened(
    typename Lanes<Bytes>::U8 a) {
  const typename Lanes<Bytes>::U8 z = {};
  constexpr int H = High ? 8 : 0;
  if constexpr (Bytes == 16) {
    return reinterpret_cast<typename Lanes<Bytes>::U16>(__builtin_shufflevector(
        a, z, H + 0, 16 + H + 0, H + 1, 16 + H + 1, H + 2, 16 + H + 2, H + 3, 16 + H + 3, H + 4,
        16 + H + 4, H + 5, 16 + H + 5, H + 6, 16 + H + 6, H + 7, 16 + H + 7));
  } else {
    return reinterpret_cast<typename Lanes<Bytes>::U16>(__builtin_shufflevector(
        a, z, H + 0, 32 + H + 0, H + 1, 32 + H + 1, H + 2, 32 + H + 2, H + 3, 32 + H + 3, H + 4,
        32 + H + 4, H + 5, 32 + H + 5, H + 6, 32 + H + 6, H + 7, 32 + H + 7, 16 + H + 0, 48 + H + 0,
        16 + H + 1, 48 + H + 1, 16 + H + 2, 48 + H + 2, 16 + H + 3, 48 + H + 3, 16 + H + 4,
        48 + H + 4, 16 + H + 5, 48 + H + 5, 16 + H + 6, 48 + H + 6, 16 + H + 7, 48 + H + 7));
  }
}

// The low bytes of the 16-bit lanes of lo and hi, block by block: Widened's inverse.
template <int Bytes>
inline __attribute__((always_inline)) typename Lanes<Bytes>::U8 Narrowed(
    typename Lanes<Bytes>::U16 lo, typename Lanes<Bytes>::U16 hi) {
  using U8 = typename Lanes<Bytes>::U8;
  const U8 l = reinterpret_cast<U8>(lo), h = reinterpret_cast<U8>(hi);
  if constexpr (Bytes == 16) {
    return __builtin_shufflevector(l, h, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  } else {
    return __builtin_shufflevector(l, h, 0, 2, 4, 6, 8, 10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46,
                                   16, 18, 20, 22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62);
  }
}

// Blend for a vector of pixels with one weight; each channel in a 16-bit lane.
template <int Bytes>
inline __attribute__((always_inline)) typename Lanes<Bytes>::U32 BlendVector(
    typename Lanes<Bytes>::U32 a, typename Lanes<Bytes>::U32 b, uint16_t keep, uint16_t weight) {
  using L = Lanes<Bytes>;
  const auto a8 = reinterpret_cast<typename L::U8>(a), b8 = reinterpret_cast<typename L::U8>(b);
  const auto low =
      (Widened<Bytes, false>(a8) * keep + Widened<Bytes, false>(b8) * weight + 128) >> 8;
  const auto high =
      (Widened<Bytes, true>(a8) * keep + Widened<Bytes, true>(b8) * weight + 128) >> 8;
  return reinterpret_cast<typename L::U32>(Narrowed<Bytes>(low, high));
}

// out[x] = Blend(upper[x], lower[x], weight) for `count` pixels.
template <int Bytes>
inline __attribute__((always_inline)) void BlendRowVector(const uint32_t* upper,
                                                          const uint32_t* lower, uint32_t weight,
                                                          int count, uint32_t* out) {
  using L = Lanes<Bytes>;
  const auto keep = static_cast<uint16_t>(256 - weight), w = static_cast<uint16_t>(weight);
  int x = 0;
  for (; x + L::Pixels <= count; x += L::Pixels)
    StoreVector(out + x, BlendVector<Bytes>(LoadVector<typename L::U32>(upper + x),
                                            LoadVector<typename L::U32>(lower + x), keep, w));
  for (; x < count; ++x) out[x] = Blend(upper[x], lower[x], weight);
}

// RGB565 to the target format by shifts and masks, each channel widened by
// repeating its top bits: the same values as the byte tables. `count` is a
// whole number of vectors.

template <int Bytes>
inline __attribute__((always_inline)) void ConvertRowVector(const uint16_t* source, int count,
                                                            const TargetFormat& f, uint32_t* out) {
  using L = Lanes<Bytes>;
  using U16Half = typename L::U16Half;
  for (int x = 0; x < count; x += L::Pixels) {
    const auto p = __builtin_convertvector(LoadVector<U16Half>(source + x), typename L::U32);
    const auto r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    StoreVector(out + x, (((r << 3) | (r >> 2)) << f.RedShift) |
                             (((g << 2) | (g >> 4)) << f.GreenShift) |
                             (((b << 3) | (b >> 2)) << f.BlueShift) | f.Opaque);
  }
}

void BlendRow128(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count,
                 uint32_t* out) {
  BlendRowVector<16>(upper, lower, weight, count, out);
}

void ConvertRow128(const uint16_t* source, int count, const TargetFormat& f, uint32_t* out) {
  ConvertRowVector<16>(source, count, f, out);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIVOLUX_SCALER_AVX2 1
#define TIVOLUX_AVX2_ROWS __attribute__((target("avx2")))

TIVOLUX_AVX2_ROWS void BlendRow256(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                                   int count, uint32_t* out) {
  BlendRowVector<32>(upper, lower, weight, count, out);
}

TIVOLUX_AVX2_ROWS void ConvertRow256(const uint16_t* source, int count, const TargetFormat& f,
                                     uint32_t* out) {
  ConvertRowVector<32>(source, count, f, out);
}

// (a * (256 - weight) + b * weight + 128) >> 8 in sixteen 16-bit lanes.
TIVOLUX_AVX2_ROWS inline __m256i Mix16(__m256i a, __m256i b, __m256i weight) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
  const __m256i sum =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, weight)),
                       _mm256_set1_epi16(128));
  return _mm256_srli_epi16(sum, 8);
}

// Eight output columns per step: lane permutes pick each one's picture pixel
// and its right neighbour from the eight that start at the block's first,
// and a block with straddling columns blends the two by each lane's weight
// (0 for a column that shows one picture pixel: Blend(a, b, 0) is a).
TIVOLUX_AVX2_ROWS void GatherColumnsAvx2(const uint32_t* converted, const int32_t* blockSource,
                                         const uint32_t* blockOffsets, const uint16_t* blockWeights,
                                         int blocks, uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  for (int block = 0; block < blocks; ++block) {
    const __m256i offsets =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blockOffsets + 8 * block));
    const uint32_t* window = converted + blockSource[block];
    __m256i pixels = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), offsets);
    const uint16_t* weights = blockWeights + 32 * block;
    const __m256i weightLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i weightHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16));
    if (!_mm256_testz_si256(_mm256_or_si256(weightLow, weightHigh),
                            _mm256_or_si256(weightLow, weightHigh))) {
      const __m256i next = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 1)), offsets);
      const __m256i low =
          Mix16(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(next, zero), weightLow);
      const __m256i high =
          Mix16(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(next, zero), weightHigh);
      pixels = _mm256_packus_epi16(low, high);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * block), pixels);
  }
}

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

// 5 and 6 bits widened to 8 by repeating their top bits, as displays do.
uint32_t Widen5(uint32_t value) {
  return (value << 3) | (value >> 2);
}

}  // namespace

// Stage 1.
PictureLayout FitPicture(int outputWidth, int outputHeight, ScaleMode mode) {
  PictureLayout layout;
  if (outputWidth <= 0 || outputHeight <= 0) {
    layout.Width = layout.Height = 0;
    return layout;
  }
  const bool fits = outputWidth >= PictureWidth && outputHeight >= PictureHeight;
  if (mode == ScaleMode::WholeFactor && fits) {
    const int factor = WholeFactor(outputWidth, outputHeight);
    layout.Width = PictureWidth * factor;
    layout.Height = PictureHeight * factor;
  } else if (int64_t{outputWidth} * 3 >= int64_t{outputHeight} * 4) {
    layout.Height = outputHeight;
    layout.Width = static_cast<int>(int64_t{outputHeight} * 4 / 3);
  } else {
    layout.Width = outputWidth;
    layout.Height = static_cast<int>(int64_t{outputWidth} * 3 / 4);
  }
  layout.Scale = WholeFactor(layout.Width, layout.Height);
  layout.X = (outputWidth - layout.Width) / 2;
  layout.Y = (outputHeight - layout.Height) / 2;
  return layout;
}

// Stage 2.
int PrescaleFactor(int size, int pictureSize) {
  return std::max(1, (size + pictureSize - 1) / pictureSize);
}

// Stage 3 along one axis. Output pixel x samples the prescaled picture at its
// centre, u = (x + 0.5) * prescaled / outputSize - 0.5, held to the picture;
// it blends prescaled pixels floor(u) and floor(u) + 1 by frac(u), which only
// matters where those two belong to different picture pixels. Calls
// sample(x, picture pixel, weight towards the next one, 0 for none).
template <typename Sample>
void ForEachSample(int outputSize, int pictureSize, Sample sample) {
  const int64_t factor = PrescaleFactor(outputSize, pictureSize);
  const int64_t prescaled = pictureSize * factor;
  for (int64_t x = 0; x < outputSize; ++x) {
    const int64_t u = (2 * x + 1) * prescaled * 128 / outputSize - 128;  // in 1/256
    int64_t position = u < 0 ? 0 : u >> 8;
    int64_t weight = u < 0 ? 0 : u & 255;
    if (position >= prescaled - 1) position = prescaled - 1, weight = 0;
    if ((position + 1) % factor != 0) weight = 0;  // both neighbours in one picture pixel
    sample(static_cast<int>(x), static_cast<int>(position / factor), static_cast<uint32_t>(weight));
  }
}

void SoftwareScaler::PlanColumns() {
  columnSource_.assign(static_cast<size_t>(layout_.Width), 0);
  blended_.clear();
  ForEachSample(layout_.Width, PictureWidth, [&](int x, int source, uint32_t weight) {
    columnSource_[static_cast<size_t>(x)] = source;
    if (weight) blended_.push_back({x, source, weight});
  });
}

// The filter only shrinks, so at most one output row straddles an edge.
void SoftwareScaler::PlanRows() {
  rows_.assign(PictureHeight, RowRun{});
  ForEachSample(layout_.Height, PictureHeight, [&](int, int source, uint32_t weight) {
    RowRun& run = rows_[static_cast<size_t>(source)];
    if (weight)
      run.Weight = static_cast<uint16_t>(weight);
    else
      ++run.Pure;
  });
}

bool ScalerLoopsAvailable(ScalerLoops loops) {
  switch (loops) {
    case ScalerLoops::Portable:
    case ScalerLoops::Vector:
      return true;
    case ScalerLoops::Avx2:
#if defined(TIVOLUX_SCALER_AVX2)
      static const bool avx2 = CpuHasAvx2();
      return avx2;
#else
      return false;
#endif
  }
  return false;
}

ScalerLoops BestScalerLoops() {
  return ScalerLoopsAvailable(ScalerLoops::Avx2) ? ScalerLoops::Avx2 : ScalerLoops::Vector;
}

bool SoftwareScaler::UseLoops(ScalerLoops loops) {
  if (!ScalerLoopsAvailable(loops)) return false;
  loops_ = loops;
  return true;
}

// Blocks of eight output columns for the lane permutes, when every block's
// columns lie within eight picture columns of its first.
void SoftwareScaler::PlanBlocks() {
  blockSource_.clear();
  blockOffsets_.clear();
  blockWeights_.clear();
  const int width = layout_.Width;
  for (int first = 0; first < width; first += 8) {
    const int32_t source = columnSource_[static_cast<size_t>(first)];
    blockSource_.push_back(source);
    for (int x = first; x < first + 8; ++x) {
      const int32_t offset = x < width ? columnSource_[static_cast<size_t>(x)] - source : 0;
      if (offset > 7) {
        blockSource_.clear();
        blockOffsets_.clear();
        return;
      }
      blockOffsets_.push_back(static_cast<uint32_t>(offset));
    }
  }
  // Each column's weight in its four channels' 16-bit lanes, in the order
  // the byte unpacks leave them: per 128-bit half of a block, its first two
  // pixels in the low vector, its last two in the high one.
  blockWeights_.assign(blockSource_.size() * 32, 0);
  for (const BlendedColumn& column : blended_) {
    const int block = column.X / 8, lane = column.X % 8;
    const int vector = lane % 4 / 2, slot = lane / 4 * 2 + lane % 2;
    for (int channel = 0; channel < 4; ++channel)
      blockWeights_[static_cast<size_t>(32 * block + 16 * vector + 4 * slot + channel)] =
          static_cast<uint16_t>(column.Weight);
  }
}

void SoftwareScaler::Configure(const PictureLayout& layout, int targetWidth, int targetHeight,
                               const TargetFormat& format) {
  targetWidth_ = std::max(targetWidth, 0);
  targetHeight_ = std::max(targetHeight, 0);
  const bool inside = layout.X >= 0 && layout.Y >= 0 && layout.Width >= 0 && layout.Height >= 0 &&
                      layout.X + layout.Width <= targetWidth_ &&
                      layout.Y + layout.Height <= targetHeight_;
  layout_ = inside ? layout : FitPicture(targetWidth_, targetHeight_);
  black_ = format.Opaque;
  format_ = format;
  // RGB565 conversion by the high and the low byte: red and the top of green
  // come from the high byte, the rest of green and blue from the low byte; a
  // channel's widening needs only its own top bits, so the halves just OR.
  for (uint32_t byte = 0; byte < 256; ++byte) {
    const uint32_t red = byte >> 3, greenTop = byte & 7;
    highByte_[byte] = (Widen5(red) << format.RedShift) |
                      (((greenTop << 5) | (greenTop >> 1)) << format.GreenShift) | format.Opaque;
    const uint32_t greenLow = byte >> 5, blue = byte & 31;
    lowByte_[byte] = ((greenLow << 2) << format.GreenShift) | (Widen5(blue) << format.BlueShift);
  }
  PlanColumns();
  PlanRows();
  PlanBlocks();
  // Room for the last blend's right neighbour and the last permute's window.
  converted_.assign(PictureWidth + 8, 0);
  // Scaled rows in whole blocks of eight.
  const size_t rowPixels = (static_cast<size_t>(layout_.Width) + 7) / 8 * 8;
  upper_.assign(rowPixels, 0);
  lower_.assign(rowPixels, 0);
  previous_.assign(static_cast<size_t>(PictureWidth) * PictureHeight, 0);
  changed_.assign(PictureHeight + 1, 1);
}

// Converts one picture row and scales it along x: every column first takes
// its picture pixel, then the few straddling ones are blended.
void SoftwareScaler::ScaleRow(const uint16_t* source, uint32_t* row) {
  uint32_t* __restrict converted = converted_.data();
  const int width = layout_.Width;
  const int32_t* __restrict columnSource = columnSource_.data();
  uint32_t* __restrict out = row;
  switch (loops_) {
    case ScalerLoops::Portable:
      for (int x = 0; x < PictureWidth; ++x)
        converted[x] = highByte_[source[x] >> 8] | lowByte_[source[x] & 0xFF];
      for (int x = 0; x < width; ++x) out[x] = converted[columnSource[x]];
      break;
    case ScalerLoops::Vector:
      ConvertRow128(source, PictureWidth, format_, converted);
      for (int x = 0; x < width; ++x) out[x] = converted[columnSource[x]];
      break;
    case ScalerLoops::Avx2:
#if defined(TIVOLUX_SCALER_AVX2)
      ConvertRow256(source, PictureWidth, format_, converted);
      if (!blockSource_.empty()) {
        GatherColumnsAvx2(converted, blockSource_.data(), blockOffsets_.data(),
                          blockWeights_.data(), static_cast<int>(blockSource_.size()), out);
        return;  // the straddling columns are blended too
      }
      for (int x = 0; x < width; ++x) out[x] = converted[columnSource[x]];
#endif
      break;
  }
  for (const BlendedColumn& column : blended_)
    row[column.X] = Blend(converted[column.Source], converted[column.Source + 1], column.Weight);
}

// out[x] = Blend(upper[x], lower[x], weight) across the picture's width.
void SoftwareScaler::BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                               uint32_t* out) const {
  const int width = layout_.Width;
  switch (loops_) {
    case ScalerLoops::Portable:
      for (int x = 0; x < width; ++x) out[x] = Blend(upper[x], lower[x], weight);
      return;
    case ScalerLoops::Vector:
      return BlendRow128(upper, lower, weight, width, out);
    case ScalerLoops::Avx2:
#if defined(TIVOLUX_SCALER_AVX2)
      return BlendRow256(upper, lower, weight, width, out);
#endif
      break;
  }
}

void SoftwareScaler::ClearBorders(uint8_t* target, int pitchBytes) const {
  auto fill = [&](int y, int x, int count) {
    if (count > 0)
      std::fill_n(
          reinterpret_cast<uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitchBytes) + x,
          count, black_);
  };
  const int right = layout_.X + layout_.Width;
  for (int y = 0; y < targetHeight_; ++y) {
    if (y < layout_.Y || y >= layout_.Y + layout_.Height) {
      fill(y, 0, targetWidth_);
    } else {
      fill(y, 0, layout_.X);
      fill(y, right, targetWidth_ - right);
    }
  }
}

void SoftwareScaler::MarkChangedRows(const uint16_t* picture, bool everything) {
  const size_t rowBytes = PictureWidth * sizeof(uint16_t);
  for (int y = 0; y < PictureHeight; ++y) {
    const uint16_t* row = picture + y * PictureWidth;
    uint16_t* kept = previous_.data() + y * PictureWidth;
    const bool changed = everything || std::memcmp(row, kept, rowBytes) != 0;
    changed_[static_cast<size_t>(y)] = changed;
    if (changed) std::memcpy(kept, row, rowBytes);
  }
}

// Stage 3 along y: a picture row's pure output rows are copies of its scaled
// row; a blended row mixes the scaled rows on either side of the edge. Rows
// made only of unchanged picture rows are left as they are.
RowSpan SoftwareScaler::Draw(const uint16_t* picture, uint8_t* target, int pitchBytes,
                             bool everything) {
  RowSpan span;
  if (everything) {
    ClearBorders(target, pitchBytes);
    span = {0, targetHeight_};
  }
  if (layout_.Width <= 0 || layout_.Height <= 0) return span;
  MarkChangedRows(picture, everything);
  const size_t rowBytes = static_cast<size_t>(layout_.Width) * 4;
  uint8_t* out = target + static_cast<std::ptrdiff_t>(layout_.Y) * pitchBytes + layout_.X * 4;
  int outY = layout_.Y;
  int top = -1, bottom = -1;
  uint32_t* upper = upper_.data();
  uint32_t* lower = lower_.data();
  int held = -1;  // the picture row whose scaled copy `upper` holds
  for (int y = 0; y < PictureHeight; ++y) {
    const RowRun run = rows_[static_cast<size_t>(y)];
    const int outputRows = run.Pure + (run.Weight ? 1 : 0);
    const bool pureChanged = changed_[static_cast<size_t>(y)];
    const bool blendChanged = run.Weight && (pureChanged || changed_[static_cast<size_t>(y) + 1]);
    if (!pureChanged && !blendChanged) {
      out += static_cast<std::ptrdiff_t>(outputRows) * pitchBytes;
      outY += outputRows;
      continue;
    }
    if (top < 0) top = outY;
    bottom = outY + outputRows;
    if (held != y) ScaleRow(picture + y * PictureWidth, upper);
    held = y;
    for (int copy = 0; copy < run.Pure; ++copy, out += pitchBytes) {
      if (pureChanged) std::memcpy(out, upper, rowBytes);
    }
    outY += outputRows;
    if (!run.Weight) continue;
    ScaleRow(picture + (y + 1) * PictureWidth, lower);
    BlendRows(upper, lower, run.Weight, reinterpret_cast<uint32_t*>(out));
    out += pitchBytes;
    std::swap(upper, lower);
    held = y + 1;
  }
  if (!everything && top >= 0) span = {top, bottom};
  return span;
}

// Stage 4.
PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout) {
  const double ratioX = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
  const double ratioY = windowHeight > 0 ? static_cast<double>(outputHeight) / windowHeight : 1.0;
  // The centre of the window point, in output pixels, relative to the picture.
  const double outputX = (windowX + 0.5) * ratioX - layout.X;
  const double outputY = (windowY + 0.5) * ratioY - layout.Y;
  const double pictureX =
      layout.Width > 0 ? std::floor(outputX * PictureWidth / layout.Width) : 0.0;
  const double pictureY =
      layout.Height > 0 ? std::floor(outputY * PictureHeight / layout.Height) : 0.0;
  PicturePoint point;
  point.X = static_cast<int32_t>(std::clamp(pictureX, 0.0, PictureWidth - 1.0));
  point.Y = static_cast<int32_t>(std::clamp(pictureY, 0.0, PictureHeight - 1.0));
  return point;
}

// Stage 5.
WindowSize WindowedSize(int scale, double pixelsPerPoint, int usableWidth, int usableHeight) {
  if (!(pixelsPerPoint > 0)) pixelsPerPoint = 1.0;
  int factor = std::max(scale, 1);
  if (usableWidth > 0 && usableHeight > 0)
    factor =
        std::min(factor, WholeFactor(usableWidth * pixelsPerPoint, usableHeight * pixelsPerPoint));
  WindowSize size;
  size.Width = static_cast<int>(std::lround(PictureWidth * factor / pixelsPerPoint));
  size.Height = static_cast<int>(std::lround(PictureHeight * factor / pixelsPerPoint));
  return size;
}
