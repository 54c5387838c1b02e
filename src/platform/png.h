// PNG files of our pictures: the test host's frame dumps, and the icons and the screenshot that
// the build makes. A tiny encoder of our own: zlib "stored" blocks need no compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file of a Width x Height picture in 8-bit RGB: Rgb holds three bytes a pixel, row by
// row from the top left.
std::vector<std::uint8_t> EncodeRgbPng(int Width, int Height, const std::vector<std::uint8_t>& Rgb);

// The PNG file of a Width x Height picture in the standard 16-colour palette, four bits a pixel:
// Indices holds one colour number 0..15 a pixel, row by row from the top left. The colour number
// Transparent (when it is 0..15) is stored fully transparent.
std::vector<std::uint8_t> EncodePalettePng(int Width, int Height,
                                           const std::vector<std::uint8_t>& Indices,
                                           int Transparent = -1);

// Writes File to Path, replacing it; false when it cannot be written.
bool WriteFileBytes(const std::string& Path, const std::vector<std::uint8_t>& File);
