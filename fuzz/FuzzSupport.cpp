// Fuzzing support: one headless form for the whole run.
#include "fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/GameState.h"
#include "app/Unit1.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessBackend.h"

namespace {
HeadlessBackend g_backend;
std::unique_ptr<TForm1> g_form;
std::string g_folder;
}  // namespace

const std::string& FuzzFolder() {
  return g_folder;
}

void EnsureFuzzForm() {
  if (!g_form) {
    char pattern[] = "/tmp/tivolux-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = std::string(pattern) + "/";
    mkdir((g_folder + "Gfx").c_str(), 0755);
    SetExeFolder(g_folder);
    SetPlatformBackend(&g_backend);
    SetStartupSeed(1);
    g_form = std::make_unique<TForm1>();
  }
  g_backend.Messages.clear();
}

void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* file = std::fopen((g_folder + name).c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}
