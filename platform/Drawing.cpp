// The three drawing operations of an image list item onto a 16-bit surface:
// the plain copy, the stretched additive draw and the rotated additive draw.
// All clip before their inner loops, allocate nothing and step in integers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/DrawingPath.h"
#include "platform/DrawingTargets.h"
#include "platform/ImageList.h"
#include "platform/RotationMapping.h"

#if defined(TIVOLUX_SSE2_DRAWING)
#include <emmintrin.h>
#endif
#if defined(TIVOLUX_AVX2_DRAWING)
#include <immintrin.h>
#endif

namespace {

// The per-pixel helpers must melt into their loops, or the loop state ends
// up in memory behind every vector store.
#define TIVOLUX_INLINE inline __attribute__((always_inline))
// The same for the lambdas of the loops.
#define TIVOLUX_INLINE_LAMBDA __attribute__((always_inline))

// One pattern's pixels within an item's display copy.
struct PatternPixels {
  const uint16_t* Origin = nullptr;  // the pattern's top-left pixel
  int32_t Stride = 0;                // pixels per row of the whole copy
  int32_t Width = 0;
  int32_t Height = 0;
  TRect Lit;  // the box within the pattern that additive draws need to visit
  const uint16_t* PackedLit = nullptr;  // the lit box packed, when it is small
};

// The pattern grid is the one fixed when the display copy was built, so a
// picture changed later can never make a draw read outside the copy.
TIVOLUX_INLINE bool FindPattern(const TPictureCollectionItem& item, int32_t pattern,
                                PatternPixels& out) {
  if (!item.HasDisplayCopy || pattern < 0 ||
      static_cast<size_t>(pattern) >= item.DisplayPatterns.size())
    return false;
  if (item.DisplayPixels.size() !=
      static_cast<size_t>(item.DisplayWidth) * static_cast<size_t>(item.DisplayHeight))
    return false;
  const TPatternBox& box = item.DisplayPatterns[pattern];
  out.Origin = item.DisplayPixels.data() + box.Offset;
  out.Stride = item.DisplayWidth;
  out.Width = item.DisplayPatternWidth;
  out.Height = item.DisplayPatternHeight;
  out.Lit = box.Lit;
  out.PackedLit =
      box.LitOffset == NoPackedLit ? nullptr : item.DisplayLitPixels.data() + box.LitOffset;
  return true;
}

// The colour the additive draws skip. Black adds nothing, so it stands in
// when the item has no transparent colour.
uint16_t AdditiveKey(const TPictureCollectionItem& item) {
  return item.Transparent ? item.DisplayTransparent : 0;
}

// Below this, alpha scales even a full 6-bit channel to 0 (63 * 4 / 256):
// the draw would add nothing.
constexpr int32_t MinVisibleAlpha = 5;

// Saturating per-channel sum of two RGB565 pixels.
TIVOLUX_INLINE uint16_t AddSaturated(uint32_t d, uint32_t s) {
  uint32_t r = (d & 0xF800) + (s & 0xF800);
  uint32_t g = (d & 0x07E0) + (s & 0x07E0);
  uint32_t b = (d & 0x001F) + (s & 0x001F);
  r = r > 0xF800 ? 0xF800 : r;
  g = g > 0x07E0 ? 0x07E0 : g;
  b = b > 0x001F ? 0x001F : b;
  return static_cast<uint16_t>(r | g | b);
}

// Each channel of an RGB565 pixel times alpha / 256, rounded down: the three
// channels are spread 16 bits apart so one multiply scales them all.
TIVOLUX_INLINE uint32_t ScaledChannels(uint32_t s, uint32_t alpha) {
  const uint64_t spread =
      (s & 0x001F) | (uint64_t{s & 0x07E0} << 11) | (uint64_t{s & 0xF800} << 21);
  const uint64_t product = spread * alpha;
  return static_cast<uint32_t>(((product >> 8) & 0x001F) | ((product >> 19) & 0x07E0) |
                               ((product >> 29) & 0xF800));
}

// Adds one source pixel unless it is the key colour. Branch-free: sprites
// mix black and lit pixels too unpredictably for a test per pixel to pay,
// and black adds nothing.
template <bool Scaled, bool BlackKey>
TIVOLUX_INLINE void AddPixel(uint16_t& dest, uint32_t s, uint32_t key, uint32_t alpha) {
  if constexpr (!BlackKey) s = s == key ? 0 : s;
  if constexpr (Scaled) s = ScaledChannels(s, alpha);
  dest = AddSaturated(dest, s);
}

#if defined(TIVOLUX_SSE2_DRAWING)
// AddPixel for eight pixels, with alpha * 256 in every lane: each channel is
// moved to the top of its 16-bit lane so that an unsigned saturating add caps
// it.
template <bool Scaled, bool BlackKey>
TIVOLUX_INLINE __m128i AddEight(__m128i d, __m128i s, __m128i key, __m128i alpha) {
  const __m128i red = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i green = _mm_set1_epi16(0x07E0);
  if constexpr (!BlackKey) s = _mm_andnot_si128(_mm_cmpeq_epi16(s, key), s);
  __m128i sr, sg, sb;
  if constexpr (Scaled) {
    // alpha arrives times 256: the high half of channel-in-place times that
    // is channel * alpha / 256 shifted so that one mask keeps the whole part.
    sr = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(s, red), alpha), red);
    sg = _mm_slli_epi16(_mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(s, green), alpha), green), 5);
    sb = _mm_slli_epi16(_mm_mulhi_epu16(_mm_and_si128(s, _mm_set1_epi16(0x001F)), alpha), 11);
  } else {
    sr = _mm_and_si128(s, red);
    sg = _mm_slli_epi16(_mm_and_si128(s, green), 5);
    sb = _mm_slli_epi16(s, 11);
  }
  const __m128i r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, red), sr), red);
  const __m128i g = _mm_adds_epu16(_mm_slli_epi16(_mm_and_si128(d, green), 5), sg);
  const __m128i b = _mm_adds_epu16(_mm_slli_epi16(d, 11), sb);
  return _mm_or_si128(_mm_or_si128(r, _mm_slli_epi16(_mm_srli_epi16(g, 10), 5)),
                      _mm_srli_epi16(b, 11));
}
#endif

#if defined(TIVOLUX_SSE2_DRAWING)
// TailLaneMasks[n][i]: all ones for the first n of eight lanes, else 0.
constexpr auto TailLaneMasks = [] {
  std::array<std::array<int64_t, 8>, 8> masks{};
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 8; ++i) masks[n][i] = i < n ? -1 : 0;
  return masks;
}();
#endif

