// Sparks: the table of 2000 spark slots, the bursts other steps throw and the
// per-frame pass that starts the power-up trail, moves, draws and retires them.
#include "core/Form.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/ImageItems.h"
#include "effects/Effects.h"
#include "effects/PowerUpKinds.h"
#include "effects/SparkKinds.h"
#include "platform/ImageList.h"
#include "platform/Rounding.h"

namespace {

constexpr int32_t BurstSize = 80;

// The random numbers are drawn field by field in this order.
void StartBurstSpark(SparkRecord& spark, int32_t x, int32_t y, int32_t kind) {
  spark.Active = -1;
  // In double, so a saturated position from the caller cannot overflow.
  spark.X = static_cast<double>(x) + Random(10);
  spark.Y =
      static_cast<double>(y) + Random(Game.Paddle2Size * PaddleSegmentHeight + PaddleCapsHeight);
  spark.Angle = Random(100);
  spark.Alpha = 255.0;
  spark.Kind = kind;
  spark.Spin = (Random(241) - 120) / 10.0;
  spark.Size = 7.0;
  spark.FadeRate = Random(5) + 10;
  spark.Variant = Random(6);
  spark.VX = (Random(61) - 30) / 10.0;
  spark.VY = (Random(61) - 30) / 10.0;
}

double TrailSpeed() {
  if (Game.PowerUpKind == PowerUpLongerPaddle) return (Random(41) - 20) / 10.0;
  return (Random(11) - 5) / 10.0;
}

// Around the ball's centre, in the running power-up's colour.
void StartTrailSpark(SparkRecord& spark) {
  spark.Active = -1;
  spark.X = Random(7) - 3 + Game.BallX + BallCentreOffset;
  spark.Y = Random(7) - 3 + Game.BallY + BallCentreOffset;
  spark.Angle = Random(100);
  spark.Alpha = 255.0;
  spark.Kind = SparkKindOfPowerUp(Game.PowerUpKind);
  spark.Spin = (Random(41) - 20) / 10.0;
  spark.Size = 7.0;
  spark.FadeRate = Random(5) + 12;
  spark.Variant = Random(6);
  spark.VX = TrailSpeed();
  spark.VY = TrailSpeed();
}

void MoveSpark(SparkRecord& spark) {
  const double step = Game.FrameStep;
  spark.Angle += spark.Spin * step;
  spark.Alpha -= step * spark.FadeRate;
  spark.Size += step * 1.0;
  spark.X += step * spark.VX;
  spark.Y += step * spark.VY;
}

// A drawn spark's angle stays small: alpha falls by at least 10 per unit and
// the spin is at most 12 per unit, so by the time rounding could saturate the
// alpha is long below 0 and the draw shows nothing. Plain rounding is exact.
void DrawSpark(const SparkRecord& spark) {
  const bool menuPixel = spark.Kind == SparkMenuClick;
  const TPictureCollectionItem& item =
      Form1->DXImageList1.Items[menuPixel ? ItemMenupixels : ItemFireIce];
  const int32_t pattern = menuPixel ? spark.Variant : spark.Kind * 6 + spark.Variant;
  const int32_t size = RoundToInt(spark.Size);
  DrawPatternRotateAdd(item, Form1->DXDraw1.Surface, RoundToInt(spark.X), RoundToInt(spark.Y), size,
                       size, pattern, 0.5, 0.5, RoundToInt(spark.Angle), RoundToInt(spark.Alpha));
}

}  // namespace

void SpawnSparks(int32_t x, int32_t y, int32_t kind) {
  Game.SparkBudget = BurstSize;
  for (SparkRecord& spark : Game.Sparks) {
    if (spark.Active == 0 && Game.SparkBudget > 0) {
      StartBurstSpark(spark, x, y, kind);
      --Game.SparkBudget;
    }
  }
}

void UpdateSparks() {
  Game.SparkBudget = Game.SparkQuota;
  for (SparkRecord& spark : Game.Sparks) {
    if (Game.PowerUpKind > 0 && spark.Active == 0 && Game.SparkBudget > 0) {
      StartTrailSpark(spark);
      --Game.SparkBudget;
    }
    if (spark.Active != 0) {
      MoveSpark(spark);
      DrawSpark(spark);
      if (spark.Alpha <= 0.0) spark.Active = 0;
    }
  }
}
