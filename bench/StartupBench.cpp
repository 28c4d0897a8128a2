// Start-up with a large skin folder: 5,000 skins (20,000 files), of which the
// first 1,000 by name are listed. The folder is read once, so the time grows
// with the folder's size, not with its square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"

namespace {

std::string FolderWithSkins(int count) {
  const std::string folder = MakeTempFolder();
  const std::string gfx = folder + "Gfx/";
  std::filesystem::create_directory(gfx);
  WriteTextFile(folder + "gr.sys", "");
  WriteTextFile(folder + "tivolux.ini", "1\r\n0.8\r\n0\r\n");
  const std::string bmp = MakeBmp24(13, 13, 0x808080);
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "skin%05d", (i * 7919) % count);  // not in name order
    WriteTextFile(gfx + name + ".txt", std::string(name) + "\r\nA skin\r\n");
    for (const char* suffix : {"b.bmp", "p.bmp", "f.bmp"}) WriteTextFile(gfx + name + suffix, bmp);
  }
  return folder;
}

void BM_StartupWith5000Skins(benchmark::State& state) {
  const std::string folder = FolderWithSkins(5000);
  for (auto _ : state) {
    HeadlessGame game(folder, 1);
    benchmark::DoNotOptimize(Game.SkinCount);
  }
  RemoveFolder(folder);
}
BENCHMARK(BM_StartupWith5000Skins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
