// Artwork: every picture the generator makes, the built-in items and the
// sample skins, each as one function returning the finished picture.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Lettering.h"

struct Fonts {
  explicit Fonts(const std::string& folder);
  TypeFace Bold;         // menu labels and the font's glyphs
  TypeFace BoldOblique;  // the winner banners: the bold face, slanted
  TypeFace Regular;      // captions on the contact sheet
};

// A finished picture with the pattern grid and transparent colour of the item
// it is made for (a pattern size of 0 means the full picture).
struct Artwork {
  std::string File;  // e.g. "Ball.bmp"
  Image Picture;
  int PatternWidth = 0;
  int PatternHeight = 0;
  uint32_t TransparentColor = 0;  // 0xRRGGBB
};

// The 11 stored pictures, in item order.
std::vector<Artwork> BuiltInArtwork(const Fonts& fonts);

// One sample skin: its description file's bytes and its three pictures.
struct SkinArtwork {
  std::string BaseName;
  std::string Description;  // Windows-1252, two CR LF lines
  Artwork Ball, Paddle, Sparks;
};
std::vector<SkinArtwork> SampleSkins();

// Shading shared by the built-in and the skin pictures, and the icon.
// Chrome: the colour of a chrome surface with the given unit normal (z towards
// the viewer).
Rgb Chrome(float nx, float ny, float nz, Rgb tint);
Image MetalBall(Rgb tint);
Image MetalPaddle(Rgb tint);

// The application icon, `size` pixels square: a chrome ball flying from one
// chrome paddle to the other, its green trail glowing, on a dark tile. With
// rounded corners the corners are transparent (Alpha); without, the tile
// fills the square (for formats without transparency).
struct IconPicture {
  Image Colour;
  Mask Alpha;
};
IconPicture GameIcon(int size, bool roundedCorners);

// Writes every picture side by side on a dark grey ground with its pattern
// grid as a PNG; false on a write failure.
bool WriteContactSheet(const std::string& path, const std::vector<Artwork>& pictures,
                       const Fonts& fonts);
