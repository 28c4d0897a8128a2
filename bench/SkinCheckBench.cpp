// The skin checker on a folder of 10,000 skins (40,000 files): one reading of
// the folder, then every listed skin's four files opened by the names found
// in it (the first 1,000 skins, all that the game lists).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"
#include "tools/skincheck/SkinCheck.h"

namespace {

std::string FolderWithSkins(int count) {
  const std::string folder = MakeTempFolder();
  const std::string bitmaps[] = {MakeBmp24(13, 13, 0x808080), MakeBmp24(30, 10, 0x808080),
                                 MakeBmp24(90, 90, 0x808080)};
  const char* suffixes[] = {"b.bmp", "p.bmp", "f.bmp"};
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "skin%05d", static_cast<int>((i * 7919LL) % count));
    WriteTextFile(folder + name + ".txt", std::string(name) + "\r\nA skin\r\n");
    for (int k = 0; k < 3; ++k) WriteTextFile(folder + name + suffixes[k], bitmaps[k]);
  }
  return folder;
}

void BM_CheckFolderOfSkins(benchmark::State& state) {
  const std::string folder = FolderWithSkins(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const SkinCheckResult result = CheckSkinFolder(folder);
    // Only the first 1,000 are listed, as in the game; the rest is one problem.
    if (result.Problems() != (state.range(0) > 1000 ? 1 : 0))
      state.SkipWithError("the folder's skins have problems");
    benchmark::DoNotOptimize(result.SkinsFound);
  }
  RemoveFolder(folder);
}
BENCHMARK(BM_CheckFolderOfSkins)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