// Adds `count` source pixels onto to[0..count): pixel k is source[index()],
// index() called in order for each pixel, and up to seven times more at the
// end of the row. Pixels up to `end` may be rewritten unchanged, so the last
// few of a row share a full vector step when there is room: lanes past the
// row read source[0] and are then dropped. The portable path takes one
// pixel at a time.
template <DrawingPath Path, bool Scaled, bool BlackKey, typename Index>
TIVOLUX_INLINE void AddRow(uint16_t* to, int64_t count, const uint16_t* end, uint16_t key,
                           int32_t alpha, const uint16_t* source, Index&& index) {
#if defined(TIVOLUX_SSE2_DRAWING)
  if constexpr (Path != DrawingPath::Portable) {
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(Scaled ? alpha << 8 : 0));
    const auto step = [&](__m128i s) TIVOLUX_INLINE_LAMBDA {
      auto* lanes = reinterpret_cast<__m128i*>(to);
      _mm_storeu_si128(lanes, AddEight<Scaled, BlackKey>(_mm_loadu_si128(lanes), s, keys, alphas));
    };
    for (; count >= 8; count -= 8, to += 8) {
      __m128i s = _mm_cvtsi32_si128(source[index()]);
      s = _mm_insert_epi16(s, source[index()], 1);
      s = _mm_insert_epi16(s, source[index()], 2);
      s = _mm_insert_epi16(s, source[index()], 3);
      s = _mm_insert_epi16(s, source[index()], 4);
      s = _mm_insert_epi16(s, source[index()], 5);
      s = _mm_insert_epi16(s, source[index()], 6);
      s = _mm_insert_epi16(s, source[index()], 7);
      step(s);
    }
    if (count > 0 && end - to >= 8) {
      // Every lane calls index() and masks its result from a table: a branch
      // per lane would follow the row lengths and mispredict.
      const int64_t* keep = TailLaneMasks[count].data();
      const auto lane = [&](int64_t i) TIVOLUX_INLINE_LAMBDA {
        const int64_t at = index();
        return source[at & keep[i]];
      };
      __m128i s = _mm_cvtsi32_si128(lane(0));
      s = _mm_insert_epi16(s, lane(1), 1);
      s = _mm_insert_epi16(s, lane(2), 2);
      s = _mm_insert_epi16(s, lane(3), 3);
      s = _mm_insert_epi16(s, lane(4), 4);
      s = _mm_insert_epi16(s, lane(5), 5);
      s = _mm_insert_epi16(s, lane(6), 6);
      s = _mm_insert_epi16(s, lane(7), 7);
      // Lanes past the row read source[0]; make them add nothing.
      const __m128i inRow = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(count)),
                                            _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      step(_mm_and_si128(s, inRow));
      return;
    }
  }
#endif
  (void)end;
  for (; count > 0; --count, ++to) AddPixel<Scaled, BlackKey>(*to, source[index()], key, alpha);
}

// AddRow for source pixels that lie side by side (an unstretched draw):
// vector steps load eight of them at once, and the row's last few share one
// more step when the surface and the source have room for it, the lanes past
// the row masked off.
template <DrawingPath Path, bool Scaled, bool BlackKey>
TIVOLUX_INLINE void AddContiguousRow(uint16_t* to, int64_t count, const uint16_t* end, uint16_t key,
                                     int32_t alpha, const uint16_t* source,
                                     const uint16_t* sourceEnd) {
#if defined(TIVOLUX_SSE2_DRAWING)
  if constexpr (Path != DrawingPath::Portable) {
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(Scaled ? alpha << 8 : 0));
    const auto step = [&](__m128i s) TIVOLUX_INLINE_LAMBDA {
      auto* lanes = reinterpret_cast<__m128i*>(to);
      _mm_storeu_si128(lanes, AddEight<Scaled, BlackKey>(_mm_loadu_si128(lanes), s, keys, alphas));
    };
    for (; count >= 8; count -= 8, to += 8, source += 8)
      step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
    if (count > 0 && end - to >= 8 && sourceEnd - source >= 8) {
      const __m128i inRow = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(count)),
                                            _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      step(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), inRow));
      return;
    }
  }
#endif
  (void)sourceEnd;
  int64_t next = 0;
  AddRow<Path, Scaled, BlackKey>(to, count, end, key, alpha, source,
                                 [&]() TIVOLUX_INLINE_LAMBDA { return next++; });
}

// A block of unstretched rows: Rows rows of Count pixels from From (rows
// SourceStride apart) added onto To (rows a screen width apart).
struct ContiguousBlock {
  uint16_t* To;
  const uint16_t* From;
  int64_t SourceStride;
  int32_t Rows, Count;
  const uint16_t* End;        // of the surface
  const uint16_t* SourceEnd;  // of the display copy
  uint16_t Key;
  int32_t Alpha;
};

// The block eight pixels per step, or one by one on the portable path.
template <DrawingPath Path, bool Scaled, bool BlackKey>
void AddContiguousBlock(const ContiguousBlock& block) {
  const uint16_t* from = block.From;
  uint16_t* to = block.To;
  for (int32_t row = 0; row < block.Rows;
       ++row, to += TDXSurface::Width, from += block.SourceStride)
    AddContiguousRow<Path, Scaled, BlackKey>(to, block.Count, block.End, block.Key, block.Alpha,
                                             from, block.SourceEnd);
}

#if defined(TIVOLUX_AVX2_DRAWING)
#define TIVOLUX_AVX2 __attribute__((target("avx2")))
#define TIVOLUX_AVX2_INLINE TIVOLUX_AVX2 inline __attribute__((always_inline))

#if !defined(__clang__)
// The 256-bit helpers are internal, so the vector-argument ABI note does not
// concern them.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// AddEight for sixteen pixels.
template <bool Scaled, bool BlackKey>
TIVOLUX_AVX2_INLINE __m256i AddSixteen(__m256i d, __m256i s, __m256i key, __m256i alpha) {
  const __m256i red = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i green = _mm256_set1_epi16(0x07E0);
  const __m256i blue = _mm256_set1_epi16(0x001F);
  if constexpr (!BlackKey) s = _mm256_andnot_si256(_mm256_cmpeq_epi16(s, key), s);
  __m256i sr, sg, sb;
  if constexpr (Scaled) {
    sr = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(s, red), alpha), red);
    sg = _mm256_slli_epi16(
        _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(s, green), alpha), green), 5);
    sb = _mm256_slli_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, blue), alpha), 11);
  } else {
    sr = _mm256_and_si256(s, red);
    sg = _mm256_slli_epi16(_mm256_and_si256(s, green), 5);
    sb = _mm256_slli_epi16(s, 11);
  }
  const __m256i r = _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(d, red), sr), red);
  const __m256i g = _mm256_adds_epu16(_mm256_slli_epi16(_mm256_and_si256(d, green), 5), sg);
  const __m256i b = _mm256_adds_epu16(_mm256_slli_epi16(d, 11), sb);
  return _mm256_or_si256(_mm256_or_si256(r, _mm256_and_si256(_mm256_srli_epi16(g, 5), green)),
                         _mm256_srli_epi16(b, 11));
}

