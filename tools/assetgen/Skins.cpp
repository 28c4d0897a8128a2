// Skins: two sample skins with clearly different looks. "neon" is glowing
// tubes on black; "retro" is flat, blocky pixel art in amber and phosphor green.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/Artwork.h"
#include "tools/assetgen/Sparkles.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kFuchsia = 0xFF00FF;
// The same colour as kFuchsia in float channels. Pixels painted with it must convert to exactly
// that key to count as transparent.
constexpr Rgb kFuchsiaRgb{1, 0, 1};

// Gives 1 at distance 0 and about 0.61 at one sigma, on either side. Passing d - r therefore draws
// a soft line at radius r.
float Gauss(float d, float sigma) {
  return std::exp(-(d * d) / (2 * sigma * sigma));
}

using SparkRow = std::array<SparkStyle, 6>;

// Six rows of six 15-pixel cells fill the 90 x 90 picture exactly.
Image SparkSheet(const std::array<SparkRow, 6>& rows) {
  Image picture(90, 90);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 6; ++col) {
      SparkStyle style = rows[size_t(row)][size_t(col)];
      // Each cell gets its own fixed seed, 500 to 535 (row 2, column 3 gets 515), replacing
      // whatever the style held. Equal styles thus have different seeds, yet every run repeats
      // them.
      style.Seed = uint64_t(500 + row * 6 + col);
      PaintSparkle(picture, col * 15, row * 15, style);
    }
  return picture;
}

// The three shapes of a half row, in one colour.
std::array<SparkStyle, 3> Triple(Rgb colour, float brightness, SparkShape burst, SparkShape glow,
                                 SparkShape star) {
  return {{{burst, colour, brightness}, {glow, colour, brightness}, {star, colour, brightness}}};
}

// The first triple fills columns 0 to 2, the second columns 3 to 5.
SparkRow Row(const std::array<SparkStyle, 3>& a, const std::array<SparkStyle, 3>& b) {
  return {a[0], a[1], a[2], b[0], b[1], b[2]};
}

// --- neon ------------------------------------------------------------------

const Rgb kPink = Byte(255, 50, 190), kCyan = Byte(40, 230, 255), kViolet = Byte(160, 80, 255),
          kLime = Byte(150, 255, 60);

Image NeonBall() {
  Image ball(13, 13);
  ball.Paint(0, 0, 13, 13, [](float x, float y) {
    const float d = std::hypot(x - 6.5f, y - 6.5f);
    // A ring of radius 4.6 around the picture's centre, fading to 0.61 of its strength about half
    // a pixel to either side.
    const float tube = Gauss(d - 4.6f, 0.55f);
    // The halo still has about 0.13 left at 6.4, so it is cut there to end in a circle just inside
    // the 13-pixel square and leave the corners near the black key.
    const float halo = 0.35f * Gauss(d - 4.6f, 1.3f) * (d < 6.4f ? 1.0f : 0.0f);
    const float heart = Gauss(d, 1.2f);
    return Mix(kPink * (tube * 1.2f + halo), Rgb{1, 1, 1}, 0.55f * tube) + kCyan * heart;
  });
  return ball;
}

// A neon tube bent round the paddle's outline; the inside is black on purpose.
void PaintNeonPiece(Image& image, int left, bool roundTop, bool roundBottom) {
  constexpr float kRadius = 4.0f;
  auto distance = [&](float x, float y) {
    // Distance to the piece's outline, inside positive.
    float d = std::min(x, 10 - x);
    // Only a rounded end limits the distance vertically. At an open end the side tubes run
    // straight off the piece, so stacked pieces join without a line across.
    if (roundTop) d = std::min(d, y);
    if (roundBottom) d = std::min(d, 10 - y);
    const float cx = std::clamp(x, kRadius, 10 - kRadius);
    // Within 4 pixels of a rounded end the arc replaces the straight distances. The corner sample
    // (0.5, 0.5) lies 4.95 from the arc's centre (4, 4), giving -0.95, outside; (1.5, 1.5) gives
    // 0.46, inside. Between the corners cx equals x, and the result is simply y.
    if (roundTop && y < kRadius) d = kRadius - std::hypot(x - cx, y - kRadius);
    if (roundBottom && y > 10 - kRadius) d = kRadius - std::hypot(x - cx, y - (10 - kRadius));
    return d;
  };
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const float d = distance(x + 0.5f, y + 0.5f);
      if (d < 0) {
        image(left + x, y) = kFuchsiaRgb;
        continue;
      }
      // The tube's middle runs 1.5 pixels inside the outline, leaving room for its glow before the
      // key colour begins.
      const float tube = Gauss(d - 1.5f, 0.7f);
      const float inner = 0.2f * Gauss(d - 1.5f, 2.0f);
      // Cyan is capped at full strength before the narrow white core is mixed in at up to half.
      image(left + x, y) = Mix(kCyan * std::min(1.0f, tube * 1.3f + inner), Rgb{1, 1, 1},
                               0.5f * Gauss(d - 1.5f, 0.35f));
    }
}

