// The painter of in-window messages, set once by the program entry.
#include "platform/MessageScreen.h"

namespace {
MessagePainter g_painter = nullptr;
}

void SetMessagePainter(MessagePainter painter) {
  g_painter = painter;
}

MessagePainter CurrentMessagePainter() {
  return g_painter;
}
