// icongen: the program's icons, made at build time from the mine of the game's cells
// (MineSprite, 13 x 13, colour 0 transparent). A PNG is the sprite scaled up by the largest whole
// number that fits, each pixel a square block, centred on a transparent square of SIZE pixels. The
// SVG draws the 13 x 13 pixels as one rect for each run of one colour in a row.
// Usage: icongen png SIZE FILE | icongen svg FILE
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/png.h"
#include "screen/sprites.h"

namespace {

constexpr int Side = SpriteSide;

std::vector<std::uint8_t> IconPng(const SpritePixels& Sprite, int Size) {
  const int Scale = Size / Side;
  const int Offset = (Size - Side * Scale) / 2;
  std::vector<std::uint8_t> Indices(static_cast<std::size_t>(Size * Size), 0);
  for (int Y = 0; Y < Side * Scale; ++Y) {
    for (int X = 0; X < Side * Scale; ++X) {
      Indices[static_cast<std::size_t>((Offset + Y) * Size + Offset + X)] =
          Sprite[static_cast<std::size_t>(Y / Scale)][static_cast<std::size_t>(X / Scale)];
    }
  }
  return EncodePalettePng(Size, Size, Indices, 0);
}

std::string IconSvg(const SpritePixels& Sprite) {
  std::string Svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"13\" height=\"13\" viewBox=\"0 0 13 13\" "
      "shape-rendering=\"crispEdges\">\n";
  for (int Row = 0; Row < Side; ++Row) {
    const auto& Line = Sprite[static_cast<std::size_t>(Row)];
    int Col = 0;
    while (Col < Side) {
      const std::uint8_t Colour = Line[static_cast<std::size_t>(Col)];
      int Run = 1;
      while (Col + Run < Side && Line[static_cast<std::size_t>(Col + Run)] == Colour) ++Run;
      if (Colour != 0) {
        char Rect[96];
        std::snprintf(Rect, sizeof Rect,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", Col,
                      Row, Run, static_cast<unsigned>(Palette[Colour]));
        Svg += Rect;
      }
      Col += Run;
    }
  }
  return Svg + "</svg>\n";
}

int Usage() {
  std::fputs("usage: icongen png SIZE FILE | icongen svg FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Args(argv + 1, argv + argc);
  const SpritePixels Sprite = SpriteColours(MineSprite);
  std::string Path;
  std::vector<std::uint8_t> File;
  if (Args.size() == 3 && Args[0] == "png") {
    int Size = 0;
    for (const char Digit : Args[1])
      Size = Digit >= '0' && Digit <= '9' && Size < 10000 ? Size * 10 + (Digit - '0') : -1;
    if (Size < Side || Size > 4096) {
      std::fprintf(stderr, "icongen: SIZE must be 13 to 4096, not %s\n", Args[1].c_str());
      return 2;
    }
    Path = Args[2];
    File = IconPng(Sprite, Size);
  } else if (Args.size() == 2 && Args[0] == "svg") {
    Path = Args[1];
    const std::string Svg = IconSvg(Sprite);
    File.assign(Svg.begin(), Svg.end());
  } else {
    return Usage();
  }
  if (!WriteFileBytes(Path, File)) {
    std::fprintf(stderr, "icongen: cannot write %s\n", Path.c_str());
    return 1;
  }
  return 0;
}
