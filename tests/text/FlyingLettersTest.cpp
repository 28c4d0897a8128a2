// Flying letters: where spawned texts go, how letters fly, rest, leave and
// are freed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameState.h"
#include "tests/support/HeadlessGame.h"
#include "text/Text.h"

namespace {

class FlyingLettersTest : public GameTest {
 protected:
  // A letter resting on its own target with the given hold.
  static LetterRecord& PlaceLetter(int slot, long double x, long double y, double hold) {
    LetterRecord& letter = Game.Letters[slot];
    letter = LetterRecord{};
    letter.Active = -1;
    letter.X = x;
    letter.Y = y;
    letter.TargetX = static_cast<int32_t>(x);
    letter.TargetY = static_cast<int32_t>(y);
    letter.HoldTime = hold;
    return letter;
  }

  static int ActiveLetters() {
    int count = 0;
    for (const LetterRecord& letter : Game.Letters) count += letter.Active != 0;
    return count;
  }
};

TEST_F(FlyingLettersTest, SpawnedLetterStartsBelowTheLeftEdgeAimedAtItsCell) {
  SpawnLetters("xQ ", 100, 90, 400);
  const LetterRecord& q = Game.Letters[1];
  EXPECT_EQ(q.Active, -1);
  EXPECT_EQ(q.Glyph, 16);
  EXPECT_EQ(q.X, -20.0L);
  EXPECT_EQ(q.Y, 520.0L);
  EXPECT_EQ(Game.Letters[0].TargetX, 100);
  EXPECT_EQ(q.TargetX, 120);
  EXPECT_EQ(q.TargetY, 90);
  EXPECT_EQ(q.Slope, 140.0L / 430.0L);
  EXPECT_EQ(q.HoldTime, 400.0);
  // The space is an invisible letter with a cell of its own.
  EXPECT_EQ(Game.Letters[2].Glyph, 54);
  EXPECT_EQ(Game.Letters[2].TargetX, 140);
  EXPECT_EQ(Game.Letters[2].Y, 540.0L);
  EXPECT_EQ(Game.Letters[3].Active, 0);
}

TEST_F(FlyingLettersTest, TextAtTheLeftEdgeWrapsInto32LettersThen31PerLine) {
  SpawnLetters(std::string(64, 'a'), 0, 210, 300);
  for (int j = 1; j <= 64; ++j) {
    const LetterRecord& letter = Game.Letters[j - 1];
    const int line = j <= 32 ? 0 : j <= 63 ? 1 : 2;
    const int expectedX = line == 0 ? 20 * (j - 1) : 20 * (j - 33 - (line == 2 ? 31 : 0)) + 20;
    EXPECT_EQ(letter.TargetX, expectedX) << "letter " << j;
    EXPECT_EQ(letter.TargetY, 210 + 20 * line) << "letter " << j;
  }
}

TEST_F(FlyingLettersTest, LineWrapIsTestedAfterTakenSlotsToo) {
  // Right of 600 every further slot passed starts another line; the slots that
  // are already taken count as well.
  for (int slot = 1; slot <= 3; ++slot) PlaceLetter(slot, 300, 300, 100);
  SpawnLetters("ab", 610, 100, 300);
  EXPECT_EQ(Game.Letters[0].TargetX, 610);
  EXPECT_EQ(Game.Letters[0].TargetY, 100);
  EXPECT_EQ(Game.Letters[4].TargetX, 630);
  EXPECT_EQ(Game.Letters[4].TargetY, 180);
}

TEST_F(FlyingLettersTest, CharactersBeyondTheFreeSlotsAreDropped) {
  for (int slot = 0; slot < LetterCount; ++slot)
    if (slot != 5 && slot < 1995) PlaceLetter(slot, 300, 300, 100);
  SpawnLetters("abcdefghij", 20, 90, 300);
  EXPECT_EQ(ActiveLetters(), LetterCount);
  const int taken[] = {5, 1995, 1996, 1997, 1998, 1999, 2000};
  for (int j = 1; j <= 7; ++j) {
    const LetterRecord& letter = Game.Letters[taken[j - 1]];
    EXPECT_EQ(letter.Glyph, j - 1);
    EXPECT_EQ(letter.TargetX, 20 * j);
  }
  // Letters already there keep their flight.
  EXPECT_EQ(Game.Letters[4].X, 300.0L);
  EXPECT_EQ(Game.Letters[4].HoldTime, 100.0);
}

TEST_F(FlyingLettersTest, LetterFliesStraightAndReachesBothTargetCoordinatesTogether) {
  SpawnLetters("a", 20, 90, 400);
  const LetterRecord& letter = Game.Letters[0];
  const long double slope = letter.Slope;
  Game.FrameStep = 0.6;
  int frames = 0;
  while ((letter.X != 20.0L || letter.Y != 90.0L) && frames < 1000) {
    UpdateLetters();
    ++frames;
    if (letter.Y != 90.0L) {
      EXPECT_NEAR(static_cast<double>((letter.X + 20.0L) / (500.0L - letter.Y)),
                  static_cast<double>(slope), 1e-12);
    }
  }
  // 410 pixels up at 5.4 per frame; the snap closes the last stretch.
  EXPECT_EQ(frames, 76);
  EXPECT_EQ(letter.Active, -1);
  EXPECT_NEAR(letter.HoldTime, 400.0 - 0.6 * 76, 1e-9);
}

TEST_F(FlyingLettersTest, HoldCountsDownAndSendsTheLetterAwayWhenItRunsOut) {
  struct Case {
    double hold;
    double frameStep;
    double holdAfter;
    bool sentAway;
  };
  const Case cases[] = {
      {5.0, 3.0, 2.0, false},  {1.2, 0.5, -1.0, true},  {1.0, 0.0, 1.0, false},
      {0.0, 0.5, -0.5, false}, {-0.5, 0.7, -1.0, true}, {30.0, 40.0, -1.0, true},
      {2.5, 3.5, -1.0, true},   // counted down to exactly -1.0: still sent away
      {-1.0, 0.5, -1.0, true},  // a hold at -1.0 on a letter that was never sent away
  };
  for (const Case& c : cases) {
    LetterRecord& letter = PlaceLetter(0, 100, 200, c.hold);
    Game.FrameStep = c.frameStep;
    UpdateLetters();
    SCOPED_TRACE(testing::Message() << "hold " << c.hold << " step " << c.frameStep);
    EXPECT_DOUBLE_EQ(letter.HoldTime, c.holdAfter);
    EXPECT_EQ(letter.TargetX == 640 && letter.TargetY == 480, c.sentAway);
    if (c.sentAway) {
      EXPECT_EQ(letter.Slope, 540.0L / 280.0L);
    }
    EXPECT_EQ(letter.Active, -1);
  }
  // A letter already sent away is never counted down.
  LetterRecord& away = PlaceLetter(0, 100, 200, 300);
  SendLettersAway();
  Game.FrameStep = 0.5;
  UpdateLetters();
  EXPECT_EQ(away.HoldTime, -1.0);
  EXPECT_EQ(away.Slope, 540.0L / 280.0L);
}

// Steep flights miss the snap, swing round their target row and used to fly
// sideways for ever; every flight now ends on its target, in and away alike.
TEST_F(FlyingLettersTest, EveryFlightEndsOnItsTargetHoweverSteep) {
  struct Case {
    long double x, y;  // where the letter is when it is sent away
  };
  const Case cases[] = {{0, 210},   {20, 90},       {0, 470},    {100, 475.5L},
                        {-20, 520}, {300, 475.01L}, {-20, 1100}, {600, 300}};
  const double frameSteps[] = {0.3, 0.51, 0.595, 1.0, 1.7, 3.5};
  for (const Case& c : cases) {
    for (double frameStep : frameSteps) {
      SCOPED_TRACE(testing::Message() << "from " << static_cast<double>(c.x) << ", "
                                      << static_cast<double>(c.y) << " step " << frameStep);
      LetterRecord& letter = PlaceLetter(0, c.x, c.y, 300);
      letter.TargetX = 0;  // a target elsewhere, so that it is not at rest
      SendLettersAway();
      Game.FrameStep = frameStep;
      const long double bound = 640.0L + 2.0L * std::fabs(letter.Slope) * 9.0L * frameStep;
      int frames = 0;
      while (letter.Active != 0 && frames < 2000) {
        UpdateLetters();
        ++frames;
        if (letter.Active != 0) {
          ASSERT_LE(letter.X, bound);
        }
      }
      EXPECT_EQ(letter.Active, 0);
      EXPECT_EQ(letter.X, 640.0L);
      EXPECT_EQ(letter.Y, 480.0L);
    }
  }
  // Flying in: a letter far below the screen aimed at the top-right corner.
  LetterRecord& in = PlaceLetter(0, -20, 481, 1e9);
  in.TargetX = 620;
  in.TargetY = 470;
  in.Slope = 640.0L / 11.0L;
  Game.FrameStep = 1.0;
  for (int frame = 0; frame < 10; ++frame) UpdateLetters();
  EXPECT_EQ(in.X, 620.0L);
  EXPECT_EQ(in.Y, 470.0L);
  EXPECT_EQ(in.Active, -1);
}

TEST_F(FlyingLettersTest, FrameStepZeroMovesNothingAndRunsNoHoldDown) {
  SpawnLetters("ab", 20, 90, 400);
  LetterRecord& away = PlaceLetter(5, 300, 300, -1.0);
  away.TargetX = 640;
  away.TargetY = 480;
  away.Slope = 340.0L / 180.0L;
  const LetterRecord before[] = {Game.Letters[0], Game.Letters[1], Game.Letters[5]};
  Game.FrameStep = 0.0;
  UpdateLetters();
  const int slots[] = {0, 1, 5};
  for (int k = 0; k < 3; ++k) {
    const LetterRecord& letter = Game.Letters[slots[k]];
    EXPECT_EQ(letter.X, before[k].X);
    EXPECT_EQ(letter.Y, before[k].Y);
    EXPECT_EQ(letter.HoldTime, before[k].HoldTime);
    EXPECT_EQ(letter.Active, -1);
  }
}

TEST_F(FlyingLettersTest, LetterReachingTheCornerIsFreed) {
  PlaceLetter(0, 600, 440, 100);
  SendLettersAway();
  EXPECT_EQ(Game.Letters[0].Slope, 1.0L);
  Game.FrameStep = 1.0;  // 9 pixels a frame each way
  for (int frame = 1; frame <= 4; ++frame) {
    UpdateLetters();
    ASSERT_EQ(Game.Letters[0].Active, -1) << "frame " << frame;
    EXPECT_EQ(Game.Letters[0].X, 600.0L + 9 * frame);
    EXPECT_EQ(Game.Letters[0].Y, 440.0L + 9 * frame);
  }
  UpdateLetters();  // 8 pixels left: snapped onto the corner and freed
  EXPECT_EQ(Game.Letters[0].Active, 0);
  EXPECT_EQ(Game.Letters[0].X, 640.0L);
  EXPECT_EQ(Game.Letters[0].Y, 480.0L);
}

TEST_F(FlyingLettersTest, SendingAwayFreesLettersWithin4PixelsOfTheCornersRowOrColumn) {
  struct Case {
    long double x;
    long double y;
    bool freed;
  };
  const Case cases[] = {
      {636.0L, 300.0L, true},  {635.9L, 300.0L, false}, {644.0L, 300.0L, true},
      {300.0L, 476.0L, true},  {300.0L, 475.9L, false}, {300.0L, 484.0L, true},
      {100.0L, 100.0L, false}, {-20.0L, 700.0L, false},
  };
  for (int k = 0; k < 8; ++k) PlaceLetter(k, cases[k].x, cases[k].y, 300);
  SendLettersAway();
  for (int k = 0; k < 8; ++k) {
    const LetterRecord& letter = Game.Letters[k];
    SCOPED_TRACE(testing::Message() << "letter at " << static_cast<double>(cases[k].x) << ", "
                                    << static_cast<double>(cases[k].y));
    EXPECT_EQ(letter.Active == 0, cases[k].freed);
    EXPECT_EQ(letter.TargetX, 640);
    EXPECT_EQ(letter.TargetY, 480);
    EXPECT_EQ(letter.HoldTime, -1.0);
    if (!cases[k].freed) {
      EXPECT_EQ(letter.Slope, (640.0L - cases[k].x) / std::fabs(480.0L - cases[k].y));
    }
  }
  EXPECT_EQ(Game.Letters[8].Active, 0);  // free slots stay free
  EXPECT_EQ(Game.Letters[8].HoldTime, 0.0);
}

}  // namespace
