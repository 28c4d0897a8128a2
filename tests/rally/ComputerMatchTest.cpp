// A long headless run of the real frame routine: the computer plays both
// sides behind the menu for several minutes of game time. Every goal, hit,
// growth and hit effect is seen, and the state stays consistent throughout.
#include <array>
#include <cstdint>
#include <cstdio>

#include "tests/support/HeadlessGame.h"

namespace {

// Plays 12000 seeded frames with the computer on both sides and checks the game state after each
// one. The test keeps its own score, worked out from changes between frames, and compares it with
// the game's, while this helper checks that a paddle lies within the field. A paddle taller than
// 480 is skipped because it cannot fit.
void ExpectPaddleInField(double top, int32_t size, int frame) {
  const double height = 10.0 * size + 20;
  if (height > 480) return;
  ASSERT_GE(top, 0.0) << "frame " << frame;
  ASSERT_LE(top, 480 - height) << "frame " << frame;
}

TEST(ComputerMatch, BothSidesPlayForMinutesWithConsistentState) {
  HeadlessGame game("", 20240607);
  int goals = 0, matches = 0, hits = 0, growths = 0, slowFrames = 0;
  std::array<int, 5> hitsByKind{};
  int32_t score1 = 0, score2 = 0;

  // 12000 frames of 33 ms: over six minutes of play.
  for (int frame = 0; frame < 12000; ++frame) {
    const double delayBefore = Game.ServeDelay;
    const double vxBefore = Game.BallVX;
    const double speed1 = Game.Paddle1Speed, speed2 = Game.Paddle2Speed;
    const int32_t size1 = Game.Paddle1Size, size2 = Game.Paddle2Size;
    game.Frame(33);
    ASSERT_NE(Game.MenuActive, 0);
    ASSERT_NE(Game.Player1Computer, 0);
    ASSERT_NE(Game.Player2Computer, 0);

    // The delay is exactly 80 just after a goal; needing it to have run out beforehand keeps a
    // serve still waiting from counting again.
    const bool goal = delayBefore <= 0 && Game.ServeDelay == 80.0;
    if (goal) {
      ++goals;
      ASSERT_EQ(Game.BallX, 314.0);
      ASSERT_EQ(Game.BallY, 234.0);
      (vxBefore < 0 ? score2 : score1) += 1;
      // The sixth point ends the match and clears both scores within the same frame, so the test's
      // own count is cleared too.
      if ((score1 == 6 || score2 == 6) && Game.Score1 == 0 && Game.Score2 == 0) {
        ++matches;
        score1 = score2 = 0;
      }
    } else {
      // A rise in paddle speed marks a hit. Goal frames are kept out because they put the speeds
      // back to 7.
      if (Game.Paddle1Speed > speed1) ++hitsByKind.at(Game.Paddle1EffectKind);
      if (Game.Paddle2Speed > speed2) ++hitsByKind.at(Game.Paddle2EffectKind);
      hits += (Game.Paddle1Speed > speed1) + (Game.Paddle2Speed > speed2);
      growths += Game.Paddle1Size == size1 + 1 && Game.Paddle2Size == size2 + 1;
    }
    slowFrames += Game.GameSpeed == 10.0;
    ASSERT_EQ(Game.Score1, score1) << "frame " << frame;
    ASSERT_EQ(Game.Score2, score2) << "frame " << frame;
    ExpectPaddleInField(Game.Paddle1Y, Game.Paddle1Size, frame);
    ExpectPaddleInField(Game.Paddle2Y, Game.Paddle2Size, frame);
    // A failed ASSERT in the helper returns from the helper alone, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
  }

  EXPECT_GE(goals, 6);
  EXPECT_GE(matches, 1);
  EXPECT_GE(hits, 50);
  EXPECT_GE(growths, 3);
  EXPECT_GT(slowFrames, 0);
  for (int kind = 0; kind <= 4; ++kind) EXPECT_GT(hitsByKind[kind], 0) << "kind " << kind;
  std::printf("goals %d, matches %d, hits %d, growths %d, hits by kind %d %d %d %d %d\n", goals,
              matches, hits, growths, hitsByKind[0], hitsByKind[1], hitsByKind[2], hitsByKind[3],
              hitsByKind[4]);
}

}  // namespace
