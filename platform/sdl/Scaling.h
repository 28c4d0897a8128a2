// The scaling pipeline from the 640 x 480 picture to the window and back.
// 1. The renderer's real output size in pixels (HiDPI aware) is measured.
// 2. The picture is scaled by the largest whole factor that fits (at least 1).
// 3. It is centred; the rest of the output stays black.
// 4. Mouse positions come in window coordinates; they are turned into output
//    pixels (output-to-window ratio), then into picture pixels, and held
//    inside the picture as the cursor of a real 640 x 480 screen would be.
// 5. Leaving full screen, the window is sized to 640 x 480 times the factor
//    the full screen had, as far as the usable desktop allows.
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

struct WindowSize {
  int Width = 640;
  int Height = 480;
};

PictureLayout FitPicture(int outputWidth, int outputHeight);

PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout);

// The window size (in window coordinates) that shows the picture at `scale`,
// or at the largest smaller whole factor that fits the usable desktop area
// (window coordinates too); `pixelsPerPoint` is output pixels per window unit.
WindowSize WindowedSize(int scale, double pixelsPerPoint, int usableWidth, int usableHeight);
