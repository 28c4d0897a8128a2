// Sparkles: each shape is a light field around the cell's centre; the field
// is turned into colour with a hot white core and faded out before the cell
// edge, so a turned or scaled sprite never shows its square.
#include "tools/assetgen/Sparkles.h"

#include <array>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCentre = SparkCell / 2.0f;

// Light along a ray from the centre: brightest at the centre, thin, tapering.
float Ray(float x, float y, float angle, float length, float width) {
  const float along = x * std::cos(angle) + y * std::sin(angle);
  const float across = -x * std::sin(angle) + y * std::cos(angle);
  if (along < 0 || along > length) return 0;
  const float taper = 1 - along / length;
  return std::exp(-(across * across) / (2 * width * width)) * taper * taper;
}

float Gauss(float d, float sigma) {
  return std::exp(-(d * d) / (2 * sigma * sigma));
}

// A wobbly radius: sums of a few waves with random phases.
struct Wobble {
  std::array<float, 4> Phase{};
  std::array<float, 4> Amount{};
  std::array<int, 4> Waves{3, 5, 7, 11};

  explicit Wobble(Noise& noise, float strength) {
    for (size_t i = 0; i < Phase.size(); ++i) {
      Phase[i] = noise.Range(0, 2 * kPi);
      Amount[i] = strength * noise.Range(0.4f, 1.0f) / float(i + 1);
    }
  }
  float At(float angle) const {
    float sum = 0;
    for (size_t i = 0; i < Phase.size(); ++i)
      sum += Amount[i] * std::sin(Waves[i] * angle + Phase[i]);
    return sum;
  }
};

// Distance from the centre to a star polygon's edge in the given direction.
float StarRadius(float angle, int points, float outer, float inner) {
  const float sector = 2 * kPi / points;
  float phi = std::fmod(angle + kPi / 2, sector);  // a point straight up
  if (phi < 0) phi += sector;
  if (phi > sector / 2) phi = sector - phi;
  const float p0x = outer, p0y = 0;
  const float p1x = inner * std::cos(sector / 2), p1y = inner * std::sin(sector / 2);
  const float ex = p1x - p0x, ey = p1y - p0y;
  const float dx = std::cos(phi), dy = std::sin(phi);
  return (p0x * ey - p0y * ex) / (dx * ey - dy * ex);
}

// Light to colour: the base colour up to full, then towards white.
Rgb Heat(Rgb base, float light) {
  const float v = std::max(0.0f, light);
  const Rgb coloured = base * std::min(v, 1.0f);
  return Mix(coloured, Rgb{1, 1, 1}, SmoothStep(0.7f, 1.6f, v) * 0.85f);
}

float EdgeFade(float d) {
  return 1 - SmoothStep(5.0f, 6.8f, d);
}

struct Shapes {
  const SparkStyle& Style;
  std::array<float, 10> RayAngle{};
  std::array<float, 10> RayLength{};
  std::array<float, 10> RayWidth{};
  Wobble Edge;

  explicit Shapes(const SparkStyle& style, Noise& noise)
      : Style(style), Edge(noise, style.Shape == SparkShape::RaggedFlame ? 0.28f : 0.2f) {
    for (size_t i = 0; i < RayAngle.size(); ++i) {
      RayAngle[i] = style.Turn + (i + noise.Range(-0.3f, 0.3f)) * 2 * kPi / RayAngle.size();
      RayLength[i] = noise.Range(3.5f, 6.6f);
      RayWidth[i] = noise.Range(0.35f, 0.75f);
    }
  }

