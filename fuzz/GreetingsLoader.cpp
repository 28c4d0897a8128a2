// Fuzzes the greetings loader with arbitrary gr.sys files.
#include <cstddef>
#include <cstdint>

#include "core/GameState.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureFuzzForm();
  WriteFuzzFile("gr.sys", data, size);
  Game.ScrollText.clear();
  try {
    LoadGreetings();
  } catch (const EPlatformError&) {
  }
  return 0;
}
