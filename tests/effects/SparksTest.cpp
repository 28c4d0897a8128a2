// Sparks: bursts into the table, the shared budget, the trail behind the ball,
// and how the pass moves, retires and reuses slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/GameState.h"
#include "effects/Effects.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Pins down how SpawnSparks and UpdateSparks fill, move, fade, draw and free the slots of the
// shared Game.Sparks table. A test sets up the table and Game fields directly, makes one or two
// calls, then reads back the slots, SparkBudget or the pixels on the headless screen. Where exact
// values matter, it seeds the generator, runs the code, seeds again and repeats the draws by hand,
// so the order of Random calls is part of what is checked. Tests that loop over cases reset the
// game state first, because slots and budget outlive a call.
class SparksTest : public GameTest {
 protected:
  // Position, speed and kind stay at their SparkRecord{} values. The default alpha and fade rate
  // keep the slot alive through a pass with a short step: 255 - 1.0 * 10 leaves 245.
  static void Occupy(int slot, double alpha = 255.0, double fadeRate = 10.0) {
    SparkRecord& spark = Game.Sparks[slot];
    spark = SparkRecord{};
    spark.Active = -1;
    spark.Alpha = alpha;
    spark.FadeRate = fadeRate;
    spark.Size = 7.0;
  }
  static void OccupyAllBut(const std::vector<int>& freeSlots) {
    for (int i = 0; i < SparkCount; ++i) Occupy(i);
    for (int slot : freeSlots) Game.Sparks[slot] = SparkRecord{};
  }
  // Slots come out in ascending order, so tests can compare the result with a plain list.
  static std::vector<int> ActiveSlots() {
    std::vector<int> slots;
    for (int i = 0; i < SparkCount; ++i)
      if (Game.Sparks[i].Active != 0) slots.push_back(i);
    return slots;
  }
};

TEST_F(SparksTest, BurstTakesTheLowest80FreeSlots) {
  Occupy(2);
  SpawnSparks(100, 200, 4);
  std::vector<int> expected;
  // Slot 2 was taken beforehand, so 80 new sparks land in 0, 1 and 3 to 80, which makes 81 active
  // slots.
  for (int i = 0; i <= 80; ++i) expected.push_back(i);
  EXPECT_EQ(ActiveSlots(), expected);
  EXPECT_EQ(Game.SparkBudget, 0);
}

TEST_F(SparksTest, BurstIntoANearlyFullTableTakesExactlyTheFreeSlots) {
  OccupyAllBut({3, 500, 1999});
  SpawnSparks(100, 200, 4);
  EXPECT_EQ(ActiveSlots().size(), static_cast<size_t>(SparkCount));
  for (int slot : {3, 500, 1999}) EXPECT_EQ(Game.Sparks[slot].Kind, 4) << slot;
  // The budget counts down per spark placed: 80 - 3 = 77.
  EXPECT_EQ(Game.SparkBudget, 77);

  // A full table drops the whole burst.
  SpawnSparks(1, 1, 2);
  // Each burst sets the budget to 80 instead of adding to what is left, which would give 157 here.
  EXPECT_EQ(Game.SparkBudget, 80);
  EXPECT_EQ(Game.Sparks[3].Kind, 4);
}

TEST_F(SparksTest, BurstSparkDrawsItsFieldsInOrder) {
  Game.Paddle1Size = 9;  // the spread must come from the right paddle
  Game.Paddle2Size = 5;
  SeedRandom(42);
  SpawnSparks(-7, 300, 6);

  SeedRandom(42);
  // Each expectation with a Random call consumes the next number, so these lines must stay in the
  // order in which SpawnSparks draws. Swapping two of them shifts the later values.
  for (int i = 0; i < 80; ++i) {
    const SparkRecord& s = Game.Sparks[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.Active, -1);
    EXPECT_EQ(s.X, -7.0 + Random(10));
    // Paddle2Size 5 gives a spread of 5 * 10 + 20 = 70; the left paddle's 9 would give 110.
    EXPECT_EQ(s.Y, 300.0 + Random(70));
    EXPECT_EQ(s.Angle, Random(100));
    EXPECT_EQ(s.Alpha, 255.0);
    EXPECT_EQ(s.Kind, 6);
    EXPECT_EQ(s.Spin, (Random(241) - 120) / 10.0);
    EXPECT_EQ(s.Size, 7.0);
    EXPECT_EQ(s.FadeRate, Random(5) + 10.0);
    EXPECT_EQ(s.Variant, Random(6));
    EXPECT_EQ(s.VX, (Random(61) - 30) / 10.0);
    EXPECT_EQ(s.VY, (Random(61) - 30) / 10.0);
  }
}