template <bool Scaled, bool BlackKey>
TIVOLUX_AVX2_INLINE void AddStep(uint16_t* to, __m256i s, __m256i keys, __m256i alphas) {
  auto* at = reinterpret_cast<__m256i*>(to);
  _mm256_storeu_si256(at, AddSixteen<Scaled, BlackKey>(_mm256_loadu_si256(at), s, keys, alphas));
}

// The block sixteen pixels per step; a row's last few share one more step,
// the lanes past the row masked off, when the surface and the source have
// room for it.
template <bool Scaled, bool BlackKey>
TIVOLUX_AVX2 void AddContiguousBlockAvx2(const ContiguousBlock block) {
  const __m256i keys = _mm256_set1_epi16(static_cast<short>(block.Key));
  const __m256i alphas = _mm256_set1_epi16(static_cast<short>(Scaled ? block.Alpha << 8 : 0));
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  uint16_t* rowTo = block.To;
  const uint16_t* rowFrom = block.From;
  for (int32_t row = 0; row < block.Rows;
       ++row, rowTo += TDXSurface::Width, rowFrom += block.SourceStride) {
    uint16_t* to = rowTo;
    const uint16_t* from = rowFrom;
    int32_t count = block.Count;
    for (; count >= 16; count -= 16, to += 16, from += 16)
      AddStep<Scaled, BlackKey>(to, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)),
                                keys, alphas);
    if (count == 0) continue;
    if (block.End - to >= 16 && block.SourceEnd - from >= 16) {
      const __m256i inRow = _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(count)), lanes);
      AddStep<Scaled, BlackKey>(
          to, _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), inRow),
          keys, alphas);
    } else {
      for (; count > 0; --count, ++to, ++from)
        AddPixel<Scaled, BlackKey>(*to, *from, block.Key, block.Alpha);
    }
  }
}
#endif

// Calls body.template operator()<Path, Scaled, BlackKey>() with the active
// path and the loop variant for this alpha and key; alpha is known to be
// positive.
template <DrawingPath Path, typename Body>
void WithAddVariantOf(int32_t alpha, uint16_t key, Body& body) {
  const bool scaled = alpha < 255;
  if (key == 0) {
    scaled ? body.template operator()<Path, true, true>()
           : body.template operator()<Path, false, true>();
  } else {
    scaled ? body.template operator()<Path, true, false>()
           : body.template operator()<Path, false, false>();
  }
}

template <typename Body>
void WithAddVariant(int32_t alpha, uint16_t key, Body&& body) {
  switch (ActiveDrawingPath()) {
#if defined(TIVOLUX_SSE2_DRAWING)
    case DrawingPath::Sse2:
      return WithAddVariantOf<DrawingPath::Sse2>(alpha, key, body);
#endif
#if defined(TIVOLUX_AVX2_DRAWING)
    case DrawingPath::Avx2:
      return WithAddVariantOf<DrawingPath::Avx2>(alpha, key, body);
#endif
#if defined(TIVOLUX_AVX512_DRAWING)
    case DrawingPath::Avx512:
      return WithAddVariantOf<DrawingPath::Avx512>(alpha, key, body);
#endif
    default:
      return WithAddVariantOf<DrawingPath::Portable>(alpha, key, body);
  }
}

// ---- rotated draw: the covered columns of each row ----

// Quotient rounded down and remainder in [0, d) of n / d, d > 0. A truncated
// double quotient is within one of it while n is exact as a double, and much
// cheaper than a 64-bit division.
void FloorDivide(int64_t n, int64_t d, int64_t& quotient, int64_t& remainder) {
  constexpr int64_t Exact = int64_t{1} << 52;
  int64_t q;
  if (n > -Exact && n < Exact) {
    q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));  // truncated
  } else {
    q = n / d;
  }
  // The estimate is floor(n / d) or one more; corrected without branches,
  // since the signs of the numerators vary from draw to draw.
  int64_t r = n - q * d;
  const bool over = r < 0;
  r += over ? d : 0;
  q -= over;
  const bool under = r >= d;
  r -= under ? d : 0;
  q += under;
  quotient = q;
  remainder = r;
}

// floor(N / B) while N moves by a fixed amount each row, kept as quotient and
// remainder so no row needs a division.
class FloorTracker {
 public:
  void Start(int64_t n, int64_t b, int64_t perRow) {
    b_ = b;
    FloorDivide(n, b, q_, r_);
    FloorDivide(perRow, b, dq_, dr_);
  }
  void NextRow() {
    q_ += dq_;
    r_ += dr_;
    const bool carry = r_ >= b_;  // branch-free: the carry pattern is irregular
    r_ -= carry ? b_ : 0;
    q_ += carry;
  }
  int64_t Quotient() const { return q_; }
  int64_t Remainder() const { return r_; }
  int64_t Divisor() const { return b_; }

 private:
  int64_t q_ = 0, r_ = 0, b_ = 1, dq_ = 0, dr_ = 0;
};

// The columns k of a row where low <= a + k * b < high, with a growing by
// perRow from row to row, for b != 0. With L = high - low - 1 >= 0 and
// A = a - low, a falling coordinate (b < 0) is the rising one L - A with -b,
// and for b > 0 the columns are ceil(-A / b) <= k <= floor((L - A) / b): both
// ends from one tracked quotient, the second shifted by L's quotient plus
// one when the remainders carry. A coordinate that does not change along a
// row (b == 0) leaves every column: its rows are chosen by RowsInside.
class SpanBound {
 public:
  void Start(int64_t a, int64_t b, int64_t perRow, int64_t low, int64_t high) {
    if (b == 0) {  // a quotient that stays 0 with no carry, and an end far out
      tracker_.Start(0, 1, 0);
      spanQuotient_ = int64_t{1} << 40;
      spanRemainder_ = 0;
      return;
    }
    const int64_t limit = high - low - 1;
    int64_t rising = a - low;
    if (b < 0) rising = limit - rising, b = -b, perRow = -perRow;
    tracker_.Start(-rising, b, -perRow);
    FloorDivide(limit, b, spanQuotient_, spanRemainder_);
  }
  void Narrow(int64_t& first, int64_t& last) const {
    const int64_t q = tracker_.Quotient(), r = tracker_.Remainder();
    first = std::max(first, q + (r != 0));
    last = std::min(last, q + spanQuotient_ + (r + spanRemainder_ >= tracker_.Divisor()));
  }
  void NextRow() { tracker_.NextRow(); }

 private:
  int64_t spanQuotient_ = 0, spanRemainder_ = 0;  // of L by |b|
  FloorTracker tracker_;
};

// The rows [first, last] of `rows` where low <= value + row * perRow < high,
// for a coordinate the same all along each row; false when there are none.
bool RowsInside(int64_t value, int64_t perRow, int64_t low, int64_t high, int64_t rows,
                int64_t& first, int64_t& last) {
  const int64_t a = value - low, limit = high - low - 1;  // 0 <= a + row * perRow <= limit
  first = 0;
  last = rows - 1;
  if (perRow == 0) return a >= 0 && a <= limit;
  const int64_t rising = perRow > 0 ? a : limit - a, step = perRow > 0 ? perRow : -perRow;
  int64_t q, r;
  FloorDivide(-rising, step, q, r);
  first = std::max(first, q + (r != 0));
  FloorDivide(limit - rising, step, q, r);
  last = std::min(last, q);
  return first <= last;
}

