// BuiltIn: the 11 stored pictures of the image list, in item order, with
// exactly the sizes and pattern grids the game divides them into.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "core/GameState.h"
#include "tools/assetgen/Artwork.h"
#include "tools/assetgen/Sparkles.h"

namespace {

// Draws the game's stored pictures from code, most of them from formulas evaluated at pixel
// coordinates with y pointing down, and hands each over as an Artwork with its grid and
// transparent colour. Lettering runs through one chain: measure a size, render a coverage mask,
// centre its ink by whole pixels, then add it as glowing colour. The other shapes come from
// distance functions whose result is turned into brightness by SmoothStep or Gauss. BuiltInArtwork
// calls the builders one after another and fixes the order of the result; the builders share only
// the constants and helpers here.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kFuchsia = 0xFF00FF;

const Rgb kGreen = Byte(70, 255, 90);
const Rgb kGreenCore = Byte(170, 255, 150);

// Each pixel is the mean of f over a regular grid of sub-samples, which is what smooths the edges.
// With 4 samples the offsets inside a pixel are 0.125, 0.375, 0.625 and 0.875, so f gets
// continuous coordinates in which pixel x spans x to x + 1.
Mask MaskFrom(int width, int height, const std::function<float(float, float)>& f, int samples = 4) {
  Mask mask(width, height);
  const float step = 1.0f / samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          sum += f(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step);
      mask(x, y) = sum / (samples * samples);
    }
  return mask;
}

// Not normalised: the result is 1 at distance 0 and about 0.61 at one sigma, so callers scale it
// directly as a brightness.
float Gauss(float d, float sigma) {
  return std::exp(-(d * d) / (2 * sigma * sigma));
}

