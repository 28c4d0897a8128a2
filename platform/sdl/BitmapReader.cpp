// Loading BMP files into pictures through SDL's reader, converted to 24-bit RGB.
#include <SDL.h>

#include <cstdio>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Picture.h"

namespace {

constexpr const char* kNotValid = "Bitmap image is not valid";

void LoadFromRW(TPicture& picture, SDL_RWops* rw) {
  // The 1 hands the stream to SDL, which closes it even when loading fails.
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (!loaded) throw EPlatformError(kNotValid);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) throw EPlatformError(kNotValid);
  // Filled apart and moved in last, so a failed load leaves the caller's picture as it was.
  TPicture result;
  result.SetSize(rgb->w, rgb->h);
  const auto* rows = static_cast<const uint8_t*>(rgb->pixels);
  // Row by row, because SDL may pad its rows while the picture's are packed: 5 pixels take 15
  // bytes, but the pitch may be 16.
  for (int y = 0; y < rgb->h; ++y)
    SDL_memcpy(&result.Pixels[static_cast<size_t>(y) * rgb->w * 3], rows + y * rgb->pitch,
               static_cast<size_t>(rgb->w) * 3);
  SDL_FreeSurface(rgb);
  picture = std::move(result);
}

}  // namespace

void TPicture::LoadFromFile(const std::string& path) {
  // The file is opened under the resolved path; the error names the path the caller gave.
  const std::string resolved = ResolvePathCase(path);
  SDL_RWops* rw = SDL_RWFromFile(resolved.c_str(), "rb");
  if (!rw) throw EPlatformError("Cannot open file " + path);
  LoadFromRW(*this, rw);
}

void TPicture::LoadFromMemory(const void* data, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) throw EPlatformError(kNotValid);
  LoadFromRW(*this, rw);
}
