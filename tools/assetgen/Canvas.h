// Canvas: the generator's floating-point pictures and masks, supersampled
// shape painting, blurring, and writing 24-bit BMP files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
  float R = 0, G = 0, B = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
  return {a.R + b.R, a.G + b.G, a.B + b.B};
}
inline Rgb operator*(Rgb a, float k) {
  return {a.R * k, a.G * k, a.B * k};
}
inline Rgb Mix(Rgb a, Rgb b, float t) {
  return a * (1 - t) + b * t;
}
// A colour from 0..255 channel values.
inline Rgb Byte(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f};
}

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// Coverage or intensity per pixel, 0..1 (values above 1 are allowed and mean
// extra light).
struct Mask {
  int Width = 0;
  int Height = 0;
  std::vector<float> Values;

  Mask() = default;
  Mask(int width, int height) : Width(width), Height(height), Values(size_t(width) * height) {}
  float At(int x, int y) const;  // 0 outside
  float& operator()(int x, int y) { return Values[size_t(y) * Width + x]; }
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb& operator()(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
  const Rgb& operator()(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

  // Adds light: colour times mask value, the mask's top-left at (left, top).
  void AddMask(const Mask& mask, int left, int top, Rgb colour, float gain = 1.0f);
  // Adds a colour field over a rectangle, sampled `samples` x `samples` times
  // per pixel at the field's local coordinates (0,0 = the rectangle's corner).
  void Paint(int left, int top, int width, int height, const std::function<Rgb(float, float)>& f,
             int samples = 4);
  // Copies another picture in with its top-left at (left, top).
  void Place(const Image& other, int left, int top);

  // 8-bit channels, rounded and clamped.
  uint32_t PixelRgb(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// Separable Gaussian blur; the result is the same size (light outside is lost).
Mask Blur(const Mask& mask, float sigma);

// Writes a bottom-up 24-bit BMP; false on a write failure.
bool WriteBmp(const Image& image, const std::string& path);

// Writes an 8-bit RGB PNG, or RGBA when an alpha mask of the same size is
// given; false on a write failure.
bool WritePng(const Image& image, const std::string& path, const Mask* alpha = nullptr);

// A small deterministic generator, so every run draws the same pixels.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  float Uniform();  // 0 .. 1
  float Range(float low, float high) { return low + (high - low) * Uniform(); }

 private:
  uint64_t state_;
};
