// Run-time choice of the drawing loops.
#include "platform/DrawingPath.h"

#include "platform/DrawingTargets.h"

namespace {

// Chooses the drawing loops from two facts: what the build compiled in and what the CPU reports.
// The answers go into one table, and both the choice at start-up and a later switch by
// SetDrawingPath consult it before a path is stored as active.
bool CpuRuns(DrawingPath path) {
#if defined(TIVOLUX_AVX2_DRAWING)
  __builtin_cpu_init();  // the choice is made while static objects are built
#endif
  switch (path) {
    case DrawingPath::Portable:
      return true;
    case DrawingPath::Sse2:
#if defined(TIVOLUX_SSE2_DRAWING)
      return true;  // part of every x86-64 CPU
#else
      return false;
#endif
    case DrawingPath::Avx2:
#if defined(TIVOLUX_AVX2_DRAWING)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case DrawingPath::Avx512:
#if defined(TIVOLUX_AVX512_DRAWING)
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
#else
      return false;
#endif
  }
  return false;
}

}  // namespace

const char* DrawingPathName(DrawingPath path) {
  switch (path) {
    case DrawingPath::Portable:
      return "Portable";
    case DrawingPath::Sse2:
      return "Sse2";
    case DrawingPath::Avx2:
      return "Avx2";
    case DrawingPath::Avx512:
      return "Avx512";
  }
  return "?";
}

bool DrawingPathAvailable(DrawingPath path) {
  // Filled on the first call and then kept. The order must match the enumerators, because a path's
  // number is its index here.
  static const bool available[] = {CpuRuns(DrawingPath::Portable), CpuRuns(DrawingPath::Sse2),
                                   CpuRuns(DrawingPath::Avx2), CpuRuns(DrawingPath::Avx512)};
  const auto index = static_cast<unsigned>(path);
  // A value outside the enum gives false instead of a read past the table; a negative one becomes
  // large through the unsigned cast.
  return index < sizeof available / sizeof available[0] && available[index];
}

DrawingPath BestDrawingPath() {
  DrawingPath best = DrawingPath::Portable;
  // Later entries win: with Sse2 and Avx2 available but not Avx512, best ends as Avx2.
  for (const DrawingPath path : DrawingPaths)
    if (DrawingPathAvailable(path)) best = path;
  return best;
}

DrawingPath drawing_path_detail::Active = BestDrawingPath();

bool SetDrawingPath(DrawingPath path) {
  if (!DrawingPathAvailable(path)) return false;
  drawing_path_detail::Active = path;
  return true;
}
