// The backend in use: set once by the program entry, a test or the runner.
#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace {
PlatformBackend* g_backend = nullptr;
}

void SetPlatformBackend(PlatformBackend* backend) {
  g_backend = backend;
}

PlatformBackend& Platform() {
  if (!g_backend) {
    std::fputs("no platform backend set\n", stderr);
    std::abort();
  }
  return *g_backend;
}
