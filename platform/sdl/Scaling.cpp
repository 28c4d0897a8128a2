// Whole-factor scaling of the picture and the inverse mapping of the cursor.
#include "platform/sdl/Scaling.h"

#include <algorithm>
#include <cmath>

namespace {

// The tighter side decides: 1920 x 1080 allows 3 across but 2 down, giving 2. Areas below 640 x
// 480 still give 1.
int WholeFactor(double width, double height) {
  return std::max(1, static_cast<int>(std::min(std::floor(width / 640), std::floor(height / 480))));
}

}  // namespace

// For 1920 x 1080 the picture is 1280 x 960 at (320, 60). In a smaller output X or Y turns
// negative and the edges are cut evenly.
PictureLayout FitPicture(int outputWidth, int outputHeight) {
  PictureLayout layout;
  layout.Scale = WholeFactor(outputWidth, outputHeight);
  layout.Width = 640 * layout.Scale;
  layout.Height = 480 * layout.Scale;
  layout.X = (outputWidth - layout.Width) / 2;
  layout.Y = (outputHeight - layout.Height) / 2;
  return layout;
}

PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout) {
  // A window size not yet known (0) counts as one pixel per unit, avoiding a division by zero.
  const double ratioX = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
  const double ratioY = windowHeight > 0 ? static_cast<double>(outputHeight) / windowHeight : 1.0;
  const int scale = std::max(layout.Scale, 1);
  // With X 320 and scale 2, output pixel 331 gives 5.5 and so column 5.
  const double pictureX = std::floor((windowX * ratioX - layout.X) / scale);
  const double pictureY = std::floor((windowY * ratioY - layout.Y) / scale);
  PicturePoint point;
  point.X = static_cast<int32_t>(std::clamp(pictureX, 0.0, 639.0));
  point.Y = static_cast<int32_t>(std::clamp(pictureY, 0.0, 479.0));
  return point;
}

WindowSize WindowedSize(int scale, double pixelsPerPoint, int usableWidth, int usableHeight) {
  // Written as a negation so that NaN is replaced too.
  if (!(pixelsPerPoint > 0)) pixelsPerPoint = 1.0;
  int factor = std::max(scale, 1);
  // An unknown usable area leaves the requested factor alone.
  if (usableWidth > 0 && usableHeight > 0)
    factor =
        std::min(factor, WholeFactor(usableWidth * pixelsPerPoint, usableHeight * pixelsPerPoint));
  WindowSize size;
  // Back to window units: factor 2 at 2 pixels per unit gives a width of 640.
  size.Width = static_cast<int>(std::lround(640 * factor / pixelsPerPoint));
  size.Height = static_cast<int>(std::lround(480 * factor / pixelsPerPoint));
  return size;
}
