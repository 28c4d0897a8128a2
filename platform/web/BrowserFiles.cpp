// The game's folder and saving written files in a web page.
#include "platform/web/BrowserFiles.h"

#include <emscripten.h>

#include <cstdlib>

// A string made with malloc, or 0 in a web page.
// clang-format off
EM_JS(char*, NodeScriptFolder, (), {
  if (typeof process !== "object" || !process.argv || process.argv.length < 2) return 0;
  const folder = require("path").dirname(require("path").resolve(process.argv[1])) + "/";
  const length = lengthBytesUTF8(folder) + 1;
  const text = _malloc(length);
  stringToUTF8(folder, text, length);
  return text;
});
// clang-format on

EM_JS(void, SaveWrittenFile, (const char* path), {
  if (Module.tivoluxFileWritten) Module.tivoluxFileWritten(UTF8ToString(path));
});

std::string BrowserExecutableFolder() {
  char* folder = NodeScriptFolder();
  if (!folder) return "/tivolux/";
  std::string result(folder);
  std::free(folder);
  return result;
}

void BrowserFileWritten(const std::string& path) {
  SaveWrittenFile(path.c_str());
}
