// --drawing-path=NAME for the benchmarks: runs them on one drawing path
// (Portable; Vector, named Neon on arm64 and Simd128 in the browser; Sse2,
// Avx2, Avx512) instead of the best this CPU has. Removes the option from the
// arguments; false on an unknown or unavailable path.
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/DrawingPath.h"

inline bool TakeDrawingPathOption(int& argc, char** argv) {
  constexpr const char* Prefix = "--drawing-path=";
  int kept = 1;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], Prefix, std::strlen(Prefix)) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const char* name = argv[i] + std::strlen(Prefix);
    bool found = false;
    for (const DrawingPath path : DrawingPaths)
      if (std::strcmp(name, DrawingPathName(path)) == 0) found = SetDrawingPath(path);
    if (!found) {
      std::fprintf(stderr, "drawing path %s is not available here\n", name);
      ok = false;
    }
  }
  argc = kept;
  std::printf("drawing path: %s\n", DrawingPathName(ActiveDrawingPath()));
  return ok;
}
