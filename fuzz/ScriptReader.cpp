// Fuzzes the headless runner's script reader, line by line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/headless/ScriptLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  while (!script.empty()) {
    const size_t end = script.find('\n');
    const std::string_view line = script.substr(0, end);
    ScriptCommand command;
    std::string error;
    ParseScriptLine(line, command, error);
    // Without a newline, substr has already taken the whole rest as the last line. Leaving here
    // matters: npos + 1 wraps to 0, so remove_prefix would drop nothing and loop forever.
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  return 0;
}
