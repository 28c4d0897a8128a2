// The SSE2 row loops: eight pixels per step, each channel moved to the top
// of its 16-bit lane so that an unsigned saturating add caps it. Part of
// every x86-64 CPU; the AVX files share its stretched and rotated rows.
#include "platform/DrawingTargets.h"

#if defined(TIVOLUX_SSE2_DRAWING)
#include <emmintrin.h>

#include "platform/DrawingRowLoops.h"

namespace {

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

struct Sse2Lanes {
  static constexpr bool Vectored = true;
  using Vec = __m128i;
  static TIVOLUX_INLINE Vec Splat(uint16_t value) {
    return _mm_set1_epi16(static_cast<short>(value));
  }
  // AddEight takes alpha * 256.
  static TIVOLUX_INLINE Vec Alphas(int32_t alpha) {
    return Splat(static_cast<uint16_t>(alpha << 8));
  }
  static TIVOLUX_INLINE Vec Load(const uint16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static TIVOLUX_INLINE void Store(uint16_t* at, Vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
  }
  template <typename Next>
  static TIVOLUX_INLINE Vec Gather(Next&& next) {
    __m128i s = _mm_cvtsi32_si128(next());
    s = _mm_insert_epi16(s, next(), 1);
    s = _mm_insert_epi16(s, next(), 2);
    s = _mm_insert_epi16(s, next(), 3);
    s = _mm_insert_epi16(s, next(), 4);
    s = _mm_insert_epi16(s, next(), 5);
    s = _mm_insert_epi16(s, next(), 6);
    s = _mm_insert_epi16(s, next(), 7);
    return s;
  }
  static TIVOLUX_INLINE Vec KeepFirst(Vec v, int64_t count) {
    const __m128i inRow = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(count)),
                                          _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm_and_si128(v, inRow);
  }
  template <bool Scaled, bool BlackKey>
  static TIVOLUX_INLINE Vec Add(Vec d, Vec s, Vec keys, Vec alphas) {
    return AddEight<Scaled, BlackKey>(d, s, keys, alphas);
  }
};

using Loops = drawing_rows::RowLoops<Sse2Lanes>;

}  // namespace

void AddStretchedSse2(const StretchedRows& rows, uint16_t* pixels) {
  Loops::AddStretched(rows, pixels);
}

void AddRotatedSse2(const RotatedRows& rows, uint16_t* pixels) {
  Loops::AddRotated(rows, pixels);
}

const DrawingLoops Sse2Loops = {Loops::AddBlock, AddStretchedSse2, AddRotatedSse2, nullptr};

#endif
