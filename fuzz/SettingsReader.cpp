// Fuzzes the settings reader with arbitrary settings files; their skin index
// reaches the skin loader through the skins FuzzSupport lists.
#include <cstddef>
#include <cstdint>

#include "core/GameState.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureFuzzForm();
  WriteFuzzFile("tivolux.ini", data, size);
  try {
    ReadSettings();
  } catch (const std::exception&) {
  }
  return 0;
}
