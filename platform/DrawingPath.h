// Which loops the drawing operations run: the portable ones, built on every
// target, or vector loops for the CPU's instruction sets: the target's
// 128-bit vectors (named Neon on arm64, Simd128 in the browser), SSE2, AVX2
// and AVX-512. The best one this
// CPU runs is chosen at start; the switch lets every path be checked against
// the portable one on the same machine.
#pragma once

// In order of preference, the best last.
enum class DrawingPath { Portable, Vector, Sse2, Avx2, Avx512 };

inline constexpr DrawingPath DrawingPaths[] = {DrawingPath::Portable, DrawingPath::Vector,
                                               DrawingPath::Sse2, DrawingPath::Avx2,
                                               DrawingPath::Avx512};

const char* DrawingPathName(DrawingPath path);
// Built into this program and run by this CPU.
bool DrawingPathAvailable(DrawingPath path);
DrawingPath BestDrawingPath();

namespace drawing_path_detail {
extern DrawingPath Active;  // Portable until start-up has chosen
}
inline DrawingPath ActiveDrawingPath() {
  return drawing_path_detail::Active;
}
// False, and the active path unchanged, when the path is not available.
bool SetDrawingPath(DrawingPath path);