struct ScreenBox {
  int32_t Left, Top, Right, Bottom;  // inclusive
};

// The fixed-point box [ULow, UHigh) x [VLow, VHigh) of the pattern that a
// rotated draw visits: the lit box of the pattern.
struct SampleBox {
  int64_t ULow, UHigh, VLow, VHigh;
};

// The nearest double; values that fit 64 bits (all but the most far-flung
// pivots) convert in one instruction instead of a library call.
double ToDouble(__int128 value) {
  const auto narrow = static_cast<int64_t>(value);
  return narrow == value ? static_cast<double>(narrow) : static_cast<double>(value);
}

// Screen pixels that can be covered: the corners of the turned sample box
// found by inverting the mapping, with a slack, or the whole screen when
// the mapping cannot be inverted. The row spans decide pixel by pixel.
bool CoveredBox(const RotationMapping& m, const SampleBox& sample, int32_t x, int32_t y,
                ScreenBox& box) {
  box = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
  const double det = static_cast<double>(m.UStepX) * static_cast<double>(m.VStepY) -
                     static_cast<double>(m.UStepY) * static_cast<double>(m.VStepX);
  if (det == 0) return true;
  const double inverse = 1 / det;
  // Turned forward, a sample offset (du, dv) lands at dx = du * a - dv * b,
  // dy = dv * c - du * d: each extreme over the four corners takes each
  // term at its own extreme.
  const double a = m.VStepY * inverse, b = m.UStepY * inverse;
  const double c = m.UStepX * inverse, d = m.VStepX * inverse;
  const double pivotU = ToDouble(m.U), pivotV = ToDouble(m.V);
  const double du0 = static_cast<double>(sample.ULow) - pivotU;
  const double du1 = static_cast<double>(sample.UHigh) - pivotU;
  const double dv0 = static_cast<double>(sample.VLow) - pivotV;
  const double dv1 = static_cast<double>(sample.VHigh) - pivotV;
  const auto span = [](double p, double q, double& low, double& high) {
    low = std::min(p, q), high = std::max(p, q);
  };
  double uaLow, uaHigh, vbLow, vbHigh, vcLow, vcHigh, udLow, udHigh;
  span(du0 * a, du1 * a, uaLow, uaHigh);
  span(dv0 * b, dv1 * b, vbLow, vbHigh);
  span(dv0 * c, dv1 * c, vcLow, vcHigh);
  span(du0 * d, du1 * d, udLow, udHigh);
  const double minX = uaLow - vbHigh, maxX = uaHigh - vbLow;
  const double minY = vcLow - udHigh, maxY = vcHigh - udLow;
  if (x + maxX + 1 < 0 || y + maxY + 1 < 0 || x + minX - 1 > ScreenWidth ||
      y + minY - 1 > ScreenHeight)
    return false;
  // The whole pixels within each extent, widened by far more than the
  // doubles above can be off, so that no covered pixel is left out.
  const double slackX =
      0x1p-16 +
      (std::fabs(uaLow) + std::fabs(uaHigh) + std::fabs(vbLow) + std::fabs(vbHigh)) * 0x1p-36;
  const double slackY =
      0x1p-16 +
      (std::fabs(vcLow) + std::fabs(vcHigh) + std::fabs(udLow) + std::fabs(udHigh)) * 0x1p-36;
  // Clamped first, so the conversions are exact and cannot overflow.
  const auto firstPixel = [](double value, int32_t size) {
    const double clamped = std::clamp<double>(value, 0, size - 1);
    const auto whole = static_cast<int32_t>(clamped);
    return whole + (whole < clamped);
  };
  const auto lastPixel = [](double value, int32_t size) {
    return static_cast<int32_t>(std::clamp<double>(value, 0, size - 1));
  };
  box.Left = firstPixel(x + minX - slackX, ScreenWidth);
  box.Right = lastPixel(x + maxX + slackX, ScreenWidth);
  box.Top = firstPixel(y + minY - slackY, ScreenHeight);
  box.Bottom = lastPixel(y + maxY + slackY, ScreenHeight);
  return true;
}

// The mapped value at a box corner, or false when it is so far out that no
// screen pixel can bring it back into the pattern.
bool ValueAt(__int128 pivotValue, int64_t stepX, int64_t stepY, int64_t dx, int64_t dy,
             int64_t& out) {
  constexpr int64_t Reach = int64_t{1} << 61;
  // Sprites near the screen: 64-bit arithmetic, unless a step overflows it.
  const auto pivot = static_cast<int64_t>(pivotValue);
  int64_t alongX, alongY, sum;
  if (pivot == pivotValue && !__builtin_mul_overflow(dx, stepX, &alongX) &&
      !__builtin_mul_overflow(dy, stepY, &alongY) &&
      !__builtin_add_overflow(alongX, alongY, &sum) && !__builtin_add_overflow(sum, pivot, &sum)) {
    if (sum > Reach || sum < -Reach) return false;
    out = sum;
    return true;
  }
  const __int128 value =
      pivotValue + static_cast<__int128>(dx) * stepX + static_cast<__int128>(dy) * stepY;
  if (value > Reach || value < -Reach) return false;
  out = static_cast<int64_t>(value);
  return true;
}

// Everything the row loop of a rotated draw needs, passed by value so that
// it lives in registers: vector stores may alias anything in memory.
struct RotatedRows {
  const uint16_t* Origin;
  int64_t Stride;
  int32_t Top, Bottom, Left;
  int64_t LastColumn;  // of the box, counted from Left
  int64_t RowU, RowV;  // mapped values at the box's left column of the top row
  int64_t UStepX, UStepY, VStepX, VStepY;
  SpanBound SpanU, SpanV;
  uint16_t Key;
  int32_t Alpha;
};

template <DrawingPath Path, bool Scaled, bool BlackKey>
void AddRotatedRows(RotatedRows r, uint16_t* pixels) {
  const uint16_t* end = pixels + TDXSurface::Width * TDXSurface::Height;
  for (int32_t row = r.Top; row <= r.Bottom; ++row) {
    int64_t first = 0, last = r.LastColumn;
    r.SpanU.Narrow(first, last);
    r.SpanV.Narrow(first, last);
    if (first <= last) {
      int64_t u = r.RowU + first * r.UStepX, v = r.RowV + first * r.VStepX;
      uint16_t* to = pixels + row * TDXSurface::Width + r.Left + first;
      AddRow<Path, Scaled, BlackKey>(
          to, last - first + 1, end, r.Key, r.Alpha, r.Origin, [&]() TIVOLUX_INLINE_LAMBDA {
            const int64_t at = (v >> MappingFractionBits) * r.Stride + (u >> MappingFractionBits);
            u += r.UStepX;
            v += r.VStepX;
            return at;
          });
    }
    r.RowU += r.UStepY;
    r.RowV += r.VStepY;
    r.SpanU.NextRow();
    r.SpanV.NextRow();
  }
}

