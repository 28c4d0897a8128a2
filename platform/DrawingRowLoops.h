// The row loops of the additive draws written once for any eight-lane
// vector of 16-bit pixels: an instruction set's file supplies the lanes (its
// loads, stores, gather and saturating add) and instantiates RowLoops with
// them; lanes that are not vectored give the portable one-by-one loops.
//
// Lanes L provides, when L::Vectored:
//   L::Vec; Splat(uint16_t); Alphas(alpha) for Add's alpha operand;
//   Load(const uint16_t*) and Store(uint16_t*, Vec), unaligned;
//   Gather(next): the eight values of next() called in lane order;
//   KeepFirst(v, n): lanes n and up cleared;
//   Add<Scaled, BlackKey>(dest, source, keys, alphas): AddPixel per lane.
#pragma once

#include <cstdint>

#include "platform/DrawingLoops.h"
#include "platform/DrawingPixels.h"
#include "platform/RotationMapping.h"
#include "platform/Surface.h"

namespace drawing_rows {

using namespace drawing_pixels;

// Adds `count` source pixels onto to[0..count): pixel k is source[index()],
// index() called in order for each pixel, and up to seven times more at the
// end of the row. Pixels up to `end` may be rewritten unchanged, so the last
// few of a row share a full vector step when there is room: lanes past the
// row read source[0] and are then dropped. Without vectors, one pixel at a
// time.
template <typename L, bool Scaled, bool BlackKey, typename Index>
TIVOLUX_INLINE void AddRow(uint16_t* to, int64_t count, const uint16_t* end, uint16_t key,
                           int32_t alpha, const uint16_t* source, Index&& index) {
  if constexpr (L::Vectored) {
    const auto keys = L::Splat(key);
    const auto alphas = L::Alphas(Scaled ? alpha : 0);
    for (; count >= 8; count -= 8, to += 8) {
      const auto s = L::Gather([&]() TIVOLUX_INLINE_LAMBDA { return source[index()]; });
      L::Store(to, L::template Add<Scaled, BlackKey>(L::Load(to), s, keys, alphas));
    }
    if (count > 0 && end - to >= 8) {
      // Every lane calls index() and masks its result from a table: a branch
      // per lane would follow the row lengths and mispredict.
      const int64_t* keep = TailLaneMasks[count].data();
      int lane = 0;
      const auto s = L::Gather([&]() TIVOLUX_INLINE_LAMBDA {
        const int64_t at = index();
        return source[at & keep[lane++]];
      });
      // Lanes past the row read source[0]; make them add nothing.
      L::Store(
          to, L::template Add<Scaled, BlackKey>(L::Load(to), L::KeepFirst(s, count), keys, alphas));
      return;
    }
  }
  (void)end;
  for (; count > 0; --count, ++to) AddPixel<Scaled, BlackKey>(*to, source[index()], key, alpha);
}

// AddRow for source pixels that lie side by side (an unstretched draw):
// vector steps load eight of them at once, and the row's last few share one
// more step when the surface and the source have room for it, the lanes past
// the row masked off.
template <typename L, bool Scaled, bool BlackKey>
TIVOLUX_INLINE void AddContiguousRow(uint16_t* to, int64_t count, const uint16_t* end, uint16_t key,
                                     int32_t alpha, const uint16_t* source,
                                     const uint16_t* sourceEnd) {
  if constexpr (L::Vectored) {
    const auto keys = L::Splat(key);
    const auto alphas = L::Alphas(Scaled ? alpha : 0);
    for (; count >= 8; count -= 8, to += 8, source += 8)
      L::Store(to, L::template Add<Scaled, BlackKey>(L::Load(to), L::Load(source), keys, alphas));
    if (count > 0 && end - to >= 8 && sourceEnd - source >= 8) {
      L::Store(to, L::template Add<Scaled, BlackKey>(
                       L::Load(to), L::KeepFirst(L::Load(source), count), keys, alphas));
      return;
    }
  }
  (void)sourceEnd;
  int64_t next = 0;
  AddRow<L, Scaled, BlackKey>(to, count, end, key, alpha, source,
                              [&]() TIVOLUX_INLINE_LAMBDA { return next++; });
}

template <typename L>
struct RowLoops {
  // The block eight pixels per step, or one by one.
  static void AddBlock(const ContiguousBlock& block) {
    WithAddVariant(block.Alpha, block.Key, [&]<bool Scaled, bool BlackKey>() {
      const uint16_t* from = block.From;
      uint16_t* to = block.To;
      for (int32_t row = 0; row < block.Rows;
           ++row, to += TDXSurface::Width, from += block.SourceStride)
        AddContiguousRow<L, Scaled, BlackKey>(to, block.Count, block.End, block.Key, block.Alpha,
                                              from, block.SourceEnd);
    });
  }

  static void AddStretched(const StretchedRows& r, uint16_t* pixels) {
    const uint16_t* end = pixels + TDXSurface::Width * TDXSurface::Height;
    WithAddVariant(r.Alpha, r.Key, [&]<bool Scaled, bool BlackKey>() {
      for (int32_t row = r.Top; row < r.Bottom; ++row) {
        const int64_t sourceRow = (row - r.RectTop) * r.PatternHeight / r.RectHeight;
        const uint16_t* from = r.Origin + sourceRow * r.Stride;
        uint16_t* to = pixels + row * TDXSurface::Width;
        const int32_t* column = r.SourceColumn + r.Left;
        AddRow<L, Scaled, BlackKey>(to + r.Left, r.Right - r.Left, end, r.Key, r.Alpha, from,
                                    [&]() TIVOLUX_INLINE_LAMBDA { return *column++; });
      }
    });
  }

  static void AddRotated(const RotatedRows& rows, uint16_t* pixels) {
    WithAddVariant(rows.Alpha, rows.Key, [&]<bool Scaled, bool BlackKey>() {
      AddRotatedRows<Scaled, BlackKey>(rows, pixels);
    });
  }

  // Passed by value so that the loop state lives in registers: vector
  // stores may alias anything in memory.
  template <bool Scaled, bool BlackKey>
  static void AddRotatedRows(RotatedRows r, uint16_t* pixels) {
    const uint16_t* end = pixels + TDXSurface::Width * TDXSurface::Height;
    for (int32_t row = r.Top; row <= r.Bottom; ++row) {
      int64_t first = 0, last = r.LastColumn;
      r.SpanU.Narrow(first, last);
      r.SpanV.Narrow(first, last);
      if (first <= last) {
        int64_t u = r.RowU + first * r.UStepX, v = r.RowV + first * r.VStepX;
        uint16_t* to = pixels + row * TDXSurface::Width + r.Left + first;
        AddRow<L, Scaled, BlackKey>(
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
};

}  // namespace drawing_rows
