// ContactSheet: every picture on one dark grey PNG, enlarged, each pattern in
// its own grid cell, transparent pixels showing the ground.
#include <algorithm>
#include <cstdio>

#include "tools/assetgen/Artwork.h"

namespace {

const Rgb kGround = Byte(48, 48, 54);
const Rgb kGrid = Byte(110, 110, 124);
const Rgb kCaption = Byte(210, 210, 220);
constexpr int kSheetWidth = 2300;
constexpr int kMargin = 24;
constexpr int kCaptionHeight = 22;

int ScaleFor(const Artwork& art) {
  return std::clamp(
      std::min((kSheetWidth - 2 * kMargin) / art.Picture.Width(), 1300 / art.Picture.Height()), 1,
      4);
}

struct Layout {
  int Scale, PatternW, PatternH, Columns, Rows, Width, Height;
};

Layout LayoutOf(const Artwork& art) {
  Layout l;
  l.Scale = ScaleFor(art);
  l.PatternW = art.PatternWidth ? art.PatternWidth : art.Picture.Width();
  l.PatternH = art.PatternHeight ? art.PatternHeight : art.Picture.Height();
  l.Columns = art.Picture.Width() / l.PatternW;
  l.Rows = art.Picture.Height() / l.PatternH;
  // Each cell gets a one-pixel grid line around it.
  l.Width = l.Columns * (l.PatternW * l.Scale + 1) + 1;
  l.Height = l.Rows * (l.PatternH * l.Scale + 1) + 1;
  return l;
}

void DrawItem(Image& sheet, const Artwork& art, const Layout& l, int left, int top) {
  for (int y = 0; y < l.Height; ++y)
    for (int x = 0; x < l.Width; ++x) sheet(left + x, top + y) = kGrid;
  const uint32_t transparent = art.TransparentColor;
  for (int row = 0; row < l.Rows; ++row)
    for (int col = 0; col < l.Columns; ++col) {
      const int cellLeft = left + 1 + col * (l.PatternW * l.Scale + 1);
      const int cellTop = top + 1 + row * (l.PatternH * l.Scale + 1);
      for (int y = 0; y < l.PatternH * l.Scale; ++y)
        for (int x = 0; x < l.PatternW * l.Scale; ++x) {
          const int sx = col * l.PatternW + x / l.Scale, sy = row * l.PatternH + y / l.Scale;
          // Black-keyed pictures are drawn as the game draws them, adding light;
          // the fuchsia-keyed paddle covers the ground.
          const uint32_t rgb = art.Picture.PixelRgb(sx, sy);
          Rgb& target = sheet(cellLeft + x, cellTop + y);
          if (transparent == 0)
            target = kGround + art.Picture(sx, sy);
          else
            target = rgb == transparent ? kGround : art.Picture(sx, sy);
        }
    }
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<Artwork>& pictures,
                       const Fonts& fonts) {
  // Shelves: items left to right, a new shelf when the next does not fit.
  struct Placed {
    const Artwork* Art;
    Layout L;
    int Left, Top;
  };
  std::vector<Placed> placed;
  int x = kMargin, y = kMargin, shelf = 0;
  for (const Artwork& art : pictures) {
    const Layout l = LayoutOf(art);
    if (x + l.Width > kSheetWidth - kMargin && x > kMargin) {
      x = kMargin;
      y += shelf + kMargin;
      shelf = 0;
    }
    placed.push_back({&art, l, x, y + kCaptionHeight});
    x += std::max(l.Width, 150) + kMargin;
    shelf = std::max(shelf, l.Height + kCaptionHeight);
  }
  Image sheet(kSheetWidth, y + shelf + kMargin, kGround);
  for (const Placed& p : placed) {
    DrawItem(sheet, *p.Art, p.L, p.Left, p.Top);
    Mask caption(std::max(p.L.Width, 150), kCaptionHeight);
    const std::string text = p.Art->File + "  x" + std::to_string(p.L.Scale);
    fonts.Regular.Render(caption, FromLatin1(text), 14, 0, 15);
    sheet.AddMask(caption, p.Left, p.Top - kCaptionHeight, kCaption);
  }
  return WritePng(sheet, path);
}
