// Test fixtures for settings and skins: small 24-bit BMP files and skin folders.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Picture.h"

// A picture whose every pixel differs from its neighbours, seeded by `seed`,
// so that a load or a copy shows up pixel for pixel.
TPicture PatternPicture(int width, int height, uint32_t seed);
// Writes `picture` as an uncompressed bottom-up 24-bit BMP file.
void WriteBmp(const std::string& path, const TPicture& picture);

// The pictures of a fixture skin; seeds differ per skin and per file.
struct SkinPictures {
  TPicture Ball, Paddle, FireIce;
};
SkinPictures FixtureSkinPictures(uint32_t seed);

// Writes <gfx>/<name>.txt ("title\r\ndescription\r\n") and the three bitmaps.
SkinPictures WriteSkin(const std::string& gfxFolder, const std::string& name,
                       const std::string& title, const std::string& description, uint32_t seed);

bool SamePicture(const TPicture& a, const TPicture& b);
