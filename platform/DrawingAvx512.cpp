// The AVX-512 row loops: unstretched blocks 32 pixels per masked step, and
// rotated draws of a small lit box looked up from registers; stretched rows
// and the other rotated draws take SSE2's. Built per function for AVX-512
// and run only where the CPU has it.
#include "platform/DrawingTargets.h"

#if defined(TIVOLUX_AVX512_DRAWING)
#include <immintrin.h>

#include <algorithm>

#include "platform/DrawingLoops.h"
#include "platform/DrawingPixels.h"
#include "platform/RotationMapping.h"
#include "platform/Surface.h"

namespace {

using namespace drawing_pixels;

#if !defined(__clang__)
// The 512-bit helpers are internal, so the vector-argument ABI note does not
// concern them.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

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
bool LitRowsFitLanes(const LitRows& r) {
  const auto small = [](int64_t step) { return step > -MaxLaneStep && step < MaxLaneStep; };
  return small(r.UStepX) && small(r.UStepY) && small(r.VStepX) && small(r.VStepY);
}

bool AddLitRows(const LitRows& r, uint16_t* pixels) {
  if (!LitRowsFitLanes(r)) return false;
  const int32_t size = r.Width * r.Height;
  if (size <= 64) {
    AddLitRowsOfSize<1>(r, pixels);
  } else if (size <= 128) {
    AddLitRowsOfSize<2>(r, pixels);
  } else {
    AddLitRowsOfSize<4>(r, pixels);
  }
  return true;
}

void AddBlockAvx512(const ContiguousBlock& block) {
  WithAddVariant(block.Alpha, block.Key, [&]<bool Scaled, bool BlackKey>() {
    AddContiguousBlockAvx512<Scaled, BlackKey>(block);
  });
}

}  // namespace

const DrawingLoops Avx512Loops = {AddBlockAvx512, AddStretchedSse2, AddRotatedSse2, AddLitRows};

#endif
