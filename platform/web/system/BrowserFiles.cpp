// The browser beneath the POSIX file layer: the game's folder inside a web
// page or under Node, and keeping written files (the page holds the player's
// files in IndexedDB).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/SystemHooks.h"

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

// The page's /tivolux/ (filled from the shipped and the saved files before
// start-up), or, under Node with the host's files, the folder of the script run.
std::string SystemExecutableFolder() {
  char* folder = NodeScriptFolder();
  if (!folder) return "/tivolux/";
  std::string result(folder);
  std::free(folder);
  return result;
}

// The page copies the file into IndexedDB and starts saving it.
void SystemFileReplaced(const std::string& path) {
  SaveWrittenFile(path.c_str());
}
