// Fuzzes the settings reader with arbitrary settings files.
#include <cstddef>
#include <cstdint>

#include "core/GameState.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureFuzzForm();
  WriteFuzzFile("tivolux.ini", data, size);
  Game.SkinCount = 1;
  try {
    ReadSettings();
  } catch (const EPlatformError&) {
  }
  return 0;
}
