// Test support: headless form set-up and temporary folders.
#include "tests/support/HeadlessGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Files.h"

// A new folder under the system's temporary folder, with '/' separators.
std::string MakeTempFolder() {
  // Static, so that it is seeded once and later calls go on with new names.
  static std::mt19937_64 names{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path folder = base / ("tivolux-test-" + std::to_string(names()));
    std::error_code error;
    // An existing folder of that name gives false without an error, and the loop tries another
    // name. Real errors abort, as they could repeat for ever.
    if (std::filesystem::create_directory(folder, error)) return folder.generic_string() + "/";
    if (error) std::abort();
  }
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void WriteTextFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line ends and picture bytes exactly as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

HeadlessGame::HeadlessGame(const std::string& folder, uint64_t seed, uint64_t startTicks) {
  Folder = folder.empty() ? MakeTempFolder() : folder;
  OwnsFolder = folder.empty();
  SetExeFolder(Folder);
  ResetGameState();
  Backend.Ticks = startTicks;
  SetPlatformBackend(&Backend);
  SetStartupSeed(seed);
  // Created last, so that its start-up finds the folder, clock, backend and seed already set.
  Form = std::make_unique<TForm1>();
}

HeadlessGame::~HeadlessGame() {
  // The form goes while the backend is still installed, and a folder made here is removed only
  // after both are out of use.
  Form.reset();
  Form1 = nullptr;
  SetPlatformBackend(nullptr);
  if (OwnsFolder) RemoveFolder(Folder);
}

void HeadlessGame::Frame(uint64_t milliseconds) {
  Backend.Ticks += milliseconds;
  RunTimerOnce(Form->DXTimer1);
  Backend.FinishPass();
}

void HeadlessGame::Frames(int count, uint64_t milliseconds) {
  for (int i = 0; i < count; ++i) Frame(milliseconds);
}