TEST_F(SparksTest, BurstAtTheEdgeOfTheIntegerRangeDoesNotWrapAround) {
  // Adding a random offset to INT32_MAX in 32-bit integers would overflow; the sum has to be
  // formed in double, which holds 2147483647 exactly.
  SpawnSparks(INT32_MAX, INT32_MAX, 5);
  for (int i = 0; i < 80; ++i) {
    EXPECT_GE(Game.Sparks[i].X, 2147483647.0);
    EXPECT_GE(Game.Sparks[i].Y, 2147483647.0);
  }
}

TEST_F(SparksTest, VerticalSpreadIsTheRightPaddlesHeight) {
  for (int size : {0, 2, 40}) {
    ResetGameState();
    Game.Paddle2Size = size;
    const int height = size * 10 + 20;
    // Bursts at the top edge, as a goal throws them, fill the whole table.
    for (int burst = 0; burst < SparkCount / 80; ++burst) SpawnSparks(608, 5, 4);
    double lowest = 1e9, highest = -1e9;
    // Reads every slot, active or not, so the bursts have to fill the table completely.
    for (const SparkRecord& s : Game.Sparks) {
      lowest = std::min(lowest, s.Y);
      highest = std::max(highest, s.Y);
    }
    EXPECT_GE(lowest, 5.0) << size;
    EXPECT_LE(highest, 5.0 + height - 1) << size;
    // Guards against too small a spread: size 40 gives height 420, so the lowest spark on screen
    // must reach at least 5 + 378 = 383.
    EXPECT_GE(highest, 5.0 + 0.9 * height) << size;
  }
}

TEST_F(SparksTest, TrailSparkDrawsItsFieldsInOrderAndMovesBeforeItsFirstDraw) {
  struct Case {
    int32_t powerUp;
    int32_t speedRange;  // VX, VY = (Random(2 * range + 1) - range) / 10
  };
  for (Case c : {Case{1, 5}, Case{2, 5}, Case{3, 20}, Case{4, 5}}) {
    SCOPED_TRACE(c.powerUp);
    ResetGameState();
    Game.PowerUpKind = c.powerUp;
    Game.BallX = 100.25;
    Game.BallY = 50.5;
    Game.FrameStep = 2.0;
    SeedRandom(9);
    UpdateSparks();
    EXPECT_EQ(ActiveSlots(), (std::vector<int>{0, 1}));

    SeedRandom(9);
    for (int i = 0; i < 2; ++i) {
      const SparkRecord& s = Game.Sparks[i];
      // Offsets of -3 to 3 around the ball's centre, 6 from its corner: 103.25 to 109.25 for this
      // ball.
      const double x = Random(7) - 3 + 100.25 + 6.0;
      const double y = Random(7) - 3 + 50.5 + 6.0;
      const double angle = Random(100);
      const double spin = (Random(41) - 20) / 10.0;
      const double fade = Random(5) + 12;
      const int32_t variant = Random(6);
      // Range 5 gives 11 values, -0.5 to 0.5; power-up 3 has range 20, so 41 values, -2.0 to 2.0.
      const int span = 2 * c.speedRange + 1;
      const double vx = (Random(span) - c.speedRange) / 10.0;
      const double vy = (Random(span) - c.speedRange) / 10.0;
      // One move by this frame's step has already happened.
      EXPECT_EQ(s.Kind, c.powerUp - 1);
      EXPECT_EQ(s.Variant, variant);
      EXPECT_EQ(s.FadeRate, fade);
      EXPECT_EQ(s.Spin, spin);
      EXPECT_EQ(s.VX, vx);
      EXPECT_EQ(s.VY, vy);
      EXPECT_EQ(s.Angle, angle + spin * 2.0);
      EXPECT_EQ(s.Alpha, 255.0 - 2.0 * fade);
      EXPECT_EQ(s.Size, 9.0);
      EXPECT_EQ(s.X, x + 2.0 * vx);
      EXPECT_EQ(s.Y, y + 2.0 * vy);
    }
  }
}