SkinArtwork Neon() {
  Image paddle(30, 10);
  // The pieces lie side by side: top end at 0, bottom end at 10, straight middle at 20. Retro uses
  // the same order.
  PaintNeonPiece(paddle, 0, true, false);
  PaintNeonPiece(paddle, 10, false, true);
  PaintNeonPiece(paddle, 20, false, false);
  using S = SparkShape;
  // Indexed by row and then column in SparkSheet, so the order here is the order in the picture.
  // The last row is dimmed to less than half brightness.
  const std::array<SparkRow, 6> rows = {{
      Row(Triple(kPink, 1, S::RingGlow, S::RoundGlow, S::ThinStar),
          Triple(kPink, 1, S::RaggedBurst, S::RingGlow, S::CrossGlint)),
      Row(Triple(kCyan, 1, S::RingGlow, S::IcySparkle, S::ThinStar),
          Triple(kCyan, 1, S::RaggedBurst, S::RingGlow, S::CrossGlint)),
      Row(Triple(kLime, 1, S::SixPointStar, S::FivePointStar, S::SixPointStar),
          Triple(kViolet, 1, S::FivePointStar, S::SixPointStar, S::FivePointStar)),
      Row(Triple(kViolet, 1, S::RaggedBurst, S::RingGlow, S::ThinStar),
          Triple(kCyan, 1, S::RaggedBurst, S::RingGlow, S::ThinStar)),
      Row(Triple(kPink, 1, S::RaggedBurst, S::RingGlow, S::ThinStar),
          Triple(kLime, 1, S::RaggedBurst, S::RingGlow, S::ThinStar)),
      Row(Triple(kViolet, 0.45f, S::RaggedBurst, S::RingGlow, S::ThinStar),
          Triple(kCyan, 0.4f, S::RaggedBurst, S::RoundGlow, S::ThinStar)),
  }};
  SkinArtwork skin;
  skin.BaseName = "neon";
  skin.Description = "Neon Nights\r\nGlowing tubes in pink and cyan - made for dark rooms.\r\n";
  skin.Ball = {"neonb.bmp", NeonBall(), 0, 0, kBlack};
  // A pattern is 10 pixels wide; the height of 0 stands for the full picture height, as LayoutOf
  // reads it. The paddle is keyed on fuchsia because its inside is meant to be black, which the
  // ball and sparks use as their key.
  skin.Paddle = {"neonp.bmp", paddle, 10, 0, kFuchsia};
  skin.Sparks = {"neonf.bmp", SparkSheet(rows), 15, 15, kBlack};
  return skin;
}

// --- retro -----------------------------------------------------------------

const Rgb kAmber = Byte(255, 176, 0), kAmberDark = Byte(170, 96, 0),
          kAmberLight = Byte(255, 230, 140);
const Rgb kPhosphor = Byte(60, 255, 80), kRetroRed = Byte(255, 60, 40),
          kRetroBlue = Byte(80, 140, 255);

Image RetroBall() {
  // A pixel-art ball: an octagon in three flat tones with a square glint.
  static constexpr std::array<const char*, 13> kRows = {
      "....#####....", "..#########..", ".###########.", ".##++#######.", "###++########",
      "#############", "#############", "############=", "###########==", ".#########==.",
      ".########===.", "..=========..", "....=====....",
  };
  Image ball(13, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const char c = kRows[size_t(y)][x];
      // Any character other than the three tones, here the dots, becomes black, the ball's
      // transparent colour. Each row string needs 13 characters to match the loop.
      ball(x, y) = c == '#' ? kAmber : c == '+' ? kAmberLight : c == '=' ? kAmberDark : Rgb{};
    }
  return ball;
}

// Flat amber with dark scan lines on every other row; the ends are cut off
// in two-pixel steps.
void PaintRetroPiece(Image& image, int left, bool cutTop, bool cutBottom) {
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Distance from the cut end. The middle piece gets 10, beyond both thresholds below, so
      // nothing is cut from it.
      const int fromEnd = cutTop ? y : cutBottom ? 9 - y : 10;
      const int fromSide = std::min(x, 9 - x);
      // The end row loses three pixels on each side, leaving four, and the next row loses one on
      // each side.
      const bool cut = (fromEnd == 0 && fromSide < 3) || (fromEnd == 1 && fromSide < 1);
      if (cut) {
        image(left + x, y) = kFuchsiaRgb;
        continue;
      }
      Rgb c = fromSide == 0 ? kAmberDark : fromSide == 1 ? kAmberLight : kAmber;
      // The piece is an even 10 rows high, so the alternation carries on unbroken where pieces are
      // stacked.
      if (y % 2 == 1) c = c * 0.72f;
      image(left + x, y) = c;
    }
}

SkinArtwork Retro() {
  Image paddle(30, 10);
  PaintRetroPiece(paddle, 0, true, false);
  PaintRetroPiece(paddle, 10, false, true);
  PaintRetroPiece(paddle, 20, false, false);
  using S = SparkShape;
  // Burst and star are both diamonds here, so a half row reads diamond, cross, diamond in one
  // colour.
  const auto blocky = [](Rgb colour, float brightness) {
    return Triple(colour, brightness, S::PixelDiamond, S::PixelCross, S::PixelDiamond);
  };
  const std::array<SparkRow, 6> rows = {{
      Row(blocky(kAmber, 1), blocky(kRetroRed, 1)),
      Row(blocky(kRetroBlue, 1), blocky(kPhosphor, 1)),
      Row(blocky(kPhosphor, 1), blocky(kAmber, 1)),
      Row(blocky(kRetroBlue, 1), blocky(kAmber, 1)),
      Row(blocky(kRetroRed, 1), blocky(kAmberLight, 1)),
      Row(blocky(kAmber, 0.45f), blocky(kPhosphor, 0.4f)),
  }};
  SkinArtwork skin;
  skin.BaseName = "retro";
  skin.Description = "Retro Arcade\r\nChunky amber pixels, straight from 1982.\r\n";
  skin.Ball = {"retrob.bmp", RetroBall(), 0, 0, kBlack};
  skin.Paddle = {"retrop.bmp", paddle, 10, 0, kFuchsia};
  skin.Sparks = {"retrof.bmp", SparkSheet(rows), 15, 15, kBlack};
  return skin;
}

}  // namespace

// Everything is drawn anew on each call, and main writes the skins in this order.
std::vector<SkinArtwork> SampleSkins() {
  return {Neon(), Retro()};
}
