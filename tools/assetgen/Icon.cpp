// Icon: the application icon, drawn at every size from the same scene in
// unit coordinates (0..1 across the tile): the game's chrome paddles and ball,
// the ball's trail and the tile's frame glowing in the menu's green.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Artwork.h"

namespace {

const Rgb kGroundTop = Byte(26, 30, 44);
const Rgb kGroundBottom = Byte(4, 4, 8);
const Rgb kGlow = Byte(20, 200, 50);
const Rgb kGlowCore = Byte(170, 255, 150);
const Rgb kSpark = Byte(255, 160, 40);

constexpr float kCorner = 0.2f;

struct Point {
  float X, Y;
};

// A vertical capsule: the paddle, its ends rounded by half its width.
struct Capsule {
  float X, Top, Bottom, HalfWidth;
};
constexpr Capsule kLeftPaddle{0.17f, 0.18f, 0.60f, 0.07f};
constexpr Capsule kRightPaddle{0.83f, 0.40f, 0.82f, 0.07f};
constexpr Point kBall{0.60f, 0.36f};
constexpr float kBallRadius = 0.125f;
constexpr Point kTrailStart{0.25f, 0.56f};  // where the ball left the left paddle

float Gauss(float d, float sigma) {
  return std::exp(-(d * d) / (2 * sigma * sigma));
}

// Signed distance to the tile's rounded outline (negative inside).
float TileDistance(float x, float y, float inset) {
  const float half = 0.5f - inset, radius = kCorner - inset;
  const float qx = std::abs(x - 0.5f) - (half - radius), qy = std::abs(y - 0.5f) - (half - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

// The chrome of a rounded surface whose outline is `distance` (0..1 of the
// radius) from its axis; the rim darkens as on the game's ball.
Rgb ChromeAt(float nx, float ny) {
  const float r2 = nx * nx + ny * ny;
  const float rim = 1 - 0.35f * SmoothStep(0.7f, 1.0f, r2);
  return Chrome(nx, ny, std::sqrt(std::max(0.0f, 1 - r2)), Byte(255, 255, 255)) * rim;
}

bool PaddleAt(const Capsule& paddle, float x, float y, Rgb& colour) {
  const float axisY =
      std::clamp(y, paddle.Top + paddle.HalfWidth, paddle.Bottom - paddle.HalfWidth);
  const float nx = (x - paddle.X) / paddle.HalfWidth, ny = (y - axisY) / paddle.HalfWidth;
  if (nx * nx + ny * ny >= 1) return false;
  colour = ChromeAt(nx, ny);
  return true;
}

bool BallAt(float x, float y, Rgb& colour) {
  const float nx = (x - kBall.X) / kBallRadius, ny = (y - kBall.Y) / kBallRadius;
  if (nx * nx + ny * ny >= 1) return false;
  colour = ChromeAt(nx, ny);
  return true;
}

// Light added over the ground: the trail, brightening towards the ball, the
// frame just inside the tile's edge, and a few sparks where the ball was hit.
Rgb GlowAt(float x, float y, float pixel, bool sparks) {
  const float dx = kBall.X - kTrailStart.X, dy = kBall.Y - kTrailStart.Y;
  const float t = std::clamp(
      ((x - kTrailStart.X) * dx + (y - kTrailStart.Y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  const float d = std::hypot(x - (kTrailStart.X + t * dx), y - (kTrailStart.Y + t * dy));
  const float width = std::max(0.05f, 1.2f * pixel) * (0.3f + 0.7f * t);
  const float trail = Gauss(d, width) * std::pow(t, 1.3f);
  Rgb light = kGlow * (1.6f * trail) + kGlowCore * (1.1f * trail * Gauss(d, 0.4f * width));
  const float frame = Gauss(TileDistance(x, y, 0.045f), std::max(0.01f, 0.6f * pixel));
  light = light + kGlow * (0.75f * frame);
  if (sparks)
    for (const Point& s : {Point{0.29f, 0.63f}, Point{0.33f, 0.53f}, Point{0.28f, 0.47f}}) {
      const float sx = std::abs(x - s.X), sy = std::abs(y - s.Y);
      // A four-point star: thin rays along both axes around a round core.
      const float rays =
          Gauss(sy, 0.006f) * Gauss(sx, 0.04f) + Gauss(sx, 0.006f) * Gauss(sy, 0.04f);
      light = light + kSpark * (1.2f * (rays + Gauss(std::hypot(sx, sy), 0.012f)));
    }
  return light;
}

Rgb SceneAt(float x, float y, float pixel, bool sparks) {
  Rgb colour;
  if (BallAt(x, y, colour) || PaddleAt(kLeftPaddle, x, y, colour) ||
      PaddleAt(kRightPaddle, x, y, colour))
    return colour;
  return Mix(kGroundTop, kGroundBottom, y) + GlowAt(x, y, pixel, sparks);
}

}  // namespace

IconPicture GameIcon(int size, bool roundedCorners) {
  IconPicture icon{Image(size, size), Mask(size, size)};
  const int samples = size <= 32 ? 8 : 4;
  const float pixel = 1.0f / size;
  const bool sparks = size >= 48;  // too small to read below that
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgb sum;
      int inside = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const float u = (x + (sx + 0.5f) / samples) * pixel;
          const float v = (y + (sy + 0.5f) / samples) * pixel;
          if (roundedCorners && TileDistance(u, v, 0) > 0) continue;
          sum = sum + SceneAt(u, v, pixel, sparks);
          ++inside;
        }
      // The colour is the average over the covered samples, so the edge's
      // pixels keep the tile's colour and only their alpha falls off.
      icon.Colour(x, y) = inside ? sum * (1.0f / inside) : Rgb{};
      icon.Alpha(x, y) = float(inside) / float(samples * samples);
    }
  return icon;
}
