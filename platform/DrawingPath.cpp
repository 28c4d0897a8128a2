// Run-time choice of the drawing loops: the one place that maps a path to
// the loops of its instruction set.
#include "platform/DrawingPath.h"

#include "platform/DrawingLoops.h"
#include "platform/DrawingTargets.h"

namespace {

// Picks which set of row loops the additive draws run. A path counts as available when its loops
// are compiled in and the CPU reports the instructions they need; the last available one in
// preference order is installed during static initialization. A later switch goes through the same
// availability check, and the path and its loop table are replaced together, so the two stay in
// step.
bool CpuRuns(DrawingPath path) {
#if defined(TIVOLUX_AVX2_DRAWING)
  __builtin_cpu_init();  // the choice is made while static objects are built
#endif
  switch (path) {
    case DrawingPath::Portable:
      return true;
    case DrawingPath::Vector:
#if defined(TIVOLUX_VECTOR_DRAWING)
      return true;  // the target's baseline vectors
#else
      return false;
#endif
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
      // Every listed subset must be present: a CPU can have avx512f without the 16-bit lane
      // operations of avx512bw.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
#else
      return false;
#endif
  }
  return false;
}

// The loops of an available path.
const DrawingLoops& LoopsOf(DrawingPath path) {
  switch (path) {
    case DrawingPath::Portable:
      break;
#if defined(TIVOLUX_VECTOR_DRAWING)
    case DrawingPath::Vector:
      return VectorLoops;
#endif
#if defined(TIVOLUX_SSE2_DRAWING)
    case DrawingPath::Sse2:
      return Sse2Loops;
#endif
#if defined(TIVOLUX_AVX2_DRAWING)
    case DrawingPath::Avx2:
      return Avx2Loops;
#endif
#if defined(TIVOLUX_AVX512_DRAWING)
    case DrawingPath::Avx512:
      return Avx512Loops;
#endif
    // Paths whose loops are not built end here and get the portable ones.
    default:
      break;
  }
  return PortableLoops;
}

}  // namespace

const char* DrawingPathName(DrawingPath path) {
  switch (path) {
    case DrawingPath::Portable:
      return "Portable";
    case DrawingPath::Vector:
#if defined(__aarch64__)
      return "Neon";
#elif defined(__wasm__)
      return "Simd128";
#else
      return "Vector";
#endif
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
  // Filled once, on the first call. The entries stand in enum order because the path's value is
  // the index.
  static const bool available[] = {CpuRuns(DrawingPath::Portable), CpuRuns(DrawingPath::Vector),
                                   CpuRuns(DrawingPath::Sse2), CpuRuns(DrawingPath::Avx2),
                                   CpuRuns(DrawingPath::Avx512)};
  // As unsigned, a negative value turns huge, so one comparison rejects both ends: -1 becomes
  // 4294967295, not below 5.
  const auto index = static_cast<unsigned>(path);
  return index < sizeof available / sizeof available[0] && available[index];
}

DrawingPath BestDrawingPath() {
  DrawingPath best = DrawingPath::Portable;
  // No early exit, as later entries are preferred: with Portable, Sse2 and Avx2 available, best
  // ends as Avx2.
  for (const DrawingPath path : DrawingPaths)
    if (DrawingPathAvailable(path)) best = path;
  return best;
}

// The portable loops until start-up has chosen the best.
DrawingPath drawing_path_detail::Active = DrawingPath::Portable;
// A constant initializer, so static objects built before the choice below already find valid
// loops.
const DrawingLoops* drawing_path_detail::ActiveLoops = &PortableLoops;

bool SetDrawingPath(DrawingPath path) {
  if (!DrawingPathAvailable(path)) return false;
  drawing_path_detail::Active = path;
  drawing_path_detail::ActiveLoops = &LoopsOf(path);
  return true;
}

namespace {
// Exists only for the call in its initializer.
[[maybe_unused]] const bool BestChosen = SetDrawingPath(BestDrawingPath());
}
