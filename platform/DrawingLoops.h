// The row loops of the additive draws, one set per instruction set, and what
// the operations' set-up (platform/Drawing.cpp) hands them. The sets live in
// DrawingPortable.cpp (the reference), DrawingVector.cpp (the compiler's
// 128-bit vector types: NEON, WebAssembly SIMD), DrawingSse2.cpp,
// DrawingAvx2.cpp and DrawingAvx512.cpp; DrawingPath.cpp picks one.
#pragma once

#include <cstdint>

#include "platform/DrawingPath.h"
#include "platform/DrawingSpans.h"

// A block of unstretched rows: Rows rows of Count pixels from From (rows
// SourceStride apart) added onto To (rows a screen width apart).
struct ContiguousBlock {
  uint16_t* To;
  const uint16_t* From;
  int64_t SourceStride;
  int32_t Rows, Count;
  const uint16_t* End;        // of the surface
  const uint16_t* SourceEnd;  // of the display copy
  uint16_t Key;
  int32_t Alpha;
};

// The stretched rows of DrawPatternAdd: screen rows [Top, Bottom) and columns
// [Left, Right); screen row r shows pattern row (r - RectTop) * PatternHeight
// / RectHeight, screen column c pattern column SourceColumn[c] (valid up to
// Right + 8, the spare ones 0).
struct StretchedRows {
  const uint16_t* Origin;
  int64_t Stride;
  int32_t Top, Bottom, Left, Right;
  int64_t RectTop, RectHeight;
  int32_t PatternHeight;
  const int32_t* SourceColumn;
  uint16_t Key;
  int32_t Alpha;
};

// Everything the row loop of a rotated draw needs, passed by value so that
// it lives in registers: vector stores may alias anything in memory.
struct RotatedRows {
  const uint16_t* Origin;
  int64_t Stride;
  int32_t Top, Bottom, Left;
  int64_t LastColumn;  // of the box, counted from Left
  int64_t RowU, RowV;  // mapped values at the box's left column of the top row
  int64_t UStepX, UStepY, VStepX, VStepY;
  SpanBound SpanU, SpanV;
  uint16_t Key;
  int32_t Alpha;
};

// The rotated draw of a small lit box held in registers (AVX-512):
// Everything the row loop needs, in lit-box coordinates.
struct LitRows {
  const uint16_t* Table;  // the packed lit box, Width x Height
  int32_t Width, Height;
  int32_t Top, Bottom, Left, Columns;  // of the covered box
  uint64_t RowU, RowV;                 // at the box's left column of the top row
  int64_t UStepX, UStepY, VStepX, VStepY;
  int32_t Alpha;
};

struct DrawingLoops {
  void (*AddBlock)(const ContiguousBlock& block);
  void (*AddStretched)(const StretchedRows& rows, uint16_t* pixels);
  void (*AddRotated)(const RotatedRows& rows, uint16_t* pixels);
  // False when the lit box cannot take the draw (the generic rows do); null
  // on paths without it.
  bool (*AddLit)(const LitRows& rows, uint16_t* pixels);
};

extern const DrawingLoops PortableLoops, VectorLoops, Sse2Loops, Avx2Loops, Avx512Loops;
// SSE2's, which the AVX paths share.
void AddStretchedSse2(const StretchedRows& rows, uint16_t* pixels);
void AddRotatedSse2(const RotatedRows& rows, uint16_t* pixels);

// The loops of the active drawing path, set with it (DrawingPath.cpp).
namespace drawing_path_detail {
extern const DrawingLoops* ActiveLoops;
}
inline const DrawingLoops& ActiveDrawingLoops() {
  return *drawing_path_detail::ActiveLoops;
}
