// GameState: the one record that holds every variable of the game, and the
// game's single random generator. Every subsystem reads and writes the fields
// of `Game` directly; nothing else keeps game state.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/Geometry.h"

constexpr int SparkCount = 2000;
constexpr int LetterCount = 2001;
constexpr int SkinTableSize = 1001;
constexpr int MatchPoints = 6;

// The bitmap font's glyph order, Windows-1252 (0xE4, 0xF6, 0xFC are the umlauts).
inline constexpr char FontGlyphOrder[] =
    "abcdefghijklmnopqrstuvwxyz0123456789:.-+@/?*~\xE4\xF6\xFC[]()_,";

struct SparkRecord {
  double X = 0.0;
  double Y = 0.0;
  double Size = 0.0;
  double Angle = 0.0;
  double Alpha = 0.0;
  double Spin = 0.0;
  double FadeRate = 0.0;
  int32_t Kind = 0;
  int32_t Variant = 0;
  int32_t Active = 0;
  double VX = 0.0;
  double VY = 0.0;
};

struct LetterRecord {
  int32_t Glyph = 0;
  long double X = 0.0L;
  long double Y = 0.0L;
  long double Slope = 0.0L;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  double HoldTime = 0.0;
  int32_t Active = 0;
};

// Strings are byte strings in Windows-1252; nothing is transcoded.
struct SkinEntry {
  std::string FileName;
  std::string Title;
  std::string Description;
};

// The game's one random generator: a 64-bit state stepped by splitmix64.
// Random(n) draws uniformly from 0 .. n-1 without modulo bias.
struct RandomGenerator {
  uint64_t State = 0;
};

struct GameState {
  // Clock
  double GameSpeed = 35.0;
  double NowTicks = 0.0;
  double LastTicks = 0.0;
  double FrameStep = 0.0;
  // Ours, not dumped: the most game time the ramp takes from one frame, the
  // step that 50 ms of real time gave at that frame's speed. Unlimited until
  // the clock has run once.
  double RampFeedLimit = std::numeric_limits<double>::infinity();

  // Paddles
  double Paddle1Y = PaddleStartY;
  double Paddle2Y = PaddleStartY;
  int32_t Paddle1Size = 2;
  int32_t Paddle2Size = 2;
  double Paddle1Speed = 7.0;
  double Paddle2Speed = 7.0;
  int32_t Player1Computer = 0;
  int32_t Player2Computer = -1;
  double ComputerSkill = 0.8;

  // Ball and serve
  double BallX = ServePositionX;
  double BallY = ServePositionY;
  double BallVX = 0.0;
  double BallVY = 0.0;
  double ServeDelay = 0.0;
  int32_t ServeBurstDue = -1;
  int32_t ServeSpeedRange = 60;
  int32_t ServeMinSpeed = 4;

  // Rally hits
  int32_t HitCount = 0;
  int32_t Paddle1EffectKind = 0;
  int32_t Paddle2EffectKind = 0;
  double Paddle1EffectTime = 0.0;
  double Paddle2EffectTime = 0.0;

  // Power-ups and sparks
  int32_t PowerUpKind = 0;
  double PowerUpTime = 0.0;
  int32_t SparkQuota = 2;
  int32_t SparkBudget = 0;
  SparkRecord Sparks[SparkCount] = {};

  // Score and match
  int32_t Score1 = 0;
  int32_t Score2 = 0;
  int32_t Winner = 1;
  double WinnerTime = 0.0;

  // Menu
  int32_t MenuActive = -1;
  int32_t MenuPlayer1Computer = 0;
  int32_t MenuPlayer2Computer = 0;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  double ClickDelay = 0.0;
  int32_t Clicked = 0;

  // Settings and skins
  int32_t Language = 1;
  int32_t SkinIndex = 0;
  int32_t SkinCount = 0;
  SkinEntry Skins[SkinTableSize];

  // Text effects
  std::string FontChars = FontGlyphOrder;
  int32_t FontGlyphCount = 0;
  LetterRecord Letters[LetterCount] = {};
  double LetterSpeed = 9.0;
  std::string ScrollText;
  double ScrollerX = 640.0;

  RandomGenerator Rng;
};

extern GameState Game;

// Puts every field back to its value before start-up (tests and the runner).
void ResetGameState();

// Seeds the generator; start-up seeds from the clock, tests and --seed with a number.
void SeedRandom(uint64_t seed);
// A uniform integer from 0 to n-1; 0 when n <= 0.
int32_t Random(int32_t n);
