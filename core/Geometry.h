// The field's shared measures: where the ball is served from, how tall a
// paddle of a given size is and where its centre lies. Positions are top-left
// corners in pixels of the 640 x 480 field.
#pragma once

#include <cstdint>

constexpr double ServePositionX = 314.0;  // the ball centred on the field
constexpr double ServePositionY = 234.0;
constexpr double PaddleStartY = 225.0;  // a match starts, and a serve glides, to this top edge
constexpr int32_t BallSize = 13;        // the ball is BallSize x BallSize
constexpr double BallCentreOffset = 6;  // from the ball's top-left corner to its centre

// A paddle of `size` middle segments: the two caps and a segment per size.
constexpr int32_t PaddleSegmentHeight = 10;
constexpr int32_t PaddleCapsHeight = 20;
constexpr double PaddleHeight(int32_t size) {
  return static_cast<double>(PaddleSegmentHeight) * size + PaddleCapsHeight;
}
// From a paddle's top edge to its centre.
constexpr double PaddleCentreOffset(int32_t size) {
  return 5.0 * (size + 2.0);
}