#if defined(TIVOLUX_AVX512_DRAWING)
#define TIVOLUX_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))
#define TIVOLUX_AVX512_INLINE TIVOLUX_AVX512 inline __attribute__((always_inline))

// ---- rotated draw of a small lit box held in registers (AVX-512) ----
//
// The packed lit box (at most 256 pixels, alpha applied, transparent pixels
// black) is a table in up to eight registers, looked up 32 pixels at a time
// with vpermt2w. Each step covers 32 columns of a row of the covered box, or
// 16 columns of two rows when the box is that narrow; lanes whose sample
// falls outside the lit box are masked off by unsigned compares, and masked
// loads and stores leave every other pixel untouched.
// The mapped values stay exact 64-bit fixed point, kept in 32-bit halves.

// Everything the row loop needs, in lit-box coordinates.
struct LitRows {
  const uint16_t* Table;  // the packed lit box, Width x Height
  int32_t Width, Height;
  int32_t Top, Bottom, Left, Columns;  // of the covered box
  uint64_t RowU, RowV;                 // at the box's left column of the top row
  int64_t UStepX, UStepY, VStepX, VStepY;
  int32_t Alpha;
};

// How the 32 lanes of a step cover the box: lane i samples column i of one
// row, or, for boxes of up to 16 columns, column i % 16 of row i / 16, so
// that narrow boxes take two rows per step.
enum class LaneLayout { OneRow, TwoRows };

// Two 256-bit halves as one register, low then high, by masked broadcasts:
// this compiler's own join and insert intrinsics start from an undefined
// register and warn of it.
TIVOLUX_AVX512_INLINE __m512i Joined(__m256i low, __m256i high) {
  return _mm512_mask_broadcast_i64x4(_mm512_maskz_broadcast_i64x4(0x0F, low), 0xF0, high);
}

// Each lane's offset from the step's first sample, split for exact carries:
// the low 32 bits (lanes 0-15 and 16-31) and the whole part as 16-bit lanes.
struct LaneOffsets {
  __m512i Low[2];
  __m512i Whole;
};

// Steps below this many pattern pixels per screen pixel keep every lane
// offset's whole part within 16 bits: at most 31 steps, or 15 along a row
// and one down. A sprite shrunk further takes the generic loop.
constexpr int64_t MaxLaneStep = int64_t{1} << (MappingFractionBits + 8);
// A step's first whole part is clamped to this: beyond it no lane can come
// back into the lit box, and the sum with an offset stays within 16 bits.
constexpr int64_t WholeClamp = 16384;

// k * step in every lane, wrapping like the rest of the lane arithmetic.
TIVOLUX_AVX512_INLINE __m512i Times(int64_t step, uint64_t k) {
  return _mm512_set1_epi64(static_cast<int64_t>(static_cast<uint64_t>(step) * k));
}

template <LaneLayout Layout>
TIVOLUX_AVX512_INLINE LaneOffsets OffsetsOf(int64_t stepX, int64_t stepY) {
  const __m512i first =
      _mm512_mullo_epi64(_mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_epi64(stepX));
  const __m512i second = _mm512_add_epi64(first, Times(stepX, 8));
  const __m512i onward = Layout == LaneLayout::OneRow ? Times(stepX, 16) : Times(stepY, 1);
  const __m512i third = _mm512_add_epi64(first, onward);
  const __m512i fourth = _mm512_add_epi64(second, onward);
  const __m512i low = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i high = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  LaneOffsets o;
  o.Low[0] = _mm512_permutex2var_epi32(first, low, second);
  o.Low[1] = _mm512_permutex2var_epi32(third, low, fourth);
  const __m256i wholeFirst =
      _mm512_maskz_cvtsepi32_epi16(0xFFFF, _mm512_permutex2var_epi32(first, high, second));
  const __m256i wholeSecond =
      _mm512_maskz_cvtsepi32_epi16(0xFFFF, _mm512_permutex2var_epi32(third, high, fourth));
  o.Whole = Joined(wholeFirst, wholeSecond);
  return o;
}

// The whole parts of base + offset for the 32 lanes, and which of them lie
// in [0, limit). A lane's low halves carry when their sum passes 2^32, that
// is when its offset's low half exceeds the complement of the base's.
TIVOLUX_AVX512_INLINE __m512i WholeParts(uint64_t base, const LaneOffsets& o, __m512i limit,
                                         __mmask32& inside) {
  const __m512i notBaseLow = _mm512_set1_epi32(static_cast<int32_t>(~static_cast<uint32_t>(base)));
  const __mmask32 carry = _mm512_kunpackw(_mm512_cmpgt_epu32_mask(o.Low[1], notBaseLow),
                                          _mm512_cmpgt_epu32_mask(o.Low[0], notBaseLow));
  const int64_t baseWhole = std::clamp<int64_t>(static_cast<int64_t>(base) >> MappingFractionBits,
                                                -WholeClamp, WholeClamp);
  __m512i whole = _mm512_add_epi16(_mm512_set1_epi16(static_cast<short>(baseWhole)), o.Whole);
  whole = _mm512_mask_sub_epi16(whole, carry, whole, _mm512_set1_epi16(-1));
  inside = _mm512_cmplt_epu16_mask(whole, limit);
  return whole;
}

// Table entries 0..64 * Pairs - 1 at the 32 indices.
template <int Pairs>
TIVOLUX_AVX512_INLINE __m512i LookUp(const __m512i* table, __m512i index) {
  const __m512i first = _mm512_permutex2var_epi16(table[0], index, table[1]);
  if constexpr (Pairs == 1) {
    return first;
  } else {
    const __mmask32 upper = _mm512_test_epi16_mask(index, _mm512_set1_epi16(64));
    const __m512i low =
        _mm512_mask_blend_epi16(upper, first, _mm512_permutex2var_epi16(table[2], index, table[3]));
    if constexpr (Pairs == 2) {
      return low;
    } else {
      const __m512i high =
          _mm512_mask_blend_epi16(upper, _mm512_permutex2var_epi16(table[4], index, table[5]),
                                  _mm512_permutex2var_epi16(table[6], index, table[7]));
      const __mmask32 top = _mm512_test_epi16_mask(index, _mm512_set1_epi16(128));
      return _mm512_mask_blend_epi16(top, low, high);
    }
  }
}

// Each channel of 32 RGB565 pixels times alpha / 256, rounded down; alpha
// arrives times 256 in every lane.
TIVOLUX_AVX512_INLINE __m512i Scaled32(__m512i s, __m512i alpha) {
  const __m512i red = _mm512_set1_epi16(static_cast<short>(0xF800));
  const __m512i green = _mm512_set1_epi16(0x07E0);
  const __m512i blue = _mm512_set1_epi16(0x001F);
  const __m512i r = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(s, red), alpha), red);
  const __m512i g = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_and_si512(s, green), alpha), green);
  const __m512i b = _mm512_mulhi_epu16(_mm512_and_si512(s, blue), alpha);
  return _mm512_ternarylogic_epi32(r, g, b, 0xFE);  // r | g | b
}

