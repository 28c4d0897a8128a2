// Scoreboard and match end: the two score digits, the fading winner banner and
// the end-of-frame test that ends a match at 6 points.
#include <cstdint>

#include "core/Form.h"
#include "core/GameState.h"
#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "platform/ImageList.h"
#include "platform/Rounding.h"

namespace {

constexpr double BannerTime = 260.0;
constexpr int32_t BannerCopies = 6;
constexpr int32_t NoPattern = -1;

// A Language from an edited settings file may be any number; the sum is taken
// without overflow and an index beyond int32 becomes one that draws nothing.
int32_t BannerPattern() {
  const int64_t pattern = (int64_t{Game.Winner} - 1) + 2 * int64_t{Game.Language};
  if (pattern < INT32_MIN || pattern > INT32_MAX) return NoPattern;
  return static_cast<int32_t>(pattern);
}

void EndMatch(int32_t winner) {
  Game.MenuActive = -1;
  Game.Score1 = 0;
  Game.Score2 = 0;
  Game.WinnerTime = BannerTime;
  Game.Winner = winner;
}

}  // namespace

// A score of 6 has no digit picture: that frame shows nothing for the side.
void DrawScore() {
  const TPictureCollectionItem& numbers = Form1->DXImageList1.Items[ItemNumbers];
  DrawPattern(numbers, Form1->DXDraw1.Surface, 25, 5, Game.Score1);
  DrawPattern(numbers, Form1->DXDraw1.Surface, 601, 5, Game.Score2);
}

// Six copies added over each other, each with its own small tilt, so the text
// glows and trembles while it fades.
void DrawWinnerBanner() {
  if (Game.WinnerTime <= 0.0) return;
  Game.WinnerTime -= Game.FrameStep;
  const TPictureCollectionItem& winners = Form1->DXImageList1.Items[ItemWinners];
  const int32_t pattern = BannerPattern();
  const int32_t alpha = RoundToInt(Game.WinnerTime / 4);
  for (int32_t copy = 0; copy < BannerCopies; ++copy) {
    const int32_t angle = Random(11) - 5;
    DrawPatternRotateAdd(winners, Form1->DXDraw1.Surface, 320, 240, 180, 50, pattern, 0.5, 0.5,
                         angle, alpha);
  }
}

void CheckMatchEnd() {
  if (Game.Score1 == MatchPoints) EndMatch(1);
  if (Game.Score2 == MatchPoints) EndMatch(2);
}