// Signed distance to a rounded rectangle's outline (negative inside).
float RoundRectDistance(float x, float y, float cx, float cy, float halfW, float halfH,
                        float radius) {
  // qx and qy are measured from the centres of the corner circles. For the label frame (centre 90,
  // 25, half size 83 x 18.5, radius 7) the point (90, 6.5) gives qx = -76 and qy = 7, so the
  // result is 7 + 0 - 7 = 0, on the outline; the centre gives -11.5 - 7 = -18.5.
  const float qx = std::abs(x - cx) - (halfW - radius), qy = std::abs(y - cy) - (halfH - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The largest em size, in half pixels, at which every text fits the width and
// the capitals do not exceed the height.
float FitSize(const TypeFace& face, const std::vector<std::u32string>& texts, float maxWidth,
              float maxCapHeight) {
  // One size is chosen for all texts, so the longest one decides and the rows of a picture match.
  // The last size tested is 6.5; the 6 returned after the loop is a fallback that has not been
  // measured.
  for (float size = 40; size > 6; size -= 0.5f) {
    float widest = 0;
    for (const auto& text : texts) widest = std::max(widest, face.Advance(text, size));
    if (widest <= maxWidth && face.CapHeight(size) <= maxCapHeight) return size;
  }
  return 6;
}

Artwork Ball() {
  return {"Ball.bmp", MetalBall(Byte(255, 255, 255)), 0, 0, kBlack};
}

Artwork Paddle() {
  // Only a pattern width is set: the picture is divided into strips 10 pixels wide, each of the
  // full height.
  return {"Paddle.bmp", MetalPaddle(Byte(255, 255, 255)), 10, 0, kFuchsia};
}

Artwork FireIce() {
  using S = SparkShape;
  struct Cell {
    S Shape;
    Rgb Colour;
    float Brightness;
    float Turn;
  };
  const Rgb orange = Byte(255, 140, 30), yellow = Byte(255, 215, 60), redOrange = Byte(255, 80, 20);
  const Rgb cyan = Byte(90, 230, 255), teal = Byte(30, 200, 190), green = Byte(90, 255, 140),
            deepBlue = Byte(40, 80, 255);
  const Rgb blue = Byte(70, 130, 255), red = Byte(255, 50, 35), gold = Byte(255, 200, 80),
            grey = Byte(150, 150, 160);
  const float q = 0.785398f;  // an eighth of a turn
  // The position in this table decides the place in the picture, six cells to a row, so reordering
  // entries moves the patterns. A short list would still compile, its remaining cells being
  // zero-filled.
  const std::array<Cell, 36> cells = {{
      {S::RaggedFlame, orange, 1, 0},
      {S::RaggedFlame, yellow, 1, 0},
      {S::RaggedFlame, redOrange, 1, 0},
      {S::SoftFlame, orange, 1, 0},
      {S::SoftFlame, yellow, 1, 0},
      {S::SoftFlame, redOrange, 1, 0},
      {S::IcySparkle, cyan, 1, 0},
      {S::IcySparkle, teal, 1, 0},
      {S::IcySparkle, green, 1, 0},
      {S::IcySparkle, deepBlue, 1.1f, 0},
      {S::Snowflake, cyan, 1, 0},
      {S::Snowflake, teal, 1, q},
      {S::FivePointStar, Byte(60, 230, 70), 1, 0},
      {S::FivePointStar, Byte(235, 45, 40), 1, 0},
      {S::FivePointStar, Byte(50, 90, 255), 1, 0},
      {S::SixPointStar, Byte(240, 60, 220), 1, 0},
      {S::SixPointStar, Byte(250, 225, 50), 1, 0},
      {S::SixPointStar, Byte(150, 70, 250), 1, 0},
      {S::RaggedBurst, blue, 1, 0},
      {S::RoundGlow, blue, 1, 0},
      {S::ThinStar, blue, 1, 0},
      {S::RaggedBurst, orange, 1, 0},
      {S::RoundGlow, orange, 1, 0},
      {S::ThinStar, orange, 1, 0},
      {S::RaggedBurst, red, 1, 0},
      {S::RoundGlow, red, 1, 0},
      {S::ThinStar, red, 1, 0},
      {S::RaggedBurst, gold, 1, 0},
      {S::RoundGlow, gold, 1, 0},
      {S::ThinStar, gold, 1, 0},
      {S::RaggedBurst, grey, 0.45f, 0},
      {S::RoundGlow, grey, 0.45f, 0},
      {S::ThinStar, grey, 0.45f, 0},
      {S::RaggedBurst, grey, 0.45f, q},
      {S::RoundGlow, grey, 0.4f, 0},
      {S::ThinStar, grey, 0.5f, q / 2},
  }};
  Image picture(90, 90);
  for (int i = 0; i < 36; ++i) {
    const Cell& cell = cells[size_t(i)];
    // Cell 9, for example, lands at column 3 of row 1, pixel (45, 15), and gets the number 110.
    // That number follows the index, so an entry inserted in the middle changes it for every later
    // cell as well.
    PaintSparkle(picture, (i % 6) * 15, (i / 6) * 15,
                 {cell.Shape, cell.Colour, cell.Brightness, uint64_t(101 + i), cell.Turn});
  }
  return {"FireIce.bmp", picture, 15, 15, kBlack};
}

Artwork Numbers() {
  // Digits 0 to 5 on a 5 x 7 dot matrix, one row of five dots per entry.
  static constexpr std::array<std::array<const char*, 7>, 6> kDigits = {{
      {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
      {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
      {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
      {"11111", "00010", "00100", "00010", "00001", "10001", "01110"},
      {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
      {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
  }};
  // Dots of 2 x 2 pixels on a pitch of 3 fill the 14 x 20 cell exactly.
  Image picture(84, 20);
  for (int digit = 0; digit < 6; ++digit)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        // The last dot column ends on pixel 13 of its cell and the next digit starts on pixel 14,
        // so neighbouring digits touch in the picture and only the pattern width separates them.
        const bool lit = kDigits[size_t(digit)][size_t(row)][col] == '1';
        const int left = digit * 14 + col * 3, top = row * 3;
        // A lit dot has a hot upper-left pixel; an unlit one is a dark ember.
        const Rgb glint = lit ? Byte(255, 170, 140) : Byte(58, 6, 6);
        const Rgb body = lit ? Byte(255, 48, 30) : Byte(44, 4, 4);
        const Rgb shade = lit ? Byte(225, 24, 14) : Byte(34, 3, 3);
        picture(left, top) = glint;
        picture(left + 1, top) = body;
        picture(left, top + 1) = body;
        picture(left + 1, top + 1) = shade;
      }
  return {"Numbers.bmp", picture, 14, 0, kBlack};
}

// Moves the mask's content sideways so that its ink is centred.
void CentreInkAcross(Mask& mask) {
  // Starting with left beyond the mask and right at -1 marks an empty mask, which is then returned
  // unchanged. Coverage of 0.02 or less does not count as ink, so a faint fringe cannot pull the
  // centre aside.
  int left = mask.Width, right = -1;
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x)
      if (mask(x, y) > 0.02f) left = std::min(left, x), right = std::max(right, x);
  if (right < 0) return;
  // right + 1 is the far edge of the ink. Ink in columns 20 to 169 of a 180 wide mask gives 190 /
  // 2 - 90 = 5, and everything moves 5 pixels left. Whole-pixel shifts keep the edges as sharp as
  // they were rendered, and Mask::At supplies 0 for columns read from outside.
  const int shift = (left + right + 1) / 2 - mask.Width / 2;
  Mask moved(mask.Width, mask.Height);
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x) moved(x, y) = mask.At(x + shift, y);
  mask = moved;
}

// Rows of glowing green lettering, 180 x 50 each, optionally framed.
Image LabelColumn(const TypeFace& face, const std::vector<std::string>& words, bool framed,
                  float maxWidth, float maxCapHeight, const GlowStyle& style) {
  std::vector<std::u32string> texts;
  for (const auto& word : words) texts.push_back(FromLatin1(word));
  const float size = FitSize(face, texts, maxWidth, maxCapHeight);
  const float cap = face.CapHeight(size);
  Image picture(180, 50 * int(words.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    Mask mask(180, 50);
    // Centres the capitals on the middle of the row, at 25: a cap height of 19 gives 34.5, rounded
    // to 35. A whole-pixel baseline keeps the feet of the letters from being smeared over two
    // pixel rows.
    const float baseline = std::round(25 + cap / 2);
    face.Render(mask, texts[i], size, 90 - face.Advance(texts[i], size) / 2, baseline);
    CentreInkAcross(mask);  // slanted letters lean right of their advances
    // The frame has to come after the centring. It is symmetrical and wider than the text, so
    // measured as ink it would make the shift 0 and leave the letters off centre.
    if (framed) {
      const Mask frame = MaskFrom(180, 50, [](float x, float y) {
        // The absolute value turns the filled shape into a line along its outline, at full
        // strength up to 0.3 pixels from it and gone at 1.1.
        const float d = std::abs(RoundRectDistance(x, y, 90, 25, 83, 18.5f, 7));
        return 0.85f * (1 - SmoothStep(0.3f, 1.1f, d));
      });
      for (size_t v = 0; v < mask.Values.size(); ++v)
        mask.Values[v] = std::max(mask.Values[v], frame.Values[v]);
    }
    AddGlowing(picture, mask, 0, int(50 * i), style, baseline - cap, baseline);
  }
  return picture;
}

Artwork Menu(const Fonts& fonts) {
  // Two sets of six rows, English first and German second, with matching entries six rows apart.
  // The language entry is written in the other language: Sprache in the English set, Language in
  // the German one.
  const std::vector<std::string> words = {"Start",   "Computer", "Human",    "Quit",
                                          "Sprache", "Skin",     "Start",    "Computer",
                                          "Mensch",  "Beenden",  "Language", "Skin"};
  GlowStyle style;
  style.GlowSigma = 1.8f;
  // The width limit of 136 and the cap height of 19 keep the text inside the frame, which is 166
  // wide and 37 high.
  return {"Menu.bmp", LabelColumn(fonts.Bold, words, true, 136, 19, style), 0, 50, kBlack};
}

Artwork Winners(const Fonts& fonts) {
  const std::vector<std::string> lines = {"Player 1 wins!", "Player 2 wins!", "Spieler 1 siegt!",
                                          "Spieler 2 siegt!"};
  GlowStyle style;
  style.GlowSigma = 2.4f;
  style.GlowGain = 1.8f;
  return {"Winners.bmp", LabelColumn(fonts.BoldOblique, lines, false, 152, 24, style), 0, 50,
          kBlack};
}

// Distance from a point to a line segment.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  // t is the foot of the perpendicular as a fraction of the segment, clamped so that points beyond
  // an end are measured to that end point, which gives round caps. The two ends must differ,
  // because the squared length is the divisor.
  const float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

Artwork Cursor() {
  // The arrow's outline through pixel centres, the tip on pixel (0, 0).
  static constexpr std::array<std::array<float, 2>, 7> kArrow = {{
      {0.5f, 0.5f},
      {0.5f, 16.5f},
      {4.3f, 13.0f},
      {7.0f, 19.6f},
      {9.3f, 18.6f},
      {6.6f, 12.1f},
      {11.3f, 12.1f},
  }};
  // Even-odd test: a ray to the right flips the result at every edge it crosses. For (3, 10) only
  // the slanted edge is crossed, at about x = 9.3, so the point is inside. Comparing both ends
  // with the same strict > counts a shared corner once and skips level edges, which would
  // otherwise divide by zero.
  auto inside = [](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = kArrow.size() - 1; i < kArrow.size(); j = i++) {
      const auto& a = kArrow[i];
      const auto& b = kArrow[j];
      if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
        in = !in;
    }
    return in;
  };
  auto edge = [](float x, float y) {
    float d = 1e9f;
    for (size_t i = 0, j = kArrow.size() - 1; i < kArrow.size(); j = i++)
      d = std::min(d,
                   SegmentDistance(x, y, kArrow[j][0], kArrow[j][1], kArrow[i][0], kArrow[i][1]));
    return d;
  };
  Image picture(12, 21);
  picture.Paint(0, 0, 12, 21, [&](float x, float y) {
    const float outline = 1 - SmoothStep(0.45f, 0.95f, edge(x, y));
    // Outside the arrow the fill is black, the transparent colour, so only the outline and its
    // soft rim show there.
    const Rgb fill = inside(x, y) ? Byte(10, 70, 24) : Rgb{};
    return Mix(fill, kGreenCore, outline);
  });
  return {"Cursor.bmp", picture, 0, 0, kBlack};
}

Artwork Bar() {
  Image picture(600, 12);
  picture.Paint(0, 0, 600, 12, [](float x, float y) {
    // The line stops 7 pixels short of both ends to leave room for the glow, which has faded to
    // about 0.0015 at the upper and lower border, 6 pixels away.
    const float d = SegmentDistance(x, y, 7, 6, 593, 6);
    const float core = 1 - SmoothStep(0.5f, 1.2f, d);
    const float glow = 0.75f * Gauss(d, 1.7f);
    return Byte(20, 200, 50) * glow + Byte(150, 255, 130) * core;
  });
  return {"Bar.bmp", picture, 0, 0, kBlack};
}

Artwork Controller() {
  Image picture(20, 12);
  picture.Paint(0, 0, 20, 12, [](float x, float y) {
    const float rx = 7.0f, ry = 3.4f;
    const float u = (x - 10) / rx, v = (y - 6) / ry;
    // e is 1 on the ellipse and smaller inside. The lower bound keeps the divisions by e defined
    // at the very centre.
    const float e = std::max(1e-4f, std::hypot(u, v));
    const float gradient = std::hypot(u / (rx * e), v / (ry * e));
    // Dividing by the slope of e turns its excess into pixels: at x = 18, y = 6, e is 8/7 and the
    // slope 1/7, which gives 1, the true distance from the edge at x = 17.
    const float d = (e - 1) / gradient;  // about the distance to the outline, in pixels
    // The fill is brightest in the middle, 0.8, and falls to 0.25 towards the outline, which makes
    // the disc look domed.
    const float fill = (1 - SmoothStep(-0.5f, 0.5f, d)) * (0.25f + 0.55f * (1 - e * e));
    const float rim = Gauss(d, 0.55f);
    const float glow = 0.45f * Gauss(std::max(d, 0.0f), 1.1f);
    return Byte(20, 200, 50) * (glow + fill) + kGreenCore * rim;
  });
  return {"Controller.bmp", picture, 0, 0, kBlack};
}

Artwork Menupixels() {
  Image picture(90, 15);
  const std::array<SparkShape, 3> shapes = {SparkShape::RaggedBurst, SparkShape::RoundGlow,
                                            SparkShape::CrossGlint};
  // Shape and number both repeat after three cells, so cells 3 to 5 are painted with exactly the
  // arguments of cells 0 to 2.
  for (int i = 0; i < 6; ++i)
    PaintSparkle(picture, i * 15, 0, {shapes[size_t(i % 3)], kGreen, 1, uint64_t(7 + i % 3), 0});
  return {"Menupixels.bmp", picture, 15, 0, kBlack};
}

// The character a glyph of the font shows, drawn as a capital.
char32_t GlyphShape(unsigned char c) {
  if (c >= 'a' && c <= 'z') return char32_t(c - 'a' + 'A');
  if (c == '[') return U'(';
  if (c == ']') return U')';
  return char32_t(c);
}

// Two round dots centred over the ink of a capital.
void AddDiaeresis(Mask& glyph) {
  float sum = 0, weighted = 0;
  for (int y = 0; y < glyph.Height; ++y)
    for (int x = 0; x < glyph.Width; ++x) sum += glyph(x, y), weighted += glyph(x, y) * (x + 0.5f);
  // The centre is the coverage-weighted mean of the pixel centres, not the middle of the ink's
  // extent. A mask without ink falls back to its own middle, which avoids dividing by zero.
  const float centre = sum > 0 ? weighted / sum : glyph.Width / 2.0f;
  const Mask dots = MaskFrom(glyph.Width, glyph.Height, [centre](float x, float y) {
    const float d = std::min(std::hypot(x - (centre - 2.9f), y - 2.7f),
                             std::hypot(x - (centre + 2.9f), y - 2.7f));
    return 1 - SmoothStep(1.1f, 1.8f, d);
  });
  for (size_t i = 0; i < glyph.Values.size(); ++i)
    glyph.Values[i] = std::max(glyph.Values[i], dots.Values[i]);
}

Artwork Font(const Fonts& fonts) {
  const TypeFace& face = fonts.Bold;
  // Relies on the cap height growing in proportion to the size: if it were 75 at size 100, the
  // size would be 16.
  const float size = 12.0f * 100 / face.CapHeight(100);  // capitals 12 pixels high
  const float baseline = 16;
  GlowStyle style;
  style.GlowSigma = 1.1f;
  style.GlowGain = 1.3f;
  style.Core = Byte(190, 255, 170);
  style.CoreLow = Byte(50, 230, 70);
  const std::string order = FontGlyphOrder;
  Image picture(20 * int(order.size()), 20);
  for (size_t i = 0; i < order.size(); ++i) {
    // The unsigned type matters: where char is signed, the umlaut codes above 127 would be
    // negative and the comparisons with 0xE4, 0xF6 and 0xFC would fail.
    const unsigned char c = static_cast<unsigned char>(order[i]);
    // Twice the width of a cell, so that a wide or bold letter starting at column 10 is not cut
    // off before its ink is measured and centred.
    Mask glyph(40, 20);
    if (c == '_') {
      glyph = MaskFrom(40, 20, [](float x, float y) {
        return 1 - SmoothStep(3.0f, 3.9f, std::hypot(x - 20, y - 15.5f));
      });
    } else {
      const bool heavy = c == '[' || c == ']';
      const bool umlaut = c == 0xE4 || c == 0xF6 || c == 0xFC;
      // Heavy brackets: a little taller than the round ones and much bolder.
      // Capitals with dots: the capital a little smaller, under two round
      // dots of our own, so the dots stay clear of the letter and the cell top.
      const float glyphSize = heavy ? size * 1.1f : umlaut ? size * 0.88f : size;
      const char32_t shape = umlaut ? (c == 0xE4 ? U'A' : c == 0xF6 ? U'O' : U'U') : GlyphShape(c);
      face.Render(glyph, std::u32string(1, shape), glyphSize, 10,
                  heavy    ? baseline + 0.5f
                  : umlaut ? baseline + 0.5f
                           : baseline,
                  heavy ? 2.6f : 0);
      if (umlaut) AddDiaeresis(glyph);
    }
    // Soften the corners: blur a little and firm the edge up again.
    Mask rounded = Blur(glyph, 0.5f);
    // Coverage up to 0.12 vanishes and from 0.62 on is solid. The halfway point is 0.37, below one
    // half, which makes up for the strokes thinned by the blur.
    for (float& v : rounded.Values) v = SmoothStep(0.12f, 0.62f, v);
    // Centre the ink in its cell.
    int inkLeft = 40, inkRight = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        if (rounded(x, y) > 0.02f) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
    Mask cell(20, 20);
    if (inkRight >= 0) {
      // Ink in columns 11 to 22 gives 17 - 10 = 7 and ends up in columns 4 to 15 of the cell. Ink
      // wider than 20 pixels is cut at both sides. A glyph without ink keeps an empty cell, so the
      // later glyphs stay in their places.
      const int shift = (inkLeft + inkRight + 1) / 2 - 10;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) cell(x, y) = rounded.At(x + shift, y);
    }
    // The glow is added on a picture of one cell and then copied over, so it ends at the cell
    // border and cannot spill into the neighbouring glyph.
    Image glyphImage(20, 20);
    AddGlowing(glyphImage, cell, 0, 0, style, baseline - 12, baseline);
    picture.Place(glyphImage, int(i) * 20, 0);
  }
  return {"Font.bmp", picture, 20, 0, kBlack};
}

}  // namespace

// The order of these calls is the order of the result: a picture inserted in the middle moves all
// later ones, such as Font.bmp at index 10.
std::vector<Artwork> BuiltInArtwork(const Fonts& fonts) {
  std::vector<Artwork> items;
  items.push_back(Ball());
  items.push_back(Paddle());
  items.push_back(FireIce());
  items.push_back(Numbers());
  items.push_back(Menu(fonts));
  items.push_back(Cursor());
  items.push_back(Winners(fonts));
  items.push_back(Bar());
  items.push_back(Controller());
  items.push_back(Menupixels());
  items.push_back(Font(fonts));
  return items;
}
