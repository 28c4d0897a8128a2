// tivolux-assetgen: draws the game's stored pictures and the sample skins,
// and a contact sheet of all of them. The same run always writes the same
// bytes; its output is checked in, so the game builds without this tool.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/Artwork.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: tivolux-assetgen [--fonts DIR] [--assets DIR] [--skins DIR] "
               "[--icons DIR] [--sheet FILE.png]\n"
               "  --fonts   folder with the DejaVu fonts (default "
               "/usr/share/fonts/truetype/dejavu)\n"
               "  --assets  write the 11 stored pictures there (the repository's assets/)\n"
               "  --skins   write the sample skins' files there (the repository's data/skins/)\n"
               "  --icons   write the icon there: hicolor/NxN/apps/tivolux.png and Icon.bmp\n"
               "            (the repository's data/icons/)\n"
               "  --sheet   write a contact sheet of every picture\n");
}

// Reports its own failure and returns it, so callers only have to combine results. It does not
// create the folder.
bool Write(const std::string& folder, const Artwork& art) {
  const std::string path = folder + "/" + art.File;
  if (WriteBmp(art.Picture, path)) return true;
  std::fprintf(stderr, "tivolux-assetgen: cannot write %s\n", path.c_str());
  return false;
}

bool WriteText(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the skin descriptions' \r\n endings as they are; text mode on Windows would
  // write \r\r\n.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so the test below covers opening, writing and flushing at once.
  out.close();
  if (out) return true;
  std::fprintf(stderr, "tivolux-assetgen: cannot write %s\n", path.c_str());
  return false;
}

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kBitmapIconSize = 64;

// A size that fails is reported and the others are still written; the result is true only if every
// file succeeded.
bool WriteIcons(const std::string& folder) {
  bool ok = true;
  for (const int size : kIconSizes) {
    const std::string dir =
        folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code error;
    // The error is not examined, because a folder that could not be made shows up when WritePng
    // fails to open its file. This overload reports through the error code instead of throwing for
    // file system errors.
    std::filesystem::create_directories(dir, error);
    const IconPicture icon = GameIcon(size, true);
    if (!WritePng(icon.Colour, dir + "/tivolux.png", &icon.Alpha)) {
      std::fprintf(stderr, "tivolux-assetgen: cannot write %s/tivolux.png\n", dir.c_str());
      ok = false;
    }
  }
  // The window icon and the Windows icon: 24-bit, so the tile fills the square.
  return Write(folder, {"Icon.bmp", GameIcon(kBitmapIconSize, false).Colour}) && ok;
}

}  // namespace

// The oblique face is the bold file opened a second time with a slant of 0.2. A font that cannot
// be opened throws, and main turns that into exit code 1.
Fonts::Fonts(const std::string& folder)
    : Bold(folder + "/DejaVuSans-Bold.ttf"),
      BoldOblique(folder + "/DejaVuSans-Bold.ttf", 0.2f),
      Regular(folder + "/DejaVuSans.ttf") {}

int main(int argc, char** argv) {
  std::string fontFolder = "/usr/share/fonts/truetype/dejavu", assets, skins, icons, sheet;
  for (int i = 1; i < argc; ++i) {
    // An option in last place has no value, matches no branch and ends in the usage text, as an
    // unknown word does. When an option is repeated, the last value wins.
    const bool hasValue = i + 1 < argc;
    if (hasValue && std::strcmp(argv[i], "--fonts") == 0)
      fontFolder = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--assets") == 0)
      assets = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--skins") == 0)
      skins = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--icons") == 0)
      icons = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--sheet") == 0)
      sheet = argv[++i];
    else {
      Usage();
      return 2;
    }
  }
  // A font folder alone asks for no output, so it counts as a usage error. Exit code 2 means wrong
  // arguments, 1 a failed run.
  if (assets.empty() && skins.empty() && icons.empty() && sheet.empty()) {
    Usage();
    return 2;
  }
  try {
    // Fonts are opened and the pictures and skins drawn whichever outputs were asked for. Even a
    // run with just --icons needs the fonts, and a missing one stops the run before any file is
    // written.
    const Fonts fonts(fontFolder);
    const std::vector<Artwork> builtIn = BuiltInArtwork(fonts);
    const std::vector<SkinArtwork> sampleSkins = SampleSkins();
    // In the steps below the write stands to the left of && so that it still runs after an earlier
    // failure; the other way round, the first failure would skip the rest.
    bool ok = true;
    if (!assets.empty())
      for (const Artwork& art : builtIn) ok = Write(assets, art) && ok;
    if (!skins.empty())
      for (const SkinArtwork& skin : sampleSkins) {
        ok = WriteText(skins + "/" + skin.BaseName + ".txt", skin.Description) && ok;
        for (const Artwork* art : {&skin.Ball, &skin.Paddle, &skin.Sparks})
          ok = Write(skins, *art) && ok;
      }
    if (!icons.empty()) ok = WriteIcons(icons) && ok;
    if (!sheet.empty()) {
      // WriteContactSheet keeps pointers into this vector while it lays out and draws, so the list
      // is completed before the call.
      std::vector<Artwork> all = builtIn;
      for (const SkinArtwork& skin : sampleSkins)
        for (const Artwork* art : {&skin.Ball, &skin.Paddle, &skin.Sparks}) all.push_back(*art);
      if (!WriteContactSheet(sheet, all, fonts)) {
        std::fprintf(stderr, "tivolux-assetgen: cannot write %s\n", sheet.c_str());
        ok = false;
      }
    }
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tivolux-assetgen: %s\n", error.what());
    return 1;
  }
}
