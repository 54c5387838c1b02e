// Reading the screen back in the tests: one pixel of the framebuffer, and the 8 x 8 characters
// of a row of text matched against the font.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fonts.h"
#include "platform/framebuffer.h"

inline int PixelAt(int X, int Y) {
  return FramePixels()[static_cast<std::size_t>(Y * ScreenWidth + X)];
}

// The characters drawn in Colour in a row of Count 8 x 8 character cells whose first one has its
// top-left pixel at (X, Y). Each cell's pixels of that colour are matched against the glyphs of
// the font, printable ASCII first; '?' when no glyph fits.
inline std::string ReadText(int X, int Y, int Count, int Colour) {
  std::string Text;
  for (int Index = 0; Index < Count; ++Index) {
    std::array<std::uint8_t, 8> Seen{};
    for (int Row = 0; Row < 8; ++Row)
      for (int Col = 0; Col < 8; ++Col)
        if (PixelAt(X + 8 * Index + Col, Y + Row) == Colour)
          Seen[static_cast<std::size_t>(Row)] |= static_cast<std::uint8_t>(0x80 >> Col);
    char Found = '?';
    for (int Pass = 0; Pass < 2 && Found == '?'; ++Pass) {
      for (int Code = 0; Code < 256; ++Code) {
        const bool Ascii = Code >= 0x20 && Code < 0x7F;
        if (Ascii != (Pass == 0)) continue;
        if (Font8x8[static_cast<std::size_t>(Code)] == Seen) {
          Found = static_cast<char>(Code);
          break;
        }
      }
    }
    Text += Found;
  }
  return Text;
}
