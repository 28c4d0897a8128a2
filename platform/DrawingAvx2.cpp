// The AVX2 row loops: unstretched blocks sixteen pixels per step; stretched
// and rotated rows, whose pixels are gathered one by one, take SSE2's.
// Built per function for AVX2 and run only where the CPU has it.
#include "platform/DrawingTargets.h"

#if defined(TIVOLUX_AVX2_DRAWING)
#include <immintrin.h>

#include "platform/DrawingLoops.h"
#include "platform/DrawingPixels.h"
#include "platform/Surface.h"

namespace {

using namespace drawing_pixels;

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

void AddBlockAvx2(const ContiguousBlock& block) {
  WithAddVariant(block.Alpha, block.Key, [&]<bool Scaled, bool BlackKey>() {
    AddContiguousBlockAvx2<Scaled, BlackKey>(block);
  });
}

}  // namespace

const DrawingLoops Avx2Loops = {AddBlockAvx2, AddStretchedSse2, AddRotatedSse2, nullptr};

#endif