// Saturating per-channel sum of 32 pixel pairs: red, at the top of its lane,
// by an unsigned saturating add; green and blue, in place with room above
// them, by a plain add capped at the channel's full value.
TIVOLUX_AVX512_INLINE __m512i AddSaturated32(__m512i d, __m512i s) {
  const __m512i red = _mm512_set1_epi16(static_cast<short>(0xF800));
  const __m512i green = _mm512_set1_epi16(0x07E0);
  const __m512i blue = _mm512_set1_epi16(0x001F);
  // Green and blue below red's place cannot carry into it, so s need not be
  // masked before the saturating add.
  const __m512i r = _mm512_and_si512(_mm512_adds_epu16(_mm512_and_si512(d, red), s), red);
  const __m512i g = _mm512_min_epu16(
      _mm512_add_epi16(_mm512_and_si512(d, green), _mm512_and_si512(s, green)), green);
  const __m512i b = _mm512_min_epu16(
      _mm512_add_epi16(_mm512_and_si512(d, blue), _mm512_and_si512(s, blue)), blue);
  return _mm512_ternarylogic_epi32(r, g, b, 0xFE);  // r | g | b
}

TIVOLUX_AVX512_INLINE __mmask32 FirstLanes(int32_t count) {
  return count >= 32 ? ~__mmask32{0} : (__mmask32{1} << count) - 1;
}

template <bool Scaled, bool BlackKey>
TIVOLUX_AVX512_INLINE void AddContiguousChunk(uint16_t* to, const uint16_t* from, __mmask32 lanes,
                                              __m512i keys, __m512i alpha) {
  __m512i light = _mm512_maskz_loadu_epi16(lanes, from);
  if constexpr (!BlackKey)
    light = _mm512_maskz_mov_epi16(_mm512_cmpneq_epi16_mask(light, keys), light);
  if constexpr (Scaled) light = Scaled32(light, alpha);
  const __m512i dest = _mm512_maskz_loadu_epi16(lanes, to);
  _mm512_mask_storeu_epi16(to, lanes, AddSaturated32(dest, light));
}

template <bool Scaled, bool BlackKey>
TIVOLUX_AVX512 void AddContiguousBlockAvx512(const ContiguousBlock block) {
  const __m512i keys = _mm512_set1_epi16(static_cast<short>(block.Key));
  const __m512i alpha = _mm512_set1_epi16(static_cast<short>(Scaled ? block.Alpha << 8 : 0));
  // Every row has the same chunks: full ones, then the last, maybe partial.
  const int32_t fullChunks = (block.Count - 1) / 32;
  const __mmask32 lastLanes = FirstLanes(block.Count - 32 * fullChunks);
  uint16_t* rowTo = block.To;
  const uint16_t* rowFrom = block.From;
  for (int32_t row = 0; row < block.Rows;
       ++row, rowTo += TDXSurface::Width, rowFrom += block.SourceStride) {
    uint16_t* to = rowTo;
    const uint16_t* from = rowFrom;
    for (int32_t chunk = 0; chunk < fullChunks; ++chunk, to += 32, from += 32)
      AddContiguousChunk<Scaled, BlackKey>(to, from, ~__mmask32{0}, keys, alpha);
    AddContiguousChunk<Scaled, BlackKey>(to, from, lastLanes, keys, alpha);
  }
}

// What a step's lanes are found from: the lane offsets and the lit box.
struct StepLanes {
  LaneOffsets U, V;
  __m512i Width, Height;  // of the lit box, in every lane
};

// The lanes of a step that sample the lit box, among `columns`, and the
// lit-box index each of them shows.
TIVOLUX_AVX512_INLINE __mmask32 LitLanes(const StepLanes& s, uint64_t u, uint64_t v,
                                         __mmask32 columns, __m512i& index) {
  __mmask32 insideU, insideV;
  const __m512i wholeU = WholeParts(u, s.U, s.Width, insideU);
  const __m512i wholeV = WholeParts(v, s.V, s.Height, insideV);
  index = _mm512_add_epi16(_mm512_mullo_epi16(wholeV, s.Width), wholeU);
  return insideU & insideV & columns;
}

// One step of 32 columns of a row.
template <int Pairs>
TIVOLUX_AVX512_INLINE void AddLitChunk(const StepLanes& lanesOf, const __m512i* table, uint64_t u,
                                       uint64_t v, __mmask32 columns, uint16_t* to) {
  __m512i index;
  const __mmask32 lanes = LitLanes(lanesOf, u, v, columns, index);
  if (lanes == 0) return;
  const __m512i dest = _mm512_maskz_loadu_epi16(lanes, to);
  _mm512_mask_storeu_epi16(to, lanes, AddSaturated32(dest, LookUp<Pairs>(table, index)));
}

// The 32 pixels of a step in two rows of 16, the second a screen row below.
TIVOLUX_AVX512_INLINE __m512i LoadTwoRows(__mmask32 lanes, const uint16_t* at) {
  const __m512i first = _mm512_maskz_loadu_epi16(lanes & 0xFFFF, at);
  const __m256i second =
      _mm256_maskz_loadu_epi16(static_cast<__mmask16>(lanes >> 16), at + TDXSurface::Width);
  return _mm512_mask_broadcast_i64x4(first, 0xF0, second);
}

TIVOLUX_AVX512_INLINE void StoreTwoRows(__mmask32 lanes, uint16_t* at, __m512i pixels) {
  _mm512_mask_storeu_epi16(at, lanes & 0xFFFF, pixels);
  _mm256_mask_storeu_epi16(at + TDXSurface::Width, static_cast<__mmask16>(lanes >> 16),
                           _mm512_maskz_extracti64x4_epi64(0xF, pixels, 1));
}

