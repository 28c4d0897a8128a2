// Flying letters: spawning a text into the letter table, the per-frame pass
// that draws, counts down and moves every letter, and sending them away.
#include <cmath>

#include "core/GameState.h"
#include "platform/Rounding.h"
#include "text/Text.h"

namespace {

constexpr int32_t CornerX = 640;
constexpr int32_t CornerY = 480;
constexpr double NoHold = -1.0;

// The pixel a coordinate rounds to. A letter at rest sits exactly on its
// target, a whole pixel, which spares the costly rounding of an extended
// value (three per letter and frame).
int32_t PixelOf(long double position, int32_t target) {
  return position == static_cast<long double>(target) ? target : RoundToInt(position);
}

// Fades in from the left edge, full in the middle, fades towards the right;
// pixelX is x rounded.
int32_t LetterAlpha(long double x, int32_t pixelX, int32_t targetX) {
  if (x < 200.0L) return pixelX + 55;
  if (x <= 440.0L) return 255;
  return PixelOf(695.0L - x, 695 - targetX);
}

// x change per pixel of y change on the flight from (x, y) to the target;
// a letter already level with its target gets none.
long double FlightSlope(long double x, long double y, int32_t targetX, int32_t targetY) {
  const long double dy = std::fabs(static_cast<long double>(targetY) - y);
  return dy != 0.0L ? (static_cast<long double>(targetX) - x) / dy : 0.0L;
}

bool HeadsForCorner(const LetterRecord& letter) {
  return letter.TargetX == CornerX && letter.TargetY == CornerY;
}

// Sent away: flying to the corner with no hold running. A hold that counts
// down to exactly -1.0 is not this.
bool SentAway(const LetterRecord& letter) {
  return HeadsForCorner(letter) && letter.HoldTime == NoHold;
}

// Beyond its target column in the direction it flies. A steep flight that
// the snap has missed swings round its target row while it keeps moving
// sideways away from its target, so it would never arrive; a flight the snap
// catches is caught before or at its first check beyond the column.
bool PastTargetColumn(const LetterRecord& letter) {
  if (letter.Slope > 0.0L) return letter.X > letter.TargetX;
  if (letter.Slope < 0.0L) return letter.X < letter.TargetX;
  return false;
}

// A flight without sideways motion off its target column can never reach it;
// it ends once its step would carry it across its target row.
bool StrandedUpright(const LetterRecord& letter, long double step) {
  return letter.Slope == 0.0L && letter.X != letter.TargetX &&
         std::fabs(letter.Y - letter.TargetY) <= step;
}

void TurnToCorner(LetterRecord& letter) {
  letter.TargetX = CornerX;
  letter.TargetY = CornerY;
  letter.Slope = FlightSlope(letter.X, letter.Y, CornerX, CornerY);
  letter.HoldTime = NoHold;
}

void MoveLetter(LetterRecord& letter) {
  const long double step = static_cast<long double>(Game.FrameStep) * Game.LetterSpeed;
  // At rest on its target, the snap below would write the same position
  // back; only the retiring at the corner is left to do.
  if (letter.X == letter.TargetX && letter.Y == letter.TargetY && step >= 0.0L) {
    if (HeadsForCorner(letter)) letter.Active = 0;
    return;
  }
  const long double distance =
      std::fabs(letter.X - letter.TargetX) + std::fabs(letter.Y - letter.TargetY);
  const bool neverArrives =
      step > 0.0L && (PastTargetColumn(letter) || StrandedUpright(letter, step));
  if (distance <= 2.0L * step || neverArrives) {
    letter.X = letter.TargetX;
    letter.Y = letter.TargetY;
    if (HeadsForCorner(letter)) letter.Active = 0;
    return;
  }
  letter.X += letter.Slope * Game.FrameStep * Game.LetterSpeed;
  if (letter.Y >= letter.TargetY)
    letter.Y -= step;
  else
    letter.Y += step;
}

void UpdateLetter(LetterRecord& letter) {
  const int32_t x = PixelOf(letter.X, letter.TargetX);
  DrawGlyph(letter.Glyph, x, PixelOf(letter.Y, letter.TargetY),
            LetterAlpha(letter.X, x, letter.TargetX));
  const bool sentAway = SentAway(letter);
  if (!sentAway) letter.HoldTime -= Game.FrameStep;
  MoveLetter(letter);
  if (sentAway) return;
  // A hold that passes below 1 sends the letter away; one that a long frame
  // carried past 0 in one go is caught once it is at -1 or below.
  if (letter.HoldTime > 0.0 && letter.HoldTime < 1.0) TurnToCorner(letter);
  if (letter.HoldTime <= NoHold) TurnToCorner(letter);
}

}  // namespace

void SpawnLetters(const std::string& text, int32_t x, int32_t y, int32_t hold) {
  const int64_t n = static_cast<int64_t>(text.size());
  int64_t j = 1;
  int64_t shift = 0;
  int64_t drop = 0;
  for (int i = 0; i < LetterCount && j <= n; ++i) {
    LetterRecord& letter = Game.Letters[i];
    if (letter.Active == 0) {
      letter.Active = -1;
      letter.Glyph = GlyphIndex(text[static_cast<size_t>(j - 1)]);
      letter.X = -20.0L;
      letter.Y = 480.0L + 20.0L * static_cast<long double>(j);
      letter.TargetX = static_cast<int32_t>(x - 20 + 20 * j - shift);
      letter.TargetY = static_cast<int32_t>(y + drop);
      letter.Slope = FlightSlope(letter.X, letter.Y, letter.TargetX, letter.TargetY);
      letter.HoldTime = hold;
      ++j;
    }
    // Tested after every slot, also one that was taken: a cell starting right
    // of 620 begins a new line one cell right of the first line's start.
    if (x - 20 + 20 * j - shift > 620) {
      shift = 20 * (j - 2);
      drop += 20;
    }
  }
}

void UpdateLetters() {
  for (LetterRecord& letter : Game.Letters)
    if (letter.Active != 0) UpdateLetter(letter);
}

void SendLettersAway() {
  for (LetterRecord& letter : Game.Letters) {
    if (letter.Active == 0) continue;
    letter.TargetX = CornerX;
    letter.TargetY = CornerY;
    if (std::fabs(CornerY - letter.Y) > 4.0L && std::fabs(CornerX - letter.X) > 4.0L)
      letter.Slope = (CornerX - letter.X) / std::fabs(CornerY - letter.Y);
    else
      letter.Active = 0;
    letter.HoldTime = NoHold;
  }
}
