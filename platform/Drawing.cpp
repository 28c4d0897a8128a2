// The three drawing operations of an image list item onto a 16-bit surface:
// the plain copy, the stretched additive draw and the rotated additive draw.
// All clip before their inner loops, allocate nothing and step in integers;
// this file holds their set-up, the row loops of each instruction set are
// behind platform/DrawingLoops.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/DrawingLoops.h"
#include "platform/DrawingPixels.h"
#include "platform/ImageList.h"
#include "platform/RotationMapping.h"

namespace {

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

// ---- rotated draw: the covered box and the rows of a coordinate that does
// not change along a row ----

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
  ActiveDrawingLoops().AddBlock(block);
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
  const StretchedRows rows = {
      source.Origin, source.Stride,     top,  bottom, left, right, rect.Top, height, source.Height,
      sourceColumn,  AdditiveKey(item), alpha};
  ActiveDrawingLoops().AddStretched(rows, dest.Pixels);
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
  const DrawingLoops& loops = ActiveDrawingLoops();
  if (source.PackedLit && loops.AddLit) {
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
    if (loops.AddLit(rows, dest.Pixels)) return;
  }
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
  loops.AddRotated(rows, dest.Pixels);
}
