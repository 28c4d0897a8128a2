// A long run of mixed play on the real form, on several seeds: menu demo,
// matches with random keys and clicks, random frame steps from 0 to thousands
// of game-time units, lost focus and skin changes. The state's invariants
// hold after every frame, and the game's live heap does not grow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define TIVOLUX_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIVOLUX_ASAN_HEAP 1
#endif
#endif
#if defined(TIVOLUX_ASAN_HEAP)
// The sanitizer runtime's count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/GameState.h"
#include "core/GameStateFields.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ShippedFiles.h"

namespace {

// Bytes the program holds on the heap now, or -1 where that cannot be told.
// Under AddressSanitizer its own count: freed memory it keeps in quarantine
// makes the process larger but is not held by the game.
long LiveHeapBytes() {
#if defined(TIVOLUX_ASAN_HEAP)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

// Expects every double of the state to be a number (infinities from huge
// frame steps are allowed for speeds that grow without limit, NaN never).
void ExpectNoNaN(long frame) {
  for (const ScalarField& field : ScalarFields()) {
    if (field.Type != FieldType::Double) continue;
    ASSERT_FALSE(std::isnan(*static_cast<const double*>(field.Address)))
        << field.Name << " at frame " << frame;
  }
}

void ExpectTablesConsistent(long frame) {
  for (const SparkRecord& spark : Game.Sparks) {
    ASSERT_TRUE(spark.Active == 0 || spark.Active == -1) << "frame " << frame;
    if (!spark.Active) continue;
    ASSERT_TRUE(spark.Kind >= 0 && spark.Kind <= 6) << "frame " << frame;
    ASSERT_TRUE(spark.Variant >= 0 && spark.Variant <= 5) << "frame " << frame;
    ASSERT_FALSE(std::isnan(spark.X) || std::isnan(spark.Y) || std::isnan(spark.Alpha));
  }
  for (const LetterRecord& letter : Game.Letters) {
    ASSERT_TRUE(letter.Active == 0 || letter.Active == -1) << "frame " << frame;
    if (!letter.Active) continue;
    ASSERT_TRUE(letter.Glyph >= 0 && letter.Glyph <= Game.FontGlyphCount) << "frame " << frame;
    ASSERT_FALSE(std::isnan(letter.X) || std::isnan(letter.Y)) << "frame " << frame;
  }
  ASSERT_TRUE(Game.SkinIndex >= 0 && Game.SkinIndex < Game.SkinCount) << "frame " << frame;
}

// Letters stay within the screen's reach: none left of its start column, and
// none still beyond the corner column after a frame that moved letters (a
// flight that passes its target is put on it by the next step that is not
// zero; a frame of zero length, or no frame while the window is away, moves
// nothing). The table is never full for long: every letter leaves within its
// hold and flights.
class LetterWatch {
 public:
  void Check(long frame, bool ran) {
    const bool moved = ran && Game.FrameStep > 0.0;
    int active = 0;
    for (int i = 0; i < LetterCount; ++i) {
      const LetterRecord& letter = Game.Letters[i];
      const bool beyond = letter.Active != 0 && letter.X > 640.0L;
      if (letter.Active != 0) {
        ++active;
        ASSERT_GE(letter.X, -20.0L) << "letter " << i << " at frame " << frame;
        ASSERT_FALSE(beyond && beyondBefore_[i] && moved)
            << "letter " << i << " stays beyond the screen at frame " << frame;
      }
      beyondBefore_[i] = beyond;
    }
    if (ran) fullFor_ = active == LetterCount ? fullFor_ + Game.FrameStep : 0.0;
    ASSERT_LT(fullFor_, 5000.0) << "letter table full for long at frame " << frame;
  }

 private:
  bool beyondBefore_[LetterCount] = {};  // beyond after the last check
  double fullFor_ = 0.0;                 // game time the table has been full
};

void ExpectPaddleInField(double top, int32_t size, long frame) {
  const double height = 10.0 * size + 20;
  if (height > 480) return;  // a paddle taller than the field covers it whole
  ASSERT_GE(top, 0.0) << "frame " << frame;
  ASSERT_LE(top, 480 - height) << "frame " << frame;
}

void ExpectInvariants(long frame) {
  ExpectPaddleInField(Game.Paddle1Y, Game.Paddle1Size, frame);
  ExpectPaddleInField(Game.Paddle2Y, Game.Paddle2Size, frame);
  ASSERT_GE(Game.Paddle1Size, 2);
  ASSERT_GE(Game.Paddle2Size, 2);
  if (Game.ServeDelay > 0) {  // the ball stands at its serve position
    ASSERT_EQ(Game.BallX, 314.0) << "frame " << frame;
    ASSERT_EQ(Game.BallY, 234.0) << "frame " << frame;
  }
  ASSERT_TRUE(Game.Score1 >= 0 && Game.Score1 < 6) << "frame " << frame;
  ASSERT_TRUE(Game.Score2 >= 0 && Game.Score2 < 6) << "frame " << frame;
  ExpectNoNaN(frame);
  ExpectTablesConsistent(frame);
  // The slow-motion ramp ends just above 30 whatever the frame lengths.
  ASSERT_LT(Game.GameSpeed, 40.0) << "frame " << frame;
}

// The sample skins, so that skin clicks apply real files.
std::string FolderWithSampleSkins() {
  const std::string folder = MakeTempFolder();
  CopySampleSkins(folder + "Gfx/");
  return folder;
}

struct Click {
  int32_t X, Y;
};
// Start, both player buttons, Language, Skin, the slider and empty field; never Quit.
constexpr Click kClicks[] = {{320, 50},  {100, 150}, {540, 150}, {320, 380},
                             {550, 445}, {200, 305}, {500, 305}, {50, 400}};
constexpr int kKeys[] = {27, 81, 65, 91, 39};

class SoakTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SoakTest, MixedPlayKeepsTheInvariantsAndTheHeapFlat) {
  const std::string folder = FolderWithSampleSkins();
  HeadlessGame game(folder, GetParam());
  std::mt19937 dice(GetParam());
  auto chance = [&](int oneIn) {
    return std::uniform_int_distribution<int>(0, oneIn - 1)(dice) == 0;
  };

