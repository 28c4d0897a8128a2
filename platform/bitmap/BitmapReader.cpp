// Loading BMP files into pictures through SDL's reader, converted to 24-bit
// RGB. The file is read through our file layer (regular files only, never
// blocking). The header is checked first, so a file that declares more pixels
// than it holds, more than any picture of the game needs, or (run-length
// compressed) far more than its data can describe, is refused before SDL
// allocates anything.
#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Picture.h"

namespace {

constexpr const char* NotValid = "Bitmap image is not valid";
constexpr int64_t MaxSide = 8192;
// Ten times the largest picture the game has (the menu strip, 108,000 pixels).
constexpr uint64_t MaxPixels = uint64_t{1} << 20;
// Run-length data: a two-byte run gives at most 255 pixels; pictures of up to
// 256 x 256 are taken whatever their data, larger ones need data in proportion.
constexpr uint64_t MaxRlePixelsPerDataByte = 256;
constexpr uint64_t RlePixelsAlwaysTaken = 65536;
// No bitmap within MaxPixels needs more (32 bits per pixel, headers, palette).
constexpr uint64_t MaxFileBytes = MaxPixels * 4 + 65536;
constexpr size_t FileHeaderSize = 14;
constexpr size_t LargestInfoHeader = 124;
constexpr size_t HeaderBytes = FileHeaderSize + LargestInfoHeader;

enum Compression : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

uint32_t ReadLE16(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t ReadLE32(const uint8_t* p) {
  return ReadLE16(p) | (ReadLE16(p + 2) << 16);
}

// Whether the header (the file's first `available` bytes, up to HeaderBytes)
// describes a bitmap SDL can read whose pixel data lies within the file.
bool HeaderIsValid(const uint8_t* header, size_t available, uint64_t fileSize) {
  if (available < FileHeaderSize + 4 || header[0] != 'B' || header[1] != 'M') return false;
  const uint64_t dataOffset = ReadLE32(header + 10);
  const uint32_t infoSize = ReadLE32(header + 14);
  const uint8_t* info = header + FileHeaderSize;

  int64_t width, height;
  uint32_t bitsPerPixel, compression = BiRgb, declaredDataSize = 0;
  if (infoSize == 12) {  // the old core header: 16-bit sizes
    if (available < FileHeaderSize + 12) return false;
    width = ReadLE16(info + 4);
    height = ReadLE16(info + 6);
    bitsPerPixel = ReadLE16(info + 10);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
      return false;
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
             infoSize == 124) {
    if (available < FileHeaderSize + 40) return false;
    width = static_cast<int32_t>(ReadLE32(info + 4));
    height = static_cast<int32_t>(ReadLE32(info + 8));
    bitsPerPixel = ReadLE16(info + 14);
    compression = ReadLE32(info + 16);
    declaredDataSize = ReadLE32(info + 20);
  } else {
    return false;
  }
  if (height < 0) height = -height;  // top-down rows
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return false;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > MaxPixels) return false;
  if (dataOffset < FileHeaderSize + infoSize || dataOffset >= fileSize) return false;

  switch (compression) {
    case BiRgb:
      if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
          bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
      break;
    case BiBitfields:
      if (bitsPerPixel != 16 && bitsPerPixel != 32) return false;
      break;
    case BiRle8:
    case BiRle4:
      // Run-length data has no fixed size; it must at least lie in the file.
      if (bitsPerPixel != (compression == BiRle8 ? 8u : 4u)) return false;
      if (pixels > RlePixelsAlwaysTaken &&
          pixels > MaxRlePixelsPerDataByte * (fileSize - dataOffset))
        return false;
      return dataOffset + declaredDataSize <= fileSize;
    default:
      return false;
  }
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
  return dataOffset + rowBytes * static_cast<uint64_t>(height) <= fileSize;
}

// Reads the bitmap from `rw` (closed here) into the picture, which is replaced
// only once everything has been read.
void LoadFromRW(TPicture& picture, SDL_RWops* rw) {
  const Sint64 size = SDL_RWsize(rw);
  uint8_t header[HeaderBytes];
  const size_t available = size > 0 ? SDL_RWread(rw, header, 1, sizeof header) : 0;
  if (size <= 0 || !HeaderIsValid(header, available, static_cast<uint64_t>(size)) ||
      SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
    SDL_RWclose(rw);
    throw EPlatformError(NotValid);
  }
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (!loaded) throw EPlatformError(NotValid);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) throw EPlatformError(NotValid);
  TPicture result;
  result.SetSize(rgb->w, rgb->h);
  const auto* rows = static_cast<const uint8_t*>(rgb->pixels);
  for (int y = 0; y < rgb->h; ++y)
    SDL_memcpy(&result.Pixels[static_cast<size_t>(y) * rgb->w * 3], rows + y * rgb->pitch,
               static_cast<size_t>(rgb->w) * 3);
  SDL_FreeSurface(rgb);
  picture = std::move(result);
}

// The whole file, at most MaxFileBytes + 1 bytes of it; raises "Cannot open
// file" when it cannot be opened (missing, a folder, FIFO or device).
std::string ReadBitmapFile(const std::string& path, NameCase nameCase) {
  SystemFile file;
  try {
    file = SystemOpenForReading(nameCase == NameCase::Resolve ? ResolvePathCase(path) : path);
  } catch (const EPlatformError&) {
    throw EPlatformError("Cannot open file " + path);
  }
  std::string bytes;
  try {
    char buffer[65536];
    while (bytes.size() <= MaxFileBytes) {
      const size_t n = SystemRead(file, buffer, sizeof buffer);
      if (n == 0) break;
      bytes.append(buffer, n);
    }
  } catch (...) {
    SystemClose(file);
    throw;
  }
  SystemClose(file);
  return bytes;
}

}  // namespace

void TPicture::LoadFromFile(const std::string& path, NameCase nameCase) {
  const std::string bytes = ReadBitmapFile(path, nameCase);
  if (bytes.size() > MaxFileBytes) throw EPlatformError(NotValid);
  LoadFromMemory(bytes.data(), bytes.size());
}

void TPicture::LoadFromMemory(const void* data, size_t size) {
  if (size == 0 || size > INT_MAX) throw EPlatformError(NotValid);
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) throw EPlatformError(NotValid);
  LoadFromRW(*this, rw);
}
