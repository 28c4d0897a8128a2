// Large skin folders: start-up lists them and a Skin click applies one skin.
// Each skin is four files (a description and three bitmaps), so 20,000 skins
// are 80,000 folder entries. Start-up reads the folder once by the entries'
// own types; a click reads the applied skin's folder once, without sorting.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/GameState.h"
#include "menu/SkinBrowser.h"
#include "tests/support/Bitmaps.h"
#include "tests/support/HeadlessGame.h"

namespace {

// One folder per skin count, made once for the whole run; the bitmaps are
// hard links to one file so that making 200,000 entries stays quick.
std::map<int, std::string> g_folders;

const std::string& FolderWithSkins(int count) {
  auto [at, made] = g_folders.try_emplace(count);
  if (!made) return at->second;
  const std::string folder = MakeTempFolder();
  const std::string gfx = folder + "Gfx/";
  std::filesystem::create_directory(gfx);
  WriteTextFile(folder + "gr.sys", "");
  WriteTextFile(folder + "tivolux.ini", "1\r\n0.8\r\n0\r\n");
  // One file per kind of bitmap: a file takes at most 65,000 links on ext4.
  const char* suffixes[] = {"b.bmp", "p.bmp", "f.bmp"};
  for (const char* suffix : suffixes) WriteTextFile(folder + suffix, MakeBmp24(13, 13, 0x808080));
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "skin%05d", static_cast<int>((i * 7919LL) % count));
    WriteTextFile(gfx + name + ".txt", std::string(name) + "\r\nA skin\r\n");
    for (const char* suffix : suffixes)
      std::filesystem::create_hard_link(folder + suffix, gfx + name + suffix);
  }
  at->second = folder;
  return at->second;
}

struct RemoveFoldersAtExit {
  ~RemoveFoldersAtExit() {
    for (const auto& [count, folder] : g_folders) RemoveFolder(folder);
  }
};

void BM_StartupWithSkins(benchmark::State& state) {
  const std::string& folder = FolderWithSkins(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    HeadlessGame game(folder, 1);
    benchmark::DoNotOptimize(Game.SkinCount);
  }
}
BENCHMARK(BM_StartupWithSkins)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One click of the Skin button: the next skin's three bitmaps found and
// loaded, the display rebuilt, the announcement spawned.
void BM_SkinClickWithSkins(benchmark::State& state) {
  HeadlessGame game(FolderWithSkins(static_cast<int>(state.range(0))), 1);
  for (auto _ : state) {
    SkinButtonClick();
    // A click spawns letters; sending them away keeps the table from filling.
    for (LetterRecord& letter : Game.Letters) letter.Active = 0;
  }
  state.counters["SkinIndex"] = Game.SkinIndex;
}
BENCHMARK(BM_SkinClickWithSkins)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RemoveFoldersAtExit removeFolders;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
