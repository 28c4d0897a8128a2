// The scripted backend's input and output.
#include "platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstring>

void HeadlessBackend::Present(const uint16_t* pixels) {
  if (CaptureFrames) LastFrame.assign(pixels, pixels + 640 * 480);
  ++PresentCount;
}

void HeadlessBackend::ReadKeyboard(bool keys[256]) {
  for (int code = 0; code < 256; ++code) keys[code] = Active && Keys[code];
}

void HeadlessBackend::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  if (EchoMessages) std::printf("message: %s\n", text.c_str());
}
