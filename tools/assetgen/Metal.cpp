// Metal: the polished grey ball and paddle pieces, shaded like chrome that
// mirrors a bright sky over a dark horizon, with a hard highlight at the
// upper left.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Artwork.h"

namespace {

constexpr Rgb kFuchsia{1, 0, 1};

}  // namespace

Rgb Chrome(float nx, float ny, float nz, Rgb tint) {
  // The mirrored view ray picks what the metal reflects: a studio with a
  // bright sky above, a dark floor below, a tall soft light at the left and
  // a thin rim light at the right.
  const float rx = 2 * nz * nx, ry = 2 * nz * ny;
  float environment = 0.32f + 0.38f * Clamp01(-ry * 1.3f) - 0.08f * Clamp01(ry * 1.5f);
  environment += 0.62f * std::exp(-((rx + 0.5f) * (rx + 0.5f)) / (2 * 0.16f * 0.16f));
  environment += 0.3f * std::exp(-((rx - 0.8f) * (rx - 0.8f)) / (2 * 0.1f * 0.1f));
  // Light from the upper left and in front.
  const float lx = -0.5f, ly = -0.6f, lz = 0.62f;
  const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
  // Specular: half vector between the light and the viewer.
  float hx = lx, hy = ly, hz = lz + 1;
  const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hl, hy /= hl, hz /= hl;
  const float specular = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), 40.0f);
  const float light = environment * (0.7f + 0.4f * diffuse);
  // A faint cool tint keeps the grey from looking dead.
  const Rgb c = Rgb{0.94f * tint.R, 0.97f * tint.G, 1.0f * tint.B} * light;
  return c + Rgb{1, 1, 1} * (1.1f * specular);
}

Image MetalBall(Rgb tint) {
  Image ball(13, 13);
  const float centre = 6.5f, radius = 6.3f;
  ball.Paint(0, 0, 13, 13, [&](float x, float y) {
    const float nx = (x - centre) / radius, ny = (y - centre) / radius;
    const float r2 = nx * nx + ny * ny;
    if (r2 >= 1) return Rgb{};
    // The rim darkens a little, which also sets the ball off from bright sparks.
    const float rim = 1 - 0.35f * SmoothStep(0.75f, 1.0f, r2);
    return Chrome(nx, ny, std::sqrt(1 - r2), tint) * rim;
  });
  return ball;
}

namespace {

// A paddle piece: 10 x 10, the cylinder's axis vertical; `roundTop` and
// `roundBottom` round the corners of that end with a radius of 4.
void PaintPaddlePiece(Image& image, int left, bool roundTop, bool roundBottom, Rgb tint) {
  constexpr float kRadius = 4.0f;
  auto inside = [&](float x, float y) {
    const float cx = x < kRadius ? kRadius : (x > 10 - kRadius ? 10 - kRadius : x);
    if (roundTop && y < kRadius) return std::hypot(x - cx, y - kRadius) <= kRadius;
    if (roundBottom && y > 10 - kRadius) return std::hypot(x - cx, y - (10 - kRadius)) <= kRadius;
    return true;
  };
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      if (!inside(px, py)) {
        image(left + x, y) = kFuchsia;
        continue;
      }
      const float nx = (px - 5) / 5.2f;
      // The ends bend away from the viewer like a dome.
      float ny = 0;
      if (roundTop && py < kRadius) ny = -(kRadius - py) / (kRadius + 1.5f);
      if (roundBottom && py > 10 - kRadius) ny = (py - (10 - kRadius)) / (kRadius + 1.5f);
      const float nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
      Rgb c = Chrome(nx, ny, nz, tint);
      // A darker rim where the outline meets the cut corners or the sides.
      const bool edge = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) ||
                        !inside(px, py + 1) || x == 0 || x == 9;
      if (edge) c = c * 0.6f;
      image(left + x, y) = c;
    }
}

}  // namespace

Image MetalPaddle(Rgb tint) {
  Image paddle(30, 10);
  PaintPaddlePiece(paddle, 0, true, false, tint);
  PaintPaddlePiece(paddle, 10, false, true, tint);
  PaintPaddlePiece(paddle, 20, false, false, tint);
  return paddle;
}
