// The sync test: over long online matches with every power-up, pauses and
// goals, each frame is saved, run, restored and run again without drawing,
// and both runs must leave the same match state. This is what rollback
// stands on; it runs on every target the unit tests run on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/OnlineFrame.h"
#include "core/FrameClock.h"
#include "core/GameState.h"
#include "core/PauseRecord.h"
#include "net/MatchSnapshot.h"
#include "tests/support/HeadlessGame.h"

namespace {

// A deterministic player for each side: follows the ball with a lag and a
// wobble, and now and then looks away, so rallies, hits and goals all happen.
class ScriptedPlayers {
 public:
  explicit ScriptedPlayers(uint64_t seed) : state_(seed) {}

  FrameInput Next() {
    FrameInput input;
    input.Left = Side(Game.Paddle1Y, Game.Paddle1Size, attention_[0]);
    input.Right = Side(Game.Paddle2Y, Game.Paddle2Size, attention_[1]);
    if (Draw(900) == 0) pauseFrames_ = 1 + static_cast<int>(Draw(40));
    if (pauseFrames_ > 0 && --pauseFrames_ <= 1) input.Left |= InputPause;  // press, later again
    return input;
  }

 private:
  uint64_t Draw(uint64_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return (state_ >> 33) % n;
  }

  uint8_t Side(double paddleY, int32_t size, int& attention) {
    if (Draw(150) == 0) attention = static_cast<int>(Draw(2));
    if (attention == 0) return static_cast<uint8_t>(Draw(3));  // looking away: anything
    const double centre = paddleY + 5.0 * (size + 2);
    const double target = Game.BallY + 6 + static_cast<double>(Draw(21)) - 10;
    if (target < centre - 4) return InputUp;
    if (target > centre + 4) return InputDown;
    return 0;
  }

  uint64_t state_;
  int attention_[2] = {1, 1};
  int pauseFrames_ = 0;
};

bool SameBytes(const MatchSnapshot& a, const MatchSnapshot& b) {
  return std::memcmp(a.Bytes().data(), b.Bytes().data(), a.Bytes().size()) == 0;
}

TEST(SyncTest, EveryFrameRunAgainFromItsSavedStateGivesTheSameState) {
  HeadlessGame game("", 11);
  game.Backend.CaptureFrames = false;
  ScriptedPlayers players(5);
  MatchSnapshot before, drawn, replayed;
  std::set<int32_t> powerUps;
  int pausedFrames = 0, goals = 0, matchesEnded = 0, hitEffects = 0, mostSparks = 0;
  uint64_t seed = 100;
  StartCanonicalMatch(seed);
  constexpr int Frames = 16000;
  for (int frame = 0; frame < Frames; ++frame) {
    const FrameInput input = players.Next();
    const int32_t scoreBefore = Game.Score1 + Game.Score2;
    before.Capture();
    RunOnlineFrame(input, true);
    drawn.Capture();
    before.Restore();
    RunOnlineFrame(input, false);
    replayed.Capture();
    ASSERT_TRUE(SameBytes(drawn, replayed)) << "frame " << frame << " of match " << seed;
    ASSERT_EQ(drawn.Checksum(), replayed.Checksum());

    if (Game.PowerUpKind > 0) powerUps.insert(Game.PowerUpKind);
    pausedFrames += GamePause.ByKey;
    goals += Game.Score1 + Game.Score2 > scoreBefore;
    hitEffects += Game.Paddle1EffectKind != 0 || Game.Paddle2EffectKind != 0;
    int sparks = 0;
    for (const SparkRecord& spark : Game.Sparks) sparks += spark.Active != 0;
    mostSparks = std::max(mostSparks, sparks);
    if (Game.MenuActive != 0) {  // six points: the next match
      ++matchesEnded;
      StartCanonicalMatch(++seed);
    }
  }
  EXPECT_EQ(powerUps, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_GT(pausedFrames, 50);
  EXPECT_GT(goals, 12);
  EXPECT_GE(matchesEnded, 1);
  EXPECT_GT(hitEffects, 0);
  EXPECT_GT(mostSparks, 160);
}

// Both sides start from the same state whatever each did before: the menu,
// the demo game behind it and the generator's history are left behind.
TEST(SyncTest, TheStartingStateIsTheSameWhateverCameBefore) {
  HeadlessGame game("", 1);
  game.Frames(300);
  StartCanonicalMatch(77);
  MatchSnapshot first;
  first.Capture();
  game.Backend.Keys[81] = true;
  game.Frames(500);
  Game.MouseX = 300;
  Game.Language = 0;
  StartCanonicalMatch(77);
  MatchSnapshot second;
  second.Capture();
  EXPECT_TRUE(SameBytes(first, second));
  EXPECT_EQ(Game.MenuActive, 0);
  EXPECT_EQ(Game.Player1Computer, 0);
  EXPECT_EQ(Game.Player2Computer, 0);
  StartCanonicalMatch(78);
  second.Capture();
  EXPECT_NE(first.Checksum(), second.Checksum());
}

// The fixed clock: 16, 17, 17 ms a frame, 1000 ms in 60 frames.
TEST(SyncTest, OnlineFramesStepTheClockAtSixtyASecond) {
  HeadlessGame game("", 1);
  StartCanonicalMatch(3);
  game.Backend.Ticks += 123456;  // real time has no say
  double steps[3];
  for (double& step : steps) {
    RunOnlineFrame(FrameInput{}, true);
    step = Game.FrameStep / Game.GameSpeed * 1000;
  }
  EXPECT_DOUBLE_EQ(steps[0], 16);
  EXPECT_DOUBLE_EQ(steps[1], 17);
  EXPECT_DOUBLE_EQ(steps[2], 17);
  for (int i = 3; i < 60; ++i) RunOnlineFrame(FrameInput{}, true);
  EXPECT_EQ(Game.NowTicks, 1000);
  EndOnlineClock();
  EXPECT_FALSE(FrameClock.Fixed);
}

}  // namespace
