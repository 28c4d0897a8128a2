// Test support: the real main form on the headless backend, in a folder of its
// own, with a fixed seed and a scripted clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "core/GameState.h"
#include "platform/headless/HeadlessBackend.h"

// A new empty folder under the system's temporary folder, with a trailing '/'.
std::string MakeTempFolder();
void RemoveFolder(const std::string& folder);
void WriteTextFile(const std::string& path, const std::string& bytes);

class HeadlessGame {
 public:
  // Resets GameState, points ExeFolder at `folder` (a fresh empty one when
  // empty) and runs start-up with the given seed and start tick.
  explicit HeadlessGame(const std::string& folder = "", uint64_t seed = 1, uint64_t startTicks = 0);
  ~HeadlessGame();

  // Advances the tick counter by `milliseconds`, then runs one frame.
  void Frame(uint64_t milliseconds = 17);
  void Frames(int count, uint64_t milliseconds = 17);

  TDXSurface& Screen() { return Form->DXDraw1.Surface; }
  TDXImageList& Images() { return Form->DXImageList1; }

  std::string Folder;
  bool OwnsFolder = false;
  HeadlessBackend Backend;
  std::unique_ptr<TForm1> Form;
};

// A test with the form created and then the whole GameState put back to its
// initial values, so a test sets exactly the fields it is about. The display
// is initialised and the embedded pictures are loaded.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<HeadlessGame>();
    ResetGameState();
    SeedRandom(1);
    Game.FontGlyphCount = 54;
    Game.SkinCount = 1;
  }
  void TearDown() override { game_.reset(); }

  HeadlessGame& G() { return *game_; }
  std::unique_ptr<HeadlessGame> game_;
};