  // Light at an offset from the centre; stars return their colour directly.
  Rgb At(float x, float y) const {
    const float d = std::hypot(x, y);
    const float angle = std::atan2(y, x);
    const Rgb base = Style.Colour;
    switch (Style.Shape) {
      case SparkShape::RaggedBurst: {
        float light = 1.1f * Gauss(d, 1.2f) + 0.35f * Gauss(d, 2.6f * (1 + Edge.At(angle)));
        for (size_t i = 0; i < RayAngle.size(); ++i)
          light += 0.9f * Ray(x, y, RayAngle[i], RayLength[i], RayWidth[i]);
        return Heat(base, light);
      }
      case SparkShape::RoundGlow:
        return Heat(base, 1.3f * Gauss(d, 1.5f) + 0.45f * Gauss(d, 3.0f));
      case SparkShape::ThinStar: {
        float light = 1.2f * Gauss(d, 0.8f) + 0.15f * Gauss(d, 2.5f);
        for (int i = 0; i < 4; ++i)
          light += 1.0f * Ray(x, y, Style.Turn + i * kPi / 2, 6.6f, 0.32f);
        for (int i = 0; i < 4; ++i)
          light += 0.6f * Ray(x, y, Style.Turn + kPi / 4 + i * kPi / 2, 3.6f, 0.3f);
        return Heat(base, light);
      }
      case SparkShape::CrossGlint: {
        float light = 1.3f * Gauss(d, 0.9f);
        for (int i = 0; i < 4; ++i)
          light += 1.1f * Ray(x, y, Style.Turn + i * kPi / 2, 4.6f, 0.45f);
        return Heat(base, light);
      }
      case SparkShape::RaggedFlame:
      case SparkShape::SoftFlame: {
        // A drop of fire: rounder below, drawn out into a tongue above.
        const float up = y < 0 ? 1.6f : 1.0f;
        const float stretched = std::hypot(x, y / up);
        const bool ragged = Style.Shape == SparkShape::RaggedFlame;
        const float radius = 3.8f * (1 + (ragged ? Edge.At(angle) : 0.0f));
        const float body = ragged ? SmoothStep(radius, radius * 0.35f, stretched)
                                  : Gauss(stretched, radius * 0.5f);
        const float light = 1.25f * body + 0.5f * Gauss(std::hypot(x, y + 1.0f), 1.3f);
        // Flames burn hotter (yellower) in their lower heart.
        const Rgb heart = Mix(base, Byte(255, 230, 120), 0.5f * Gauss(std::hypot(x, y - 1), 2));
        return Heat(heart, light);
      }
      case SparkShape::IcySparkle: {
        float light = 1.2f * Gauss(d, 0.9f) + 0.25f * Gauss(d, 2.2f);
        for (int i = 0; i < 4; ++i) light += 1.0f * Ray(x, y, Style.Turn + i * kPi / 2, 6.4f, 0.4f);
        for (int i = 0; i < 4; ++i)
          light += 0.7f * Ray(x, y, Style.Turn + kPi / 4 + i * kPi / 2, 3.2f, 0.55f);
        return Heat(base, light);
      }
      case SparkShape::Snowflake: {
        float light = 1.2f * Gauss(d, 0.85f) + 0.2f * Gauss(d, 2.2f);
        for (int i = 0; i < 6; ++i) {
          const float a = Style.Turn + i * kPi / 3;
          light += 0.95f * Ray(x, y, a, 6.2f, 0.36f);
          // Two small branches on each ray, a third of the way out.
          const float bx = x - 2.6f * std::cos(a), by = y - 2.6f * std::sin(a);
          light += 0.5f * Ray(bx, by, a + kPi / 3, 1.8f, 0.34f);
          light += 0.5f * Ray(bx, by, a - kPi / 3, 1.8f, 0.34f);
        }
        return Heat(base, light);
      }
      case SparkShape::FivePointStar:
      case SparkShape::SixPointStar: {
        const bool five = Style.Shape == SparkShape::FivePointStar;
        const float edge = five ? StarRadius(angle - Style.Turn, 5, 6.3f, 2.6f)
                                : StarRadius(angle - Style.Turn, 6, 6.2f, 3.3f);
        if (d > edge) return Heat(base, 0.25f * Gauss(d - edge, 0.6f));
        // Solid colour, lighter towards the centre like a faceted gem.
        const float depth = 1 - d / edge;
        return Mix(base * 0.8f, Mix(base, Rgb{1, 1, 1}, 0.55f), depth * depth);
      }
      case SparkShape::PixelCross: {
        // Whole-pixel blocks: a plus of 3-pixel arms around a white centre.
        const int px = int(std::floor(x + kCentre)) - 7, py = int(std::floor(y + kCentre)) - 7;
        const int ax = std::abs(px), ay = std::abs(py);
        if (ax == 0 && ay == 0) return Rgb{1, 1, 1};
        if ((ax == 0 && ay <= 4) || (ay == 0 && ax <= 4))
          return base * (ax + ay <= 2 ? 1.0f : 0.6f);
        if (ax == 1 && ay == 1) return base * 0.45f;
        return {};
      }
      case SparkShape::PixelDiamond: {
        const int px = int(std::floor(x + kCentre)) - 7, py = int(std::floor(y + kCentre)) - 7;
        const int ring = std::abs(px) + std::abs(py);
        if (ring == 0) return Rgb{1, 1, 1};
        if (ring == 1) return Mix(base, Rgb{1, 1, 1}, 0.4f);
        if (ring <= 3) return base * (ring == 2 ? 0.8f : 0.45f);
        if (ring == 4 && (px == 0 || py == 0)) return base * 0.3f;
        return {};
      }
      case SparkShape::RingGlow: {
        const float ring = Gauss(d - 4.0f, 0.55f);
        return Heat(base, 1.35f * ring + 0.35f * Gauss(d - 4.0f, 1.5f) + 0.5f * Gauss(d, 0.8f));
      }
    }
    return {};
  }
};

}  // namespace

void PaintSparkle(Image& image, int left, int top, const SparkStyle& style) {
  Noise noise(style.Seed);
  const Shapes shapes(style, noise);
  const bool blocky =
      style.Shape == SparkShape::PixelCross || style.Shape == SparkShape::PixelDiamond;
  image.Paint(
      left, top, SparkCell, SparkCell,
      [&](float x, float y) {
        const float dx = x - kCentre, dy = y - kCentre;
        return shapes.At(dx, dy) *
               (style.Brightness * (blocky ? 1.0f : EdgeFade(std::hypot(dx, dy))));
      },
      blocky ? 1 : 4);
}
