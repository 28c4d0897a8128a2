// The scaling pipeline: whole factors, centring, the cursor's way back into
// picture pixels, and the window size when leaving full screen.
#include <gtest/gtest.h>

#include "platform/sdl/Scaling.h"

namespace {

// The factor is the smaller of width / 640 and height / 480 in whole numbers, at least 1, and half
// of what is left over goes before the picture on each axis.
TEST(Scaling, PictureTakesTheLargestWholeFactorCentred) {
  struct Case {
    int OutputW, OutputH;
    PictureLayout Expected;
  };
  // For 3000 x 1000 the factors are 4 and 2, so 2 is taken and the offsets are (3000 - 1280) / 2 =
  // 860 and (1000 - 960) / 2 = 20. An output smaller than the picture gives negative offsets,
  // cutting it equally on both sides.
  for (const Case& c : {
           Case{640, 480, {0, 0, 640, 480, 1}}, Case{1024, 768, {192, 144, 640, 480, 1}},
           Case{1280, 960, {0, 0, 1280, 960, 2}},
           Case{1920, 1080, {320, 60, 1280, 960, 2}},  // height limits: 1080 / 480 = 2
           Case{3840, 2160, {640, 120, 2560, 1920, 4}}, Case{2560, 1600, {320, 80, 1920, 1440, 3}},
           Case{3000, 1000, {860, 20, 1280, 960, 2}},
           Case{320, 200, {-160, -140, 640, 480, 1}},  // never below 1
       }) {
    const PictureLayout layout = FitPicture(c.OutputW, c.OutputH);
    const std::string where = std::to_string(c.OutputW) + "x" + std::to_string(c.OutputH);
    EXPECT_EQ(layout.Scale, c.Expected.Scale) << where;
    EXPECT_EQ(layout.Width, 640 * layout.Scale) << where;
    EXPECT_EQ(layout.Height, 480 * layout.Scale) << where;
    EXPECT_EQ(layout.X, c.Expected.X) << where;
    EXPECT_EQ(layout.Y, c.Expected.Y) << where;
  }
}

// The way back scales window points to output pixels, takes off the layout's offset, divides by
// the factor, and holds the result within 0..639 and 0..479.
TEST(Scaling, CursorMapsBackToPicturePixels) {
  struct Case {
    const char* Name;
    int WindowX, WindowY, WindowW, WindowH, OutputW, OutputH;
    int32_t X, Y;
  };
  // In the HiDPI centred case 960 points are 1920 pixels, and (1920 - 640) / 4 gives 320. In the
  // scale 3 case the last of a pixel's three columns, 1919, still maps to 639.
  for (const Case& c : {
           Case{"scale 1", 100, 50, 640, 480, 640, 480, 100, 50},
           Case{"scale 2 pixel start", 200, 100, 1280, 960, 1280, 960, 100, 50},
           Case{"scale 2 pixel end", 201, 101, 1280, 960, 1280, 960, 100, 50},
           Case{"scale 3 letterboxed", 160 + 3 * 639 + 2, 30 + 3 * 479, 2240, 1500, 2240, 1500, 639,
                479},
           Case{"letterbox offset", 192, 144, 1024, 768, 1024, 768, 0, 0},
           Case{"HiDPI points to pixels", 100, 50, 1280, 960, 2560, 1920, 50, 25},
           Case{"HiDPI centred", 960, 540, 1920, 1080, 3840, 2160, 320, 240},
           Case{"left border holds at 0", 10, 200, 1024, 768, 1024, 768, 0, 56},
           Case{"right border holds at 639", 1023, 767, 1024, 768, 1024, 768, 639, 479},
       }) {
    // The layout has to come from the same output size that is passed on below, since its offsets
    // and factor are in output pixels.
    const PictureLayout layout = FitPicture(c.OutputW, c.OutputH);
    const PicturePoint point =
        WindowToPicture(c.WindowX, c.WindowY, c.WindowW, c.WindowH, c.OutputW, c.OutputH, layout);
    EXPECT_EQ(point.X, c.X) << c.Name;
    EXPECT_EQ(point.Y, c.Y) << c.Name;
  }
}

TEST(Scaling, WindowKeepsTheFullScreenFactorWhereItFits) {
  struct Case {
    const char* Name;
    int Scale;
    // Usable area and result are in points, the factor in pixels, so this ratio decides what fits.
    double PixelsPerPoint;
    int UsableW, UsableH;
    WindowSize Expected;
  };
  // Factor 2 needs 960 points of height, so 940 usable drops it to 1. At 2 pixels per point factor
  // 4 is 2560 x 1920 pixels, or 1280 x 960 points, and fits. A usable size of 0 sets no limit, and
  // factor 1 stays even where it does not fit.
  for (const Case& c : {
           Case{"fits", 2, 1.0, 1920, 1050, {1280, 960}},
           Case{"task bar takes a factor", 2, 1.0, 1920, 940, {640, 480}},
           Case{"HiDPI in points", 4, 2.0, 1920, 1000, {1280, 960}},
           Case{"usable unknown", 3, 1.0, 0, 0, {1920, 1440}},
           Case{"never below 1", 1, 1.0, 300, 200, {640, 480}},
       }) {
    const WindowSize size = WindowedSize(c.Scale, c.PixelsPerPoint, c.UsableW, c.UsableH);
    EXPECT_EQ(size.Width, c.Expected.Width) << c.Name;
    EXPECT_EQ(size.Height, c.Expected.Height) << c.Name;
  }
}

}  // namespace
