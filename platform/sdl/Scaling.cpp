// Whole-factor scaling of the picture and the inverse mapping of the cursor.
#include "platform/sdl/Scaling.h"

#include <algorithm>
#include <cmath>

PictureLayout FitPicture(int outputWidth, int outputHeight) {
  PictureLayout layout;
  layout.Scale = std::max(1, std::min(outputWidth / 640, outputHeight / 480));
  layout.Width = 640 * layout.Scale;
  layout.Height = 480 * layout.Scale;
  layout.X = (outputWidth - layout.Width) / 2;
  layout.Y = (outputHeight - layout.Height) / 2;
  return layout;
}

PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout) {
  const double ratioX = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
  const double ratioY = windowHeight > 0 ? static_cast<double>(outputHeight) / windowHeight : 1.0;
  const double outputX = windowX * ratioX, outputY = windowY * ratioY;
  PicturePoint point;
  point.X = static_cast<int32_t>(std::floor((outputX - layout.X) / layout.Scale));
  point.Y = static_cast<int32_t>(std::floor((outputY - layout.Y) / layout.Scale));
  return point;
}
