// The portable row loops: one pixel at a time, built on every target; the
// reference every vector path is checked against.
#include "platform/DrawingRowLoops.h"

namespace {

struct ScalarLanes {
  static constexpr bool Vectored = false;
};

using Loops = drawing_rows::RowLoops<ScalarLanes>;

}  // namespace

const DrawingLoops PortableLoops = {Loops::AddBlock, Loops::AddStretched, Loops::AddRotated,
                                    nullptr};
