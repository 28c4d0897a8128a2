// TPicture: pixel access and sizing. Loading lives with the SDL-based reader.
#include "platform/Picture.h"

// Reads and writes pixels packed as three bytes, row after row without padding: in a picture 10
// wide, pixel (2, 1) starts at byte 36. Coordinates are not checked, so callers must stay inside
// Width and Height. SetSize discards the earlier contents, and the size fields must change
// together with the buffer because the offsets depend on Width.
uint32_t TPicture::PixelAt(int x, int y) const {
  const uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

void TPicture::SetPixel(int x, int y, uint32_t rgb) {
  uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * 3];
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
}

void TPicture::SetSize(int width, int height) {
  Width = width;
  Height = height;
  Pixels.assign(static_cast<size_t>(width) * height * 3, 0);
}

void TPicture::Clear() {
  Width = Height = 0;
  Pixels.clear();
}
