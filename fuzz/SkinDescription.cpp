// Fuzzes the skin listing with an arbitrary description file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureFuzzForm();
  WriteFuzzFile("Gfx/fuzz.txt", data, size);
  try {
    ListSkins();
  } catch (const EPlatformError&) {
  }
  return 0;
}
