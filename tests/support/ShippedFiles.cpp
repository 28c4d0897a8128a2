// The shipped files from the sources, scrambled as the build does.
#include "tests/support/ShippedFiles.h"

#include <filesystem>

#include "platform/Files.h"
#include "tests/support/HeadlessGame.h"
#include "text/GreetingsKey.h"

namespace {

// Fills a test folder with the game's data files from the source tree, encoding the greetings text
// on the way and copying skins and settings unchanged.
const std::string kData = TIVOLUX_SHIPPED_DATA_DIR "/";

// Adds the repeating key byte by byte; the sum is kept modulo 256, so a text byte of 250 and a key
// byte of 10 are stored as 4.
std::string Scrambled(const std::string& text) {
  std::string stored = text;
  for (size_t p = 0; p < text.size(); ++p)
    stored[p] = static_cast<char>(static_cast<unsigned char>(text[p]) +
                                  static_cast<unsigned char>(GreetingsKey[p % GreetingsKeyLength]));
  return stored;
}

}  // namespace

void CopySampleSkins(const std::string& gfxFolder) {
  namespace fs = std::filesystem;
  // copy_file makes no folders, so this one must exist first.
  fs::create_directories(gfxFolder);
  for (const fs::directory_entry& entry : fs::directory_iterator(kData + "skins"))
    fs::copy_file(entry.path(), fs::path(gfxFolder) / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
}

void CopyShippedFiles(const std::string& folder, bool withGreetings) {
  namespace fs = std::filesystem;
  if (withGreetings)
    WriteTextFile(folder + "gr.sys", Scrambled(ReadWholeFile(kData + "greetings.txt")));
  CopySampleSkins(folder + "Gfx/");
  fs::copy_file(kData + "tivolux.ini", folder + "tivolux.ini",
                fs::copy_options::overwrite_existing);
}