  LetterWatch letters;
  long heapAfterWarmUp = -1;
  constexpr long kFrames = 200000;
  for (long frame = 0; frame < kFrames; ++frame) {
    if (chance(400)) {
      const Click click = kClicks[std::uniform_int_distribution<int>(0, 7)(dice)];
      game.Backend.CursorX = click.X;
      game.Backend.CursorY = click.Y;
      game.Backend.LeftButton = true;
    } else if (chance(3)) {
      game.Backend.LeftButton = false;
    }
    if (chance(30)) {
      const int key = kKeys[std::uniform_int_distribution<int>(0, 4)(dice)];
      game.Backend.Keys[key] = !game.Backend.Keys[key] && (key != 27 || chance(20));
    }
    if (chance(20000)) game.Backend.Active = !game.Backend.Active;
    uint64_t step = 17;
    if (chance(50)) step = std::uniform_int_distribution<uint64_t>(0, 4)(dice);
    if (chance(5000)) step = std::uniform_int_distribution<uint64_t>(1000, 120000)(dice);

    game.Backend.Ticks += step;
    const bool ran = game.Backend.Active;
    if (ran) RunTimerOnce(game.Form->DXTimer1);
    ASSERT_FALSE(game.Form->Closed) << "frame " << frame;
    ExpectInvariants(frame);
    letters.Check(frame, ran);
    if (HasFatalFailure()) return;
    if (frame == 20000) heapAfterWarmUp = LiveHeapBytes();
  }
  // Skins are applied again and again; their pictures replace the ones before.
  if (heapAfterWarmUp >= 0) {
    const long growth = LiveHeapBytes() - heapAfterWarmUp;
    EXPECT_LT(growth, 256 * 1024) << "the live heap grew by " << growth << " bytes";
  }
  RemoveFolder(folder);
}

// Each seed drives both the game's random generator and the player's dice; 23 and 36
// meet a frame of zero length just after a letter passed the corner column.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(12345u, 7u, 23u, 36u));

}  // namespace
