// The golden start screen as the window should show it: the 640 x 480 picture in display colours,
// scaled by the largest whole number that fits the window, centred, black around it. Shared by the
// programs that look at the real window from outside, through X or through a compositor's
// screenshot. The picture's size and its sixteen colours are the platform's own
// (platform/framebuffer.h, constants only: these programs link no part of the game).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace GoldenPicture {

constexpr int GameWidth = ScreenWidth;
constexpr int GameHeight = ScreenHeight;

// The picture as 0xRRGGBB, row by row, from the text of a golden screen (see
// tests/e2e/golden_screen_test.cpp for the format); empty when the text is not one.
inline std::vector<unsigned> Parse(const std::string& Text) {
  std::istringstream In(Text);
  std::string Word;
  int Background = 0;
  In >> Word >> Background;
  std::vector<unsigned> Colours;
  Colours.reserve(GameWidth * GameHeight);
  std::string Run;
  while (In >> Run) {
    const std::size_t Star = Run.find('*');
    if (Star == std::string::npos) return {};
    const int Colour = std::stoi(Run.substr(0, Star), nullptr, 16);
    const int Count = std::stoi(Run.substr(Star + 1));
    const unsigned Shown =
        ::Palette[static_cast<std::size_t>((Colour == 0 ? Background : Colour) & 15)];
    Colours.insert(Colours.end(), static_cast<std::size_t>(Count), Shown);
  }
  if (Colours.size() != static_cast<std::size_t>(GameWidth * GameHeight)) return {};
  return Colours;
}

// The same, read from the golden file at Path; empty when it cannot be read or is not one.
inline std::vector<unsigned> LoadGolden(const std::string& Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  return Parse(Text.str());
}

struct Layout {
  int Scale = 1, OffsetX = 0, OffsetY = 0;
};

inline Layout LayoutFor(int Width, int Height) {
  Layout L;
  L.Scale = std::max(1, std::min(Width / GameWidth, Height / GameHeight));
  L.OffsetX = (Width - GameWidth * L.Scale) / 2;
  L.OffsetY = (Height - GameHeight * L.Scale) / 2;
  return L;
}

// The clock, which shows the elapsed time as the game last handled an event: after any key it
// shows another time than the golden 00:00:00. Its bar covers x 508 to 600 and y 0 to 30, and the
// hours, centred on x 508, reach into x 500 to 507 on the text's rows 16 to 23.
inline bool InClock(int X, int Y) {
  return (X >= 508 && X <= 600 && Y >= 0 && Y <= 30) ||
         (X >= 500 && X <= 507 && Y >= 16 && Y <= 23);
}

// The pixels of a Width x Height window picture (0xRRGGBB, row by row) that differ from the golden
// picture laid out for that size, leaving out the clock when MaskClock; First tells the first.
inline long Differences(const std::vector<unsigned>& Seen, int Width, int Height,
                        const std::vector<unsigned>& Golden, bool MaskClock, std::string& First) {
  const Layout L = LayoutFor(Width, Height);
  long Wrong = 0;
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      const int GX = X - L.OffsetX >= 0 ? (X - L.OffsetX) / L.Scale : -1;
      const int GY = Y - L.OffsetY >= 0 ? (Y - L.OffsetY) / L.Scale : -1;
      const bool Inside = GX >= 0 && GX < GameWidth && GY >= 0 && GY < GameHeight;
      if (Inside && MaskClock && InClock(GX, GY)) continue;
      const unsigned Want = Inside ? Golden[static_cast<std::size_t>(GY * GameWidth + GX)] : 0;
      const unsigned Got = Seen[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) +
                                static_cast<std::size_t>(X)];
      if (Got != Want && Wrong++ == 0) {
        char Text[160];
        std::snprintf(Text, sizeof Text, "first at window %d, %d: #%06X, expected #%06X", X, Y, Got,
                      Want);
        First = Text;
      }
    }
  }
  return Wrong;
}

}  // namespace GoldenPicture
