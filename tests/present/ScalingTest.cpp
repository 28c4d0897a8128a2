// The scaling pipeline's geometry: filling and whole-factor layouts, the
// cursor's way back into picture pixels, the window size when leaving full
// screen.
#include <gtest/gtest.h>

#include "platform/Scaling.h"

namespace {

// A whole factor is the smaller of width / 640 and height / 480, rounded down: 3000 x 1000 gives
// min(4, 2) = 2, so 1280 x 960 at ((3000 - 1280) / 2, (1000 - 960) / 2) = (860, 20). Filling takes
// the largest 4:3 area instead and rounds down: 1000 x 700 gives 933 x 700, with 67 / 2 = 33 on
// the left.
TEST(Scaling, PictureFillsOrTakesAWholeFactorCentred) {
  constexpr ScaleMode Fill = ScaleMode::SharpBilinear, Whole = ScaleMode::WholeFactor;
  struct Case {
    int OutputW, OutputH;
    ScaleMode Mode;
    PictureLayout Expected;
  };
  for (const Case& c : {
           Case{640, 480, Whole, {0, 0, 640, 480, 1}},
           Case{1024, 768, Whole, {192, 144, 640, 480, 1}},
           Case{1280, 960, Whole, {0, 0, 1280, 960, 2}},
           Case{1920, 1080, Whole, {320, 60, 1280, 960, 2}},  // height limits: 1080 / 480 = 2
           Case{3840, 2160, Whole, {640, 120, 2560, 1920, 4}},
           Case{2560, 1600, Whole, {320, 80, 1920, 1440, 3}},
           Case{3000, 1000, Whole, {860, 20, 1280, 960, 2}},
           Case{1366, 768, Fill, {171, 0, 1024, 768, 1}},
           Case{1920, 1080, Fill, {240, 0, 1440, 1080, 2}},
           Case{2560, 1440, Fill, {320, 0, 1920, 1440, 3}},
           Case{1280, 1024, Fill, {0, 32, 1280, 960, 2}},  // narrower than 4:3: width limits
           Case{1000, 700, Fill, {33, 0, 933, 700, 1}},
           Case{320, 200, Whole, {27, 0, 266, 200, 1}},  // too small: shrunk in either mode
           Case{0, 480, Fill, {0, 0, 0, 0, 1}},
       }) {
    // Scale stays a whole number even when filling, 1080 / 480 = 2.25 giving 2, and does not drop
    // below 1, neither for a shrunk picture nor for an empty output.
    const PictureLayout layout = FitPicture(c.OutputW, c.OutputH, c.Mode);
    const std::string where = std::to_string(c.OutputW) + "x" + std::to_string(c.OutputH) +
                              (c.Mode == Whole ? " whole" : " fill");
    EXPECT_EQ(layout.X, c.Expected.X) << where;
    EXPECT_EQ(layout.Y, c.Expected.Y) << where;
    EXPECT_EQ(layout.Width, c.Expected.Width) << where;
    EXPECT_EQ(layout.Height, c.Expected.Height) << where;
    EXPECT_EQ(layout.Scale, c.Expected.Scale) << where;
  }
}

TEST(Scaling, CursorMapsBackToPicturePixels) {
  struct Case {
    const char* Name;
    // Mouse position and window size are in window units, the output size in pixels; on HiDPI
    // displays the two differ.
    int WindowX, WindowY, WindowW, WindowH, OutputW, OutputH;
    ScaleMode Mode;
    int32_t X, Y;
  };
  constexpr ScaleMode Fill = ScaleMode::SharpBilinear, Whole = ScaleMode::WholeFactor;
  // The position is scaled to output pixels, the layout's offset is taken off, and the rest is
  // divided by the size of a picture pixel. In "fill Start edge 231" window pixel 760 has its
  // centre at 760.5, and (760.5 - 240) / 2.25 = 231.3 gives 231, while 759.5 gives 230.9 and so
  // 230. Positions on the borders are held within 0 to 639 and 0 to 479.
  for (const Case& c : {
           Case{"scale 1", 100, 50, 640, 480, 640, 480, Whole, 100, 50},
           Case{"scale 2 pixel start", 200, 100, 1280, 960, 1280, 960, Whole, 100, 50},
           Case{"scale 2 pixel end", 201, 101, 1280, 960, 1280, 960, Whole, 100, 50},
           Case{"scale 3 letterboxed", 160 + 3 * 639 + 2, 30 + 3 * 479, 2240, 1500, 2240, 1500,
                Whole, 639, 479},
           Case{"letterbox offset", 192, 144, 1024, 768, 1024, 768, Whole, 0, 0},
           Case{"HiDPI points to pixels", 100, 50, 1280, 960, 2560, 1920, Whole, 50, 25},
           Case{"HiDPI centred", 960, 540, 1920, 1080, 3840, 2160, Whole, 320, 240},
           Case{"left border holds at 0", 10, 200, 1024, 768, 1024, 768, Whole, 0, 56},
           Case{"right border holds at 639", 1023, 767, 1024, 768, 1024, 768, Whole, 639, 479},
           // Filling 1440 x 1080 from x = 240: 2.25 output pixels per picture pixel; a
           // window pixel belongs to the picture pixel under its centre.
           Case{"fill first column", 240, 0, 1920, 1080, 1920, 1080, Fill, 0, 0},
           Case{"fill left border", 239, 0, 1920, 1080, 1920, 1080, Fill, 0, 0},
           Case{"fill second column starts", 242, 2, 1920, 1080, 1920, 1080, Fill, 1, 1},
           Case{"fill first column ends", 241, 1, 1920, 1080, 1920, 1080, Fill, 0, 0},
           Case{"fill Start edge 231", 760, 0, 1920, 1080, 1920, 1080, Fill, 231, 0},
           Case{"fill Start edge 230", 759, 0, 1920, 1080, 1920, 1080, Fill, 230, 0},
           Case{"fill last pixel", 1679, 1079, 1920, 1080, 1920, 1080, Fill, 639, 479},
           Case{"fill right border", 1700, 0, 1920, 1080, 1920, 1080, Fill, 639, 0},
           Case{"fill HiDPI", 380, 270, 960, 540, 1920, 1080, Fill, 231, 240},
       }) {
    // The layout must come from the same output size that is passed on below, since its offsets
    // are in those pixels.
    const PictureLayout layout = FitPicture(c.OutputW, c.OutputH, c.Mode);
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
    double PixelsPerPoint;
    int UsableW, UsableH;
    WindowSize Expected;
  };
  // The factor goes down until the window fits the usable area, but not below 1, even if 640 x 480
  // is too large. With 940 usable rows factor 2 needs 960, so 1 remains. A usable size of 0 sets
  // no limit.
  for (const Case& c : {
           Case{"fits", 2, 1.0, 1920, 1050, {1280, 960}},
           Case{"task bar takes a factor", 2, 1.0, 1920, 940, {640, 480}},
           Case{"HiDPI in points", 4, 2.0, 1920, 1000, {1280, 960}},
           Case{"usable unknown", 3, 1.0, 0, 0, {1920, 1440}},
           Case{"never below 1", 1, 1.0, 300, 200, {640, 480}},
       }) {
    // The result is in points: factor 4 at 2.0 pixels per point gives 4 * 640 / 2 = 1280 by 4 *
    // 480 / 2 = 960, which fits into 1920 x 1000.
    const WindowSize size = WindowedSize(c.Scale, c.PixelsPerPoint, c.UsableW, c.UsableH);
    EXPECT_EQ(size.Width, c.Expected.Width) << c.Name;
    EXPECT_EQ(size.Height, c.Expected.Height) << c.Name;
  }
}

}  // namespace
