// Canvas: pictures, masks, blur, BMP output and the deterministic noise.
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Holds the pixel work under the drawing code: colours are floats that AddMask and Paint add up
// without a limit, while Place overwrites. Clamping waits until PixelRgb turns a pixel into bytes,
// so overlapping glows can exceed full brightness on the way. Drawing clips at the picture's
// border, and reading a mask through At gives 0 outside it. WriteBmp builds the whole file in
// memory before opening it.
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The edges must differ, since their distance is the divisor. Values beyond them give exactly 0 or
// 1, and the slope is flat at both ends.
float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  return Values[size_t(y) * Width + x];
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Image::AddMask(const Mask& mask, int left, int top, Rgb colour, float gain) {
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      (*this)(px, py) = (*this)(px, py) + colour * (mask.At(x, y) * gain);
    }
}

// f receives coordinates relative to the rectangle's corner, not to the picture, so a shape keeps
// its formula wherever it is placed.
void Image::Paint(int left, int top, int width, int height,
                  const std::function<Rgb(float, float)>& f, int samples) {
  const float step = 1.0f / samples;
  const float weight = 1.0f / (samples * samples);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      Rgb sum;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          sum = sum + f(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step);
      (*this)(px, py) = (*this)(px, py) + sum * weight;
    }
}

void Image::Place(const Image& other, int left, int top) {
  for (int y = 0; y < other.height_; ++y)
    for (int x = 0; x < other.width_; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      (*this)(px, py) = other(x, y);
    }
}

uint32_t Image::PixelRgb(int x, int y) const {
  const Rgb& c = (*this)(x, y);
  // Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
  auto channel = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
  return (channel(c.R) << 16) | (channel(c.G) << 8) | channel(c.B);
}

Mask Blur(const Mask& mask, float sigma) {
  // The kernel reaches three sigmas either way, beyond which the weights hardly count: sigma 0.5
  // gives radius 2 and five weights. Sigma must be above 0.
  const int radius = std::max(1, int(std::ceil(sigma * 3)));
  std::vector<float> kernel(2 * radius + 1);
  float total = 0;
  for (int i = -radius; i <= radius; ++i)
    total += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
  // Weights that sum to 1 keep the inside of a large solid area at its value.
  for (float& k : kernel) k /= total;

  // A Gaussian splits into a pass across and a pass down, which costs two short sums per pixel
  // instead of a square one. Ink fades near the border because At reads 0 beyond it.
  Mask across(mask.Width, mask.Height), result(mask.Width, mask.Height);
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x) {
      float sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += mask.At(x + i, y) * kernel[i + radius];
      across(x, y) = sum;
    }
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x) {
      float sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += across.At(x, y + i) * kernel[i + radius];
      result(x, y) = sum;
    }
  return result;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool WriteBmp(const Image& image, const std::string& path) {
  // BMP rows are padded to a multiple of 4 bytes: 90 pixels take 270 bytes and are stored as 272.
  const uint32_t rowBytes = (uint32_t(image.Width()) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * uint32_t(image.Height());
  std::vector<uint8_t> out;
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14 byte file header plus the 40 byte info header.
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, uint32_t(image.Width()));
  Put32(out, uint32_t(image.Height()));  // positive: rows bottom to top
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, dataBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width(); ++x) {
      const uint32_t rgb = image.PixelRgb(x, y);
      // The format stores blue first, then green and red.
      out.push_back(uint8_t(rgb));
      out.push_back(uint8_t(rgb >> 8));
      out.push_back(uint8_t(rgb >> 16));
    }
    for (uint32_t pad = uint32_t(image.Width()) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The close comes first so that it also happens after a short write; buffered data may fail to
  // reach the disk only then.
  return std::fclose(file) == 0 && written;
}

// The state advances by a fixed step and wraps, so the sequence depends only on its starting
// value.
uint64_t Noise::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Noise::Uniform() {
  // Keeps the top 24 bits, which a float holds exactly, so the result reaches 0 but stays below 1.
  return float(Next() >> 40) / float(1u << 24);
}
