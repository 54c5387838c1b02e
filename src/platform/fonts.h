// The two bitmap fonts of code page 437: 8 x 8 for the graphics screen, 8 x 16 for the console.
// Row 0 is the top; in a row byte the most significant bit is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::array<std::uint8_t, 8>, 256> Font8x8;
extern const std::array<std::array<std::uint8_t, 16>, 256> Font8x16;