template <int Pairs, LaneLayout Layout>
TIVOLUX_AVX512 void AddLitRowsAvx512(const LitRows& r, uint16_t* pixels) {
  __m512i table[2 * Pairs];
  const __m512i alpha = _mm512_set1_epi16(static_cast<short>(r.Alpha << 8));
  for (int i = 0; i < 2 * Pairs; ++i) {
    table[i] = _mm512_loadu_si512(r.Table + 32 * i);
    if (r.Alpha < 255) table[i] = Scaled32(table[i], alpha);
  }
  const StepLanes lanesOf = {OffsetsOf<Layout>(r.UStepX, r.UStepY),
                             OffsetsOf<Layout>(r.VStepX, r.VStepY),
                             _mm512_set1_epi16(static_cast<short>(r.Width)),
                             _mm512_set1_epi16(static_cast<short>(r.Height))};
  uint64_t rowU = r.RowU, rowV = r.RowV;
  uint16_t* rowTo = pixels + r.Top * TDXSurface::Width + r.Left;
  if constexpr (Layout == LaneLayout::TwoRows) {
    const __mmask32 columns = FirstLanes(r.Columns);  // at most 16
    const __mmask32 bothRows = columns | columns << 16;
    const uint64_t pairU = static_cast<uint64_t>(r.UStepY) * 2;
    const uint64_t pairV = static_cast<uint64_t>(r.VStepY) * 2;
    for (int32_t row = r.Top; row <= r.Bottom;
         row += 2, rowTo += 2 * TDXSurface::Width, rowU += pairU, rowV += pairV) {
      __m512i index;
      const __mmask32 lanes =
          LitLanes(lanesOf, rowU, rowV, row < r.Bottom ? bothRows : columns, index);
      if (lanes == 0) continue;
      StoreTwoRows(lanes, rowTo,
                   AddSaturated32(LoadTwoRows(lanes, rowTo), LookUp<Pairs>(table, index)));
    }
  } else {
    const uint64_t chunkU = static_cast<uint64_t>(r.UStepX) * 32;
    const uint64_t chunkV = static_cast<uint64_t>(r.VStepX) * 32;
    // Every row has the same chunks: full ones, then the last, maybe partial.
    const int32_t fullChunks = (r.Columns - 1) / 32;
    const __mmask32 lastColumns = FirstLanes(r.Columns - 32 * fullChunks);
    for (int32_t row = r.Top; row <= r.Bottom; ++row, rowTo += TDXSurface::Width) {
      uint64_t u = rowU, v = rowV;
      uint16_t* to = rowTo;
      for (int32_t chunk = 0; chunk < fullChunks; ++chunk, to += 32, u += chunkU, v += chunkV)
        AddLitChunk<Pairs>(lanesOf, table, u, v, ~__mmask32{0}, to);
      AddLitChunk<Pairs>(lanesOf, table, u, v, lastColumns, to);
      rowU += static_cast<uint64_t>(r.UStepY);
      rowV += static_cast<uint64_t>(r.VStepY);
    }
  }
}

template <int Pairs>
void AddLitRowsOfSize(const LitRows& r, uint16_t* pixels) {
  if (r.Columns <= 16) return AddLitRowsAvx512<Pairs, LaneLayout::TwoRows>(r, pixels);
  AddLitRowsAvx512<Pairs, LaneLayout::OneRow>(r, pixels);
}

// Whether the lane offsets of every step stay exact in 16 bits.
bool LitRowsFitLanes(const RotationMapping& m) {
  const auto small = [](int64_t step) { return step > -MaxLaneStep && step < MaxLaneStep; };
  return small(m.UStepX) && small(m.UStepY) && small(m.VStepX) && small(m.VStepY);
}

void AddLitRows(const LitRows& r, uint16_t* pixels) {
  const int32_t size = r.Width * r.Height;
  if (size <= 64) return AddLitRowsOfSize<1>(r, pixels);
  if (size <= 128) return AddLitRowsOfSize<2>(r, pixels);
  AddLitRowsOfSize<4>(r, pixels);
}
#endif

// Adds the pattern unstretched with its top-left pixel at (x, y): its lit
// box only, cut to the screen.
void AddUnstretched(const TPictureCollectionItem& item, const PatternPixels& source,
                    TDXSurface& dest, int64_t x, int64_t y, int32_t alpha) {
  const int64_t left = std::max<int64_t>(x + source.Lit.Left, 0);
  const int64_t top = std::max<int64_t>(y + source.Lit.Top, 0);
  const int64_t right = std::min<int64_t>(x + source.Lit.Right, TDXSurface::Width);
  const int64_t bottom = std::min<int64_t>(y + source.Lit.Bottom, TDXSurface::Height);
  if (left >= right || top >= bottom) return;
  const uint16_t key = AdditiveKey(item);
  const ContiguousBlock block = {&dest.Pixels[top * TDXSurface::Width + left],
                                 source.Origin + (top - y) * source.Stride + (left - x),
                                 source.Stride,
                                 static_cast<int32_t>(bottom - top),
                                 static_cast<int32_t>(right - left),
                                 dest.Pixels + TDXSurface::Width * TDXSurface::Height,
                                 item.DisplayPixels.data() + item.DisplayPixels.size(),
                                 key,
                                 alpha};
  WithAddVariant(alpha, key, [&]<DrawingPath Path, bool Scaled, bool BlackKey>() {
#if defined(TIVOLUX_AVX512_DRAWING)
    if constexpr (Path == DrawingPath::Avx512)
      return AddContiguousBlockAvx512<Scaled, BlackKey>(block);
#endif
#if defined(TIVOLUX_AVX2_DRAWING)
    if constexpr (Path == DrawingPath::Avx2) return AddContiguousBlockAvx2<Scaled, BlackKey>(block);
#endif
    AddContiguousBlock<Path, Scaled, BlackKey>(block);
  });
}

}  // namespace

void DrawPattern(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x, int32_t y,
                 int32_t pattern) {
  if (!dest.Drawing) return;
  PatternPixels source;
  if (!FindPattern(item, pattern, source)) return;
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + source.Width, TDXSurface::Width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + source.Height, TDXSurface::Height);
  if (left >= right || top >= bottom) return;
  // A value no RGB565 pixel has when the item has no transparent colour.
  const uint32_t key = item.Transparent ? item.DisplayTransparent : 0x10000;
  for (int64_t row = top; row < bottom; ++row) {
    const uint16_t* from = source.Origin + (row - y) * source.Stride + (left - x);
    uint16_t* to = &dest.Pixels[row * TDXSurface::Width];
    for (int64_t column = left; column < right; ++column, ++from) {
      if (*from != key) to[column] = *from;
    }
  }
}

