// The three drawing operations of an image list item onto a 16-bit surface:
// the plain copy, the stretched additive draw and the rotated additive draw.
// All clip before their inner loops, allocate nothing and step in integers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/ImageList.h"
#include "platform/RotationMapping.h"

namespace {

// One pattern's pixels within an item's display copy.
struct PatternPixels {
  const uint16_t* Origin = nullptr;  // the pattern's top-left pixel
  int32_t Stride = 0;                // pixels per row of the whole copy
  int32_t Width = 0;
  int32_t Height = 0;
};

// The pattern grid comes from the display copy itself, so a picture changed
// after the copy was built can never make a draw read outside it.
bool FindPattern(const TPictureCollectionItem& item, int32_t pattern, PatternPixels& out) {
  if (!item.HasDisplayCopy || pattern < 0) return false;
  const int32_t width = item.DisplayWidth, height = item.DisplayHeight;
  if (width <= 0 || height <= 0 ||
      item.DisplayPixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  const int32_t patternWidth = item.PatternWidth > 0 ? item.PatternWidth : width;
  const int32_t patternHeight = item.PatternHeight > 0 ? item.PatternHeight : height;
  const int32_t columns = width / patternWidth, rows = height / patternHeight;
  if (pattern >= columns * rows) return false;
  const int32_t left = (pattern % columns) * patternWidth;
  const int32_t top = (pattern / columns) * patternHeight;
  out.Origin = item.DisplayPixels.data() + static_cast<size_t>(top) * width + left;
  out.Stride = width;
  out.Width = patternWidth;
  out.Height = patternHeight;
  return true;
}

// The colour the additive draws skip. Black adds nothing, so it stands in
// when the item has no transparent colour.
uint16_t AdditiveKey(const TPictureCollectionItem& item) {
  return item.Transparent ? item.DisplayTransparent : 0;
}

// Saturating per-channel sum of two RGB565 pixels.
inline uint16_t AddSaturated(uint32_t d, uint32_t s) {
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
inline uint32_t ScaledChannels(uint32_t s, uint32_t alpha) {
  const uint64_t spread =
      (s & 0x001F) | (uint64_t{s & 0x07E0} << 11) | (uint64_t{s & 0xF800} << 21);
  const uint64_t product = spread * alpha;
  return static_cast<uint32_t>(((product >> 8) & 0x001F) | ((product >> 19) & 0x07E0) |
                               ((product >> 29) & 0xF800));
}

// Adds one source pixel unless it is the key colour or black.
template <bool Scaled, bool BlackKey>
inline void AddPixel(uint16_t& dest, uint32_t s, uint32_t key, uint32_t alpha) {
  if (s == 0 || (!BlackKey && s == key)) return;
  if constexpr (Scaled) s = ScaledChannels(s, alpha);
  dest = AddSaturated(dest, s);
}

// Calls body.template operator()<Scaled, BlackKey>() with the loop variant
// for this alpha and key; alpha is known to be positive.
template <typename Body>
void WithAddVariant(int32_t alpha, uint16_t key, Body&& body) {
  const bool scaled = alpha < 255;
  if (key == 0) {
    scaled ? body.template operator()<true, true>() : body.template operator()<false, true>();
  } else {
    scaled ? body.template operator()<true, false>() : body.template operator()<false, false>();
  }
}

// ---- rotated draw: the covered columns of each row ----

int64_t FloorDivide(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return (n % d < 0) ? q - 1 : q;
}

// floor(N / B) while N moves by a fixed amount each row, kept as quotient and
// remainder so no row needs a division.
class FloorTracker {
 public:
  void Start(int64_t n, int64_t b, int64_t perRow) {
    b_ = b;
    q_ = FloorDivide(n, b);
    r_ = n - q_ * b;
    dq_ = FloorDivide(perRow, b);
    dr_ = perRow - dq_ * b;
  }
  void NextRow() {
    q_ += dq_;
    r_ += dr_;
    if (r_ >= b_) {
      r_ -= b_;
      ++q_;
    }
  }
  int64_t Floor() const { return q_; }
  int64_t Ceil() const { return q_ + (r_ != 0); }

 private:
  int64_t q_ = 0, r_ = 0, b_ = 1, dq_ = 0, dr_ = 0;
};

// The columns k of a row where 0 <= a + k * b < limit, with a growing by
// perRow from row to row.
class SpanBound {
 public:
  void Start(int64_t a, int64_t b, int64_t perRow, int64_t limit) {
    flat_ = b == 0;
    a_ = a;
    perRow_ = perRow;
    limit_ = limit;
    if (flat_) return;
    if (b > 0) {  // -a <= k b <= limit - 1 - a
      low_.Start(-a, b, -perRow);
      high_.Start(limit - 1 - a, b, -perRow);
    } else {  // a - limit + 1 <= k |b| <= a
      low_.Start(a - limit + 1, -b, perRow);
      high_.Start(a, -b, perRow);
    }
  }
  void Narrow(int64_t& first, int64_t& last) const {
    if (flat_) {
      if (a_ < 0 || a_ >= limit_) last = first - 1;
      return;
    }
    first = std::max(first, low_.Ceil());
    last = std::min(last, high_.Floor());
  }
  void NextRow() {
    if (flat_) {
      a_ += perRow_;
      return;
    }
    low_.NextRow();
    high_.NextRow();
  }

 private:
  bool flat_ = true;
  int64_t a_ = 0, perRow_ = 0, limit_ = 0;
  FloorTracker low_, high_;
};

struct ScreenBox {
  int32_t Left, Top, Right, Bottom;  // inclusive
};

// Screen pixels that can be covered: the turned rectangle's corners found by
// inverting the mapping (long double keeps them well within the margin), or
// the whole screen when the mapping cannot be inverted. The row spans decide
// pixel by pixel anyway.
bool CoveredBox(const RotationMapping& m, int32_t x, int32_t y, ScreenBox& box) {
  box = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
  const long double det =
      static_cast<long double>(m.UStepX) * m.VStepY - static_cast<long double>(m.UStepY) * m.VStepX;
  if (det == 0) return true;
  long double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const int64_t u : {int64_t{0}, m.ULimit}) {
    for (const int64_t v : {int64_t{0}, m.VLimit}) {
      const auto du = static_cast<long double>(u - m.U);
      const auto dv = static_cast<long double>(v - m.V);
      const long double dx = (du * m.VStepY - dv * m.UStepY) / det;
      const long double dy = (dv * m.UStepX - du * m.VStepX) / det;
      minX = std::min(minX, dx), maxX = std::max(maxX, dx);
      minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
  }
  const auto onScreen = [](long double value, int32_t size) {
    return static_cast<int32_t>(std::clamp<long double>(value, 0, size - 1));
  };
  if (x + maxX + 2 < 0 || y + maxY + 2 < 0 || x + minX - 2 > ScreenWidth ||
      y + minY - 2 > ScreenHeight)
    return false;
  box.Left = onScreen(std::floor(x + minX) - 2, ScreenWidth);
  box.Right = onScreen(std::ceil(x + maxX) + 2, ScreenWidth);
  box.Top = onScreen(std::floor(y + minY) - 2, ScreenHeight);
  box.Bottom = onScreen(std::ceil(y + maxY) + 2, ScreenHeight);
  return true;
}

// The mapped value at a box corner, or false when it is so far out that no
// screen pixel can bring it back into the pattern.
bool ValueAt(__int128 pivotValue, int64_t stepX, int64_t stepY, int64_t dx, int64_t dy,
             int64_t& out) {
  const __int128 value =
      pivotValue + static_cast<__int128>(dx) * stepX + static_cast<__int128>(dy) * stepY;
  constexpr __int128 Reach = __int128{1} << 61;
  if (value > Reach || value < -Reach) return false;
  out = static_cast<int64_t>(value);
  return true;
}

}  // namespace

void DrawPattern(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x, int32_t y,
                 int32_t pattern) {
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
  if (alpha <= 0) return;
  const int64_t width = int64_t{rect.Right} - rect.Left;
  const int64_t height = int64_t{rect.Bottom} - rect.Top;
  if (width <= 0 || height <= 0) return;
  PatternPixels source;
  if (!FindPattern(item, pattern, source)) return;
  const int32_t left = static_cast<int32_t>(std::max<int64_t>(rect.Left, 0));
  const int32_t top = static_cast<int32_t>(std::max<int64_t>(rect.Top, 0));
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(rect.Right, TDXSurface::Width));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(rect.Bottom, TDXSurface::Height));
  if (left >= right || top >= bottom) return;

