// The golden start screen as the display shows it: the colour numbers of a golden file (see
// tests/e2e/golden.h for the format) turned into 0xRRGGBB by the standard palette, with the
// background entry's colour for colour 0. Shared by the checks that look at the real window from
// outside (tests/window), through X or through a compositor's screenshot.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GoldenPicture {

constexpr int GameWidth = 640;
constexpr int GameHeight = 480;

constexpr unsigned Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// GameWidth x GameHeight display colours row by row; empty when the file cannot be read.
inline std::vector<unsigned> LoadGolden(const std::string& Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  std::istringstream In(Text.str());
  std::string Word;
  int Background = 0;
  In >> Word >> Background;
  std::vector<unsigned> Colours;
  Colours.reserve(GameWidth * GameHeight);
  std::string Run;
  while (In >> Run) {
    const std::size_t Star = Run.find('*');
    const int Colour = std::stoi(Run.substr(0, Star), nullptr, 16);
    const int Count = std::stoi(Run.substr(Star + 1));
    const unsigned Shown = Palette[Colour == 0 ? Background : Colour];
    Colours.insert(Colours.end(), static_cast<std::size_t>(Count), Shown);
  }
  return Colours;
}

}  // namespace GoldenPicture
