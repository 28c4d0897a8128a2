// Test support: small 24-bit BMP files made in memory.
#pragma once

#include <cstdint>
#include <string>

// A bottom-up 24-bit BMP of one colour (0xRRGGBB).
std::string MakeBmp24(int width, int height, uint32_t rgb);
