// The scaling pipeline from the 640 x 480 picture to the window and back.
// 1. The renderer's real output size in pixels (HiDPI aware) is measured.
// 2. The picture is scaled by the largest whole factor that fits (at least 1).
// 3. It is centred; the rest of the output stays black.
// 4. Mouse positions come in window coordinates; they are turned into output
//    pixels (window-to-output ratio), then into picture pixels.
#pragma once

#include <cstdint>

struct PictureLayout {
  int X = 0;
  int Y = 0;
  int Width = 640;
  int Height = 480;
  int Scale = 1;
};

struct PicturePoint {
  int32_t X = 0;
  int32_t Y = 0;
};

PictureLayout FitPicture(int outputWidth, int outputHeight);

PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout);
