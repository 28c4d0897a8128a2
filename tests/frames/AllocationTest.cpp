// Steady-state frames allocate nothing: the menu demo with sparks, letters and
// the scroller, and a match with a power-up running.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "effects/Effects.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeadlessGame.h"
#include "text/GreetingsKey.h"
#include "text/Text.h"

namespace {

long CountAllocations(HeadlessGame& game, int frames) {
  const long before = AllocationCount();
  game.Frames(frames);
  return AllocationCount() - before;
}

std::string Scrambled(const std::string& text) {
  std::string bytes = text;
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(bytes[i] + GreetingsKey[i % GreetingsKeyLength]);
  return bytes;
}

TEST(AllocationTest, MenuDemoFramesAllocateNothing) {
  const std::string folder = MakeTempFolder();
  WriteTextFile(folder + "gr.sys", Scrambled("greetings to every player of this little game"));
  HeadlessGame game(folder);
  game.Backend.CursorX = 320;
  game.Backend.CursorY = 50;  // hovering Start: the trembling copies draw every frame
  game.Frames(60);            // warm up: first bursts, letters arriving
  SpawnSparks(320, 240, 2);
  SpawnLetters("Allocation check: letters in flight", 0, 300, 300);
  EXPECT_EQ(CountAllocations(game, 10000), 0);
  RemoveFolder(folder);
}

TEST(AllocationTest, MatchFramesWithAPowerUpAllocateNothing) {
  HeadlessGame game;
  game.Frames(10);
  Game.MenuActive = 0;
  Game.Player1Computer = -1;
  Game.Player2Computer = -1;
  Game.PowerUpKind = 3;
  Game.PowerUpTime = 1e9;  // runs through the whole window: a trail every frame
  EXPECT_EQ(CountAllocations(game, 10000), 0);
}

}  // namespace
