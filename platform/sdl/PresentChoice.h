// Choosing how frames reach the screen. A GPU that is only a rasteriser on
// the CPU (llvmpipe, softpipe, Microsoft's basic render driver, SDL's own
// software renderer) makes the renderer's scaling cost several cores, while
// our software path needs a fraction of one. Known rasterisers are found by
// name on every target; any other renderer is watched over its first frames
// and left for the software path when presenting through it costs too much.
#pragma once

#include <SDL.h>

#include <cstdint>

// The renderer draws on the CPU, by its flags or its adapter's name.
bool IsSoftwareRasteriser(SDL_Renderer* renderer);

// CPU time used by the whole process so far (every thread: a rasteriser's
// workers too), in nanoseconds.
uint64_t ProcessCpuNs();

// What the process spends per presented frame on the renderer's path: after
// WarmUpFrames (the window appearing, first uploads), MeasuredFrames frames
// are timed; more than half a refresh period of CPU time per frame is more
// than the software path ever needs, so the software path is the cheaper way.
class PresentCostWatch {
 public:
  static constexpr int WarmUpFrames = 5;
  static constexpr int MeasuredFrames = 20;

  // After each present through the renderer: true once, when the measured
  // frames cost too much.
  bool CostsTooMuch(uint64_t processCpuNs, uint64_t refreshPeriodNs);
  bool Finished() const { return frames_ > WarmUpFrames + MeasuredFrames; }

 private:
  int frames_ = 0;
  uint64_t startCpuNs_ = 0;
};