  // Source column of each visible destination column: offset * pattern / rect.
  int32_t sourceColumn[TDXSurface::Width];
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
  }
  const uint16_t key = AdditiveKey(item);
  WithAddVariant(alpha, key, [&]<bool Scaled, bool BlackKey>() {
    for (int32_t row = top; row < bottom; ++row) {
      const int64_t sourceRow = (row - int64_t{rect.Top}) * source.Height / height;
      const uint16_t* from = source.Origin + sourceRow * source.Stride;
      uint16_t* to = &dest.Pixels[row * TDXSurface::Width];
      for (int32_t column = left; column < right; ++column)
        AddPixel<Scaled, BlackKey>(to[column], from[sourceColumn[column]], key, alpha);
    }
  });
}

void DrawPatternRotateAdd(const TPictureCollectionItem& item, TDXSurface& dest, int32_t x,
                          int32_t y, int32_t width, int32_t height, int32_t pattern, double centreX,
                          double centreY, int32_t angle, int32_t alpha) {
  if (alpha <= 0 || width <= 0 || height <= 0) return;
  PatternPixels source;
  if (!FindPattern(item, pattern, source)) return;
  RotationMapping m;
  if (!MakeRotationMapping(source.Width, source.Height, width, height, centreX, centreY, angle, m))
    return;
  ScreenBox box;
  if (!CoveredBox(m, x, y, box)) return;

  // Mapped values at the box's left column, row by row.
  int64_t rowU, rowV;
  const int64_t dx = int64_t{box.Left} - x, dy = int64_t{box.Top} - y;
  if (!ValueAt(m.U, m.UStepX, m.UStepY, dx, dy, rowU)) return;
  if (!ValueAt(m.V, m.VStepX, m.VStepY, dx, dy, rowV)) return;
  SpanBound spanU, spanV;
  spanU.Start(rowU, m.UStepX, m.UStepY, m.ULimit);
  spanV.Start(rowV, m.VStepX, m.VStepY, m.VLimit);

  const uint16_t key = AdditiveKey(item);
  const int64_t lastColumn = box.Right - box.Left;
  WithAddVariant(alpha, key, [&]<bool Scaled, bool BlackKey>() {
    for (int32_t row = box.Top; row <= box.Bottom; ++row) {
      int64_t first = 0, last = lastColumn;
      spanU.Narrow(first, last);
      spanV.Narrow(first, last);
      if (first <= last) {
        int64_t u = rowU + first * m.UStepX, v = rowV + first * m.VStepX;
        uint16_t* to = &dest.Pixels[row * TDXSurface::Width + box.Left + first];
        for (int64_t count = last - first + 1; count > 0; --count, ++to) {
          const uint32_t s =
              source
                  .Origin[(v >> MappingFractionBits) * source.Stride + (u >> MappingFractionBits)];
          AddPixel<Scaled, BlackKey>(*to, s, key, alpha);
          u += m.UStepX;
          v += m.VStepX;
        }
      }
      rowU += m.UStepY;
      rowV += m.VStepY;
      spanU.NextRow();
      spanV.NextRow();
    }
  });
}
