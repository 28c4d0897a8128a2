// Checks shared by the tests of the built-in pictures and the skin pictures.
#include "tests/assets/PictureChecks.h"

#include <algorithm>

#include "platform/ImageList.h"

namespace {

// Examines single patterns of a picture cut into equal cells, numbered from left to right and then
// downwards. The pattern must lie inside the picture, and a cell may not be wider than it, or the
// column count is 0 and the divisions by it fail.
int Columns(const TPicture& picture, PatternGrid grid) {
  return picture.Width / grid.Width;
}

}  // namespace

int LitPixels(const TPicture& picture, PatternGrid grid, int pattern, uint32_t transparent) {
  // In a picture 90 wide with cells of 15 there are 6 columns, so pattern 8 starts at left 8 % 6 *
  // 15 = 30 and top 8 / 6 * 15 = 15.
  const int left = pattern % Columns(picture, grid) * grid.Width;
  const int top = pattern / Columns(picture, grid) * grid.Height;
  int lit = 0;
  for (int y = top; y < top + grid.Height; ++y)
    for (int x = left; x < left + grid.Width; ++x)
      if (ToRgb565(picture.PixelAt(x, y)) != ToRgb565(transparent)) ++lit;
  return lit;
}

int BrightestEdge(const TPicture& picture, PatternGrid grid, int pattern) {
  const int left = pattern % Columns(picture, grid) * grid.Width;
  const int top = pattern / Columns(picture, grid) * grid.Height;
  int brightest = 0;
  for (int y = top; y < top + grid.Height; ++y)
    for (int x = left; x < left + grid.Width; ++x) {
      const bool edge =
          x == left || y == top || x == left + grid.Width - 1 || y == top + grid.Height - 1;
      if (!edge) continue;
      const uint32_t rgb = picture.PixelAt(x, y);
      brightest = std::max({brightest, int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)});
    }
  return brightest;
}

// Compares the full colour exactly, whereas LitPixels compares after the 16-bit conversion.
bool IsFuchsia(const TPicture& picture, int x, int y) {
  return picture.PixelAt(x, y) == clFuchsia;
}
