// Fuzzing support: one headless form for the whole run.
#include "fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Unit1.h"
#include "core/GameState.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessBackend.h"
#include "resources/EmbeddedAssets.h"

namespace {
HeadlessBackend g_backend;
std::unique_ptr<TForm1> g_form;
std::string g_folder;

void WriteBytes(const std::string& path, const void* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, text.data(), text.size());
}

// Skins for the readers to reach: entries 1 to 3 are a good skin (the stored
// pictures), one whose paddle is no bitmap and one without bitmaps.
void WriteSkins(const std::string& gfx) {
  const char* pictures[][2] = {
      {"b.bmp", "Ball.bmp"}, {"p.bmp", "Paddle.bmp"}, {"f.bmp", "FireIce.bmp"}};
  for (const char* skin : {"a", "b"}) {
    WriteText(gfx + skin + ".txt", std::string(skin) + "\r\nfuzz skin\r\n");
    for (const auto& picture : pictures) {
      const EmbeddedFile* stored = FindEmbeddedAsset(picture[1]);
      if (!stored) stored = &EmbeddedAssets[0];
      WriteBytes(gfx + skin + picture[0], stored->Data, stored->Size);
    }
  }
  WriteText(gfx + "bp.bmp", "not a bitmap");
  WriteText(gfx + "c.txt", "no pictures\r\n");
}

void RemoveFolder() {
  std::error_code ignored;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

const std::string& FuzzFolder() {
  return g_folder;
}

void EnsureFuzzForm() {
  if (!g_form) {
    char pattern[] = "/tmp/tivolux-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = std::string(pattern) + "/";
    std::atexit(RemoveFolder);  // libFuzzer ends with exit() after its runs
    mkdir((g_folder + "Gfx").c_str(), 0755);
    WriteSkins(g_folder + "Gfx/");
    SetExeFolder(g_folder);
    SetPlatformBackend(&g_backend);
    SetStartupSeed(1);
    g_form = std::make_unique<TForm1>();
  }
  g_backend.Messages.clear();
}

void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  WriteBytes(g_folder + name, data, size);
}