void DrawPatternAdd(const TPictureCollectionItem& item, TDXSurface& dest, const TRect& rect,
                    int32_t pattern, int32_t alpha) {
  if (alpha < MinVisibleAlpha || !dest.Drawing) return;
  // Wholly off the screen (letters waiting below it, for one): nothing to do.
  if (rect.Right <= 0 || rect.Bottom <= 0 || rect.Left >= TDXSurface::Width ||
      rect.Top >= TDXSurface::Height)
    return;
  const int64_t width = int64_t{rect.Right} - rect.Left;
  const int64_t height = int64_t{rect.Bottom} - rect.Top;
  if (width <= 0 || height <= 0) return;
  PatternPixels source;
  if (!FindPattern(item, pattern, source)) return;
  if (width == source.Width && height == source.Height)  // copied 1:1, like every glyph
    return AddUnstretched(item, source, dest, rect.Left, rect.Top, alpha);
  // Destination offset i shows source pixel i * size / extent, so source
  // pixels [low, high) of the lit box show at offsets [ceil(low * extent /
  // size), ceil(high * extent / size)); the rest adds nothing.
  const auto firstOffset = [](int64_t sourceIndex, int64_t extent, int64_t size) {
    return (sourceIndex * extent + size - 1) / size;
  };
  const int64_t litLeft = rect.Left + firstOffset(source.Lit.Left, width, source.Width);
  const int64_t litRight = rect.Left + firstOffset(source.Lit.Right, width, source.Width);
  const int64_t litTop = rect.Top + firstOffset(source.Lit.Top, height, source.Height);
  const int64_t litBottom = rect.Top + firstOffset(source.Lit.Bottom, height, source.Height);
  const int32_t left = static_cast<int32_t>(std::max<int64_t>(litLeft, 0));
  const int32_t top = static_cast<int32_t>(std::max<int64_t>(litTop, 0));
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(litRight, TDXSurface::Width));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(litBottom, TDXSurface::Height));
  if (left >= right || top >= bottom) return;

  const uint16_t key = AdditiveKey(item);
  const uint16_t* end = dest.Pixels + TDXSurface::Width * TDXSurface::Height;
  // Source column of each visible destination column: offset * pattern / rect.
  int32_t sourceColumn[TDXSurface::Width + 8];  // 8 more for the row's last vector step
  {
    const int64_t first = (left - int64_t{rect.Left}) * source.Width;
    int64_t quotient = first / width, remainder = first % width;
    const int64_t stepQuotient = source.Width / width, stepRemainder = source.Width % width;
    for (int32_t column = left; column < right; ++column) {
      sourceColumn[column] = static_cast<int32_t>(quotient);
      quotient += stepQuotient;
      remainder += stepRemainder;
      if (remainder >= width) {
        remainder -= width;
        ++quotient;
      }
    }
    std::fill_n(&sourceColumn[right], 8, 0);
  }
  WithAddVariant(alpha, key, [&]<DrawingPath Path, bool Scaled, bool BlackKey>() {
    for (int32_t row = top; row < bottom; ++row) {
      const int64_t sourceRow = (row - int64_t{rect.Top}) * source.Height / height;
      const uint16_t* from = source.Origin + sourceRow * source.Stride;
      uint16_t* to = &dest.Pixels[row * TDXSurface::Width];
      const int32_t* column = &sourceColumn[left];
      AddRow<Path, Scaled, BlackKey>(to + left, right - left, end, key, alpha, from,
                                     [&]() TIVOLUX_INLINE_LAMBDA { return *column++; });
    }
  });
}

void DrawPatternRotateAdd(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x,
                          int32_t y, int32_t width, int32_t height, int32_t pattern, double centreX,
                          double centreY, int32_t angle, int32_t alpha) {
  if (alpha < MinVisibleAlpha || width <= 0 || height <= 0 || !dest.Drawing) return;
  PatternPixels source;
  if (!FindPattern(item, pattern, source)) return;
  if (source.Lit.Right <= source.Lit.Left || source.Lit.Bottom <= source.Lit.Top) return;
  RotationMapping m;
  if (!MakeRotationMapping(source.Width, source.Height, width, height, centreX, centreY, angle, m))
    return;
  constexpr int64_t One = int64_t{1} << MappingFractionBits;
  if (m.UStepX == One && m.VStepY == One && m.UStepY == 0 && m.VStepX == 0) {
    // Not turned and at its own size (unhovered menu buttons): pixel X shows
    // pattern column X - x + (U >> 32), so the pattern is added unstretched.
    const auto columnShift = static_cast<int64_t>(m.U >> MappingFractionBits);
    const auto rowShift = static_cast<int64_t>(m.V >> MappingFractionBits);
    return AddUnstretched(item, source, dest, x - columnShift, y - rowShift, alpha);
  }
  // Only the lit box is visited: everything outside it adds nothing.
  const SampleBox sample = {int64_t{source.Lit.Left} << MappingFractionBits,
                            int64_t{source.Lit.Right} << MappingFractionBits,
                            int64_t{source.Lit.Top} << MappingFractionBits,
                            int64_t{source.Lit.Bottom} << MappingFractionBits};
  ScreenBox box;
  if (!CoveredBox(m, sample, x, y, box)) return;

  // Mapped values at the box's left column, row by row.
  int64_t rowU, rowV;
  const int64_t dx = int64_t{box.Left} - x, dy = int64_t{box.Top} - y;
  if (!ValueAt(m.U, m.UStepX, m.UStepY, dx, dy, rowU)) return;
  if (!ValueAt(m.V, m.VStepX, m.VStepY, dx, dy, rowV)) return;
#if defined(TIVOLUX_AVX512_DRAWING)
  if (source.PackedLit && ActiveDrawingPath() == DrawingPath::Avx512 && LitRowsFitLanes(m)) {
    const LitRows rows = {source.PackedLit,
                          source.Lit.Right - source.Lit.Left,
                          source.Lit.Bottom - source.Lit.Top,
                          box.Top,
                          box.Bottom,
                          box.Left,
                          box.Right - box.Left + 1,
                          static_cast<uint64_t>(rowU) - (static_cast<uint64_t>(sample.ULow)),
                          static_cast<uint64_t>(rowV) - (static_cast<uint64_t>(sample.VLow)),
                          m.UStepX,
                          m.UStepY,
                          m.VStepX,
                          m.VStepY,
                          alpha};
    AddLitRows(rows, dest.Pixels);
    return;
  }
#endif
  // A coordinate that does not change along a row (right angles) is inside
  // for whole rows or not at all: keep the rows where it is.
  int64_t firstRow = 0, lastRow = int64_t{box.Bottom} - box.Top;
  const auto keepRows = [&](int64_t value, int64_t perRow, int64_t low, int64_t high) {
    int64_t first, last;
    if (!RowsInside(value, perRow, low, high, lastRow + 1, first, last)) return false;
    firstRow = std::max(firstRow, first);
    lastRow = std::min(lastRow, last);
    return firstRow <= lastRow;
  };
  if (m.UStepX == 0 && !keepRows(rowU, m.UStepY, sample.ULow, sample.UHigh)) return;
  if (m.VStepX == 0 && !keepRows(rowV, m.VStepY, sample.VLow, sample.VHigh)) return;
  rowU += firstRow * m.UStepY;
  rowV += firstRow * m.VStepY;
  box.Bottom = box.Top + static_cast<int32_t>(lastRow);
  box.Top += static_cast<int32_t>(firstRow);
  SpanBound spanU, spanV;
  spanU.Start(rowU, m.UStepX, m.UStepY, sample.ULow, sample.UHigh);
  spanV.Start(rowV, m.VStepX, m.VStepY, sample.VLow, sample.VHigh);

  const RotatedRows rows = {
      source.Origin, source.Stride, box.Top,           box.Bottom, box.Left, box.Right - box.Left,
      rowU,          rowV,          m.UStepX,          m.UStepY,   m.VStepX, m.VStepY,
      spanU,         spanV,         AdditiveKey(item), alpha};
  WithAddVariant(alpha, rows.Key, [&]<DrawingPath Path, bool Scaled, bool BlackKey>() {
    AddRotatedRows<Path, Scaled, BlackKey>(rows, dest.Pixels);
  });
}