TEST_F(SparksTest, BudgetIsSharedBetweenBurstAndTrail) {
  Game.PowerUpKind = 1;
  Game.FrameStep = 1.0;
  // A burst that used up its budget leaves the frame's trail untouched ...
  SpawnSparks(10, 10, 4);
  UpdateSparks();
  // 80 burst sparks plus the trail's two; one step takes at most 14 from a burst spark's alpha, so
  // none has faded out.
  EXPECT_EQ(ActiveSlots().size(), 82u);

  // ... and one that left budget over does not enlarge it.
  ResetGameState();
  Game.PowerUpKind = 1;
  OccupyAllBut({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  SpawnSparks(10, 10, 4);  // fills the 10 free slots, 70 left over
  EXPECT_EQ(Game.SparkBudget, 70);
  // Makes room again without touching the budget. If the leftover 70 counted, the trail would fill
  // all ten slots instead of two.
  for (int i = 0; i < 10; ++i) Game.Sparks[i] = SparkRecord{};
  UpdateSparks();
  EXPECT_EQ(ActiveSlots().size(), static_cast<size_t>(SparkCount - 10 + 2));
  EXPECT_EQ(Game.SparkBudget, 0);
}

TEST_F(SparksTest, SparkIsFreedInThePassItsAlphaReachesZero) {
  struct Case {
    double alpha, fadeRate, step;
    bool alive;
  };
  const Case cases[] = {
      {25.0, 10.0, 2.0, true},     // 5 left
      {20.0, 10.0, 2.0, false},    // exactly 0
      {20.0, 12.0, 2.0, false},    // below 0
      {255.0, 10.0, 1e12, false},  // one huge step
      {0.5, 10.0, 0.0, true},      // a frame of no time changes nothing
  };
  for (const Case& c : cases) {
    ResetGameState();
    Occupy(0, c.alpha, c.fadeRate);
    Game.FrameStep = c.step;
    UpdateSparks();
    EXPECT_EQ(Game.Sparks[0].Active != 0, c.alive) << c.alpha << " " << c.step;
    // Alpha is not clamped at zero: 20 - 2 * 12 leaves -4 in the freed slot.
    EXPECT_EQ(Game.Sparks[0].Alpha, c.alpha - c.step * c.fadeRate);
  }
}

TEST_F(SparksTest, SlotFreedInAPassWaitsForTheNextFrame) {
  Game.PowerUpKind = 2;
  Game.FrameStep = 1.0;
  Occupy(0, 5.0);  // fades out in this pass
  UpdateSparks();
  // Slot 0 was still active when the trail looked for free slots, so the trail took 1 and 2.
  EXPECT_EQ(ActiveSlots(), (std::vector<int>{1, 2}));
  UpdateSparks();
  EXPECT_EQ(ActiveSlots(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SparksTest, WithoutAPowerUpNoTrailStartsButSparksLiveOn) {
  Occupy(7, 200.0);
  Game.Sparks[7].VX = 1.5;
  Game.FrameStep = 3.0;
  UpdateSparks();
  EXPECT_EQ(ActiveSlots(), (std::vector<int>{7}));
  EXPECT_EQ(Game.Sparks[7].X, 4.5);
  EXPECT_EQ(Game.Sparks[7].Alpha, 170.0);
}

// Kind and variant choose the picture: Fire/Ice row Kind, column Variant, and
// the green Menupixels for menu clicks. Told apart by their strongest colour.
TEST_F(SparksTest, SparkDrawsItsKindsPictureCentredOnItsPosition) {
  enum Colour { Red, Green, Blue };
  struct Case {
    int32_t kind, variant;
    Colour strongest;
  };
  const Case cases[] = {
      {0, 1, Red},                   // fire
      {3, 0, Blue},                  // blue half of row 3
      {3, 4, Red},                   // orange half of row 3
      {4, 2, Red},                   // goal sparkles
      {6, 1, Green}, {6, 3, Green},  // menu clicks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.variant);
    G().Screen().Fill(0);
    ResetGameState();
    Occupy(0);
    SparkRecord& spark = Game.Sparks[0];
    spark.Kind = c.kind;
    spark.Variant = c.variant;
    spark.X = 100.4;
    spark.Y = 200.6;
    spark.Size = 21.0;
    // A zero step keeps position, size and alpha as set, so the picture can be checked against
    // them.
    Game.FrameStep = 0.0;
    UpdateSparks();

    long sum[3] = {0, 0, 0};
    int lit = 0, left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const uint16_t p = G().Screen().At(x, y);
        if (p == 0) continue;
        ++lit;
        // Red and blue have 5 bits and green has 6; the shift brings them to 0..62, comparable
        // with green's 0..63.
        sum[Red] += (p >> 11) << 1;
        sum[Green] += (p >> 5) & 63;
        sum[Blue] += (p & 31) << 1;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GT(lit, 20);
    // The index of the largest sum equals the enum value, so Colour must keep the order of sum.
    EXPECT_EQ(std::max_element(sum, sum + 3) - sum, c.strongest);
    // Scaled to 21 x 21 about (100, 201).
    EXPECT_GE(left, 100 - 11);
    EXPECT_LE(right, 100 + 11);
    EXPECT_GE(top, 201 - 11);
    EXPECT_LE(bottom, 201 + 11);
    EXPECT_GE(right - left, 8);
  }
}

}  // namespace
