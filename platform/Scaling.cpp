// The scaling pipeline: layouts, the software path's conversion and scaling,
// and the inverse mapping of the cursor.
#include "platform/Scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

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

void SoftwareScaler::Configure(const PictureLayout& layout, int targetWidth, int targetHeight,
                               const TargetFormat& format) {
  targetWidth_ = std::max(targetWidth, 0);
  targetHeight_ = std::max(targetHeight, 0);
  const bool inside = layout.X >= 0 && layout.Y >= 0 && layout.Width >= 0 && layout.Height >= 0 &&
                      layout.X + layout.Width <= targetWidth_ &&
                      layout.Y + layout.Height <= targetHeight_;
  layout_ = inside ? layout : FitPicture(targetWidth_, targetHeight_);
  black_ = format.Opaque;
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
  converted_.assign(PictureWidth + 1, 0);
  upper_.assign(static_cast<size_t>(layout_.Width), 0);
  lower_.assign(static_cast<size_t>(layout_.Width), 0);
  previous_.assign(static_cast<size_t>(PictureWidth) * PictureHeight, 0);
  changed_.assign(PictureHeight + 1, 1);
}

// Converts one picture row and scales it along x: every column first takes
// its picture pixel, then the few straddling ones are blended.
void SoftwareScaler::ScaleRow(const uint16_t* source, uint32_t* row) {
  uint32_t* __restrict converted = converted_.data();
  for (int x = 0; x < PictureWidth; ++x)
    converted[x] = highByte_[source[x] >> 8] | lowByte_[source[x] & 0xFF];
  const int32_t* __restrict columnSource = columnSource_.data();
  uint32_t* __restrict out = row;
  const int width = layout_.Width;
  for (int x = 0; x < width; ++x) out[x] = converted[columnSource[x]];
  for (const BlendedColumn& column : blended_)
    row[column.X] = Blend(converted[column.Source], converted[column.Source + 1], column.Weight);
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
    uint32_t* blended = reinterpret_cast<uint32_t*>(out);
    const uint32_t weight = run.Weight;
    for (int x = 0; x < layout_.Width; ++x) blended[x] = Blend(upper[x], lower[x], weight);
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
