// Fuzzes the bitmap reader with arbitrary files.
#include <cstddef>
#include <cstdint>

#include "platform/Errors.h"
#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPicture picture;
  try {
    picture.LoadFromMemory(data, size);
  } catch (const EPlatformError&) {
  }
  return 0;
}
