// The stored pictures, embedded into the executable at build time.
#pragma once

#include <cstddef>

struct EmbeddedFile {
  const char* Name;  // file name in assets/, e.g. "Ball.bmp"
  const unsigned char* Data;
  size_t Size;
};

extern const EmbeddedFile EmbeddedAssets[];
extern const size_t EmbeddedAssetCount;

const EmbeddedFile* FindEmbeddedAsset(const char* name);
