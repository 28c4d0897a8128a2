// The scaling pipeline from the 640 x 480 picture to the window and back. It
// uses no SDL, so the software present path, its tests and benchmark, and the
// browser build share it.
// 1. Layout: the picture fills the largest 4:3 rectangle of the output (sharp
//    bilinear, the default), or takes the largest whole factor that fits
//    (--integer-scale); either is centred, the rest of the output stays black.
// 2. Prescale: the picture is first enlarged by the smallest whole factor that
//    reaches the rectangle (nearest, so pixels stay blocks), then
// 3. shrunk onto the rectangle with linear filtering: sample positions at
//    pixel centres, weights in 1/256. As the filter only shrinks, each edge
//    between two picture pixels gets at most one blended output pixel. The
//    GPU path has the renderer do 2 and 3; the software path below does them
//    itself straight into a 32-bit window surface.
// 4. Mouse positions come in window coordinates; they are turned into output
//    pixels (output-to-window ratio), then into picture pixels, and held
//    inside the picture as the cursor of a real 640 x 480 screen would be.
// 5. Leaving full screen, the window is sized to 640 x 480 times the whole
//    factor the full screen had, as far as the usable desktop allows.
#pragma once

#include <cstdint>
#include <vector>

enum class ScaleMode { SharpBilinear, WholeFactor };

// How frames reach the screen: the renderer's texture (GPU), our own
// conversion into the window surface (software), or chosen by the renderer
// found (automatic: software where the GPU is only a software rasteriser).
enum class PresentPath { Automatic, Gpu, Software };

struct DisplayOptions {
  ScaleMode Scale = ScaleMode::SharpBilinear;
  PresentPath Path = PresentPath::Automatic;
};

struct PictureLayout {
  int X = 0;
  int Y = 0;
  int Width = 640;
  int Height = 480;
  int Scale = 1;  // the largest whole factor within Width x Height, at least 1
};

struct PicturePoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct WindowSize {
  int Width = 640;
  int Height = 480;
};

// An output smaller than the picture shrinks it to fit in either mode.
PictureLayout FitPicture(int outputWidth, int outputHeight,
                         ScaleMode mode = ScaleMode::SharpBilinear);

// Stage 2's factor for one axis: the smallest whole factor with
// pictureSize * factor >= size (at least 1).
int PrescaleFactor(int size, int pictureSize);

PicturePoint WindowToPicture(int windowX, int windowY, int windowWidth, int windowHeight,
                             int outputWidth, int outputHeight, const PictureLayout& layout);

// The window size (in window coordinates) that shows the picture at `scale`,
// or at the largest smaller whole factor that fits the usable desktop area
// (window coordinates too); `pixelsPerPoint` is output pixels per window unit.
WindowSize WindowedSize(int scale, double pixelsPerPoint, int usableWidth, int usableHeight);

// A 32-bit target pixel: 8-bit red, green and blue at these bit offsets (each
// a multiple of 8); `Opaque` is set in every pixel (an alpha channel, or 0).
struct TargetFormat {
  int RedShift = 16;
  int GreenShift = 8;
  int BlueShift = 0;
  uint32_t Opaque = 0;
};

// The row loops of the software path: the portable ones (the reference), the
// target's 128-bit vectors (SSE2, NEON or WebAssembly SIMD), or on x86-64
// CPUs that have it AVX2's lane permutes for the column gather.
enum class ScalerLoops { Portable, Vector, Avx2 };

inline constexpr ScalerLoops AllScalerLoops[] = {ScalerLoops::Portable, ScalerLoops::Vector,
                                                 ScalerLoops::Avx2};
// Built into this program and run by this CPU.
bool ScalerLoopsAvailable(ScalerLoops loops);
ScalerLoops BestScalerLoops();

// Output rows [Top, Bottom) that a Draw wrote; empty when nothing changed.
struct RowSpan {
  int Top = 0;
  int Bottom = 0;
};

// The software present path: converts the RGB565 picture and scales it (stages
// 2 and 3) into a 32-bit surface. Configure allocates; Draw does not. A Draw
// rewrites only the output rows whose picture rows changed since the last
// one, so the surface must keep what was drawn into it.
class SoftwareScaler {
 public:
  void Configure(const PictureLayout& layout, int targetWidth, int targetHeight,
                 const TargetFormat& format);
  // With `everything`, the black borders too and every picture row (a new or
  // lost surface); without, only what changed.
  RowSpan Draw(const uint16_t* picture, uint8_t* target, int pitchBytes, bool everything);
  const PictureLayout& Layout() const { return layout_; }
  // False, and the loops unchanged, when they are not available.
  bool UseLoops(ScalerLoops loops);

 private:
  // Output rows per picture row: `Pure` copies of it, then when `Weight` > 0
  // one row blended towards the next picture row.
  struct RowRun {
    uint16_t Pure = 0;
    uint16_t Weight = 0;
  };
  // An output column blended between picture columns Source and Source + 1.
  struct BlendedColumn {
    int32_t X = 0;
    int32_t Source = 0;
    uint32_t Weight = 0;
  };
  void PlanColumns();
  void PlanRows();
  void PlanBlocks();
  void ScaleRow(const uint16_t* source, uint32_t* row);
  void BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                 uint32_t* out) const;
  void ClearBorders(uint8_t* target, int pitchBytes) const;
  void MarkChangedRows(const uint16_t* picture, bool everything);

  ScalerLoops loops_ = BestScalerLoops();
  PictureLayout layout_;
  TargetFormat format_;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  uint32_t black_ = 0;
  uint32_t highByte_[256] = {};        // RGB565 high byte -> its part of the target pixel
  uint32_t lowByte_[256] = {};         // and the low byte's part
  std::vector<int32_t> columnSource_;  // per output column: the picture column it shows
  std::vector<BlendedColumn> blended_;
  // For the lane permutes: per eight output columns, the first picture column
  // they show and each column's offset from it; empty when eight columns can
  // span more than eight picture columns (a picture shrunk below 640 wide).
  std::vector<int32_t> blockSource_;
  std::vector<uint32_t> blockOffsets_;
  std::vector<uint16_t> blockWeights_;  // per block: 32 lanes, see PlanBlocks
  std::vector<RowRun> rows_;
  std::vector<uint32_t> converted_;      // one picture row in the target format
  std::vector<uint32_t> upper_, lower_;  // two horizontally scaled rows
  std::vector<uint16_t> previous_;       // the picture of the last Draw
  std::vector<uint8_t> changed_;         // per picture row, since the last Draw
};
