// Golden screens: whole frames of the real program compared pixel for pixel with pictures that a
// person has looked at. A golden file (golden/NAME.txt beside this header) holds the colour number
// of every pixel, a row a line, as runs "colour*count" (colour a hex digit), after a line naming
// the background entry. On a mismatch the check writes what it saw to the temporary folder (a .txt
// and a .png to look at); with VORDELIMUS_UPDATE_GOLDEN=1 it takes the new picture instead, only
// to be set after you have looked at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "e2e/e2e_support.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"

// The folder of the golden pictures, named by the build: __FILE__ may be a path relative to a
// folder the test does not run in (VORDELIMUS_REPRODUCIBLE maps the source folder to ".").
inline std::string GoldenFolder() {
  return VORDELIMUS_GOLDEN_DIR;
}

inline std::string FrameAsText() {
  std::ostringstream Out;
  Out << "background " << FrameBackground() << "\n";
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    int X = 0;
    while (X < ScreenWidth) {
      const int Colour = PixelAt(X, Y);
      int Run = 1;
      while (X + Run < ScreenWidth && PixelAt(X + Run, Y) == Colour) ++Run;
      Out << (X ? " " : "") << std::hex << Colour << std::dec << "*" << Run;
      X += Run;
    }
    Out << "\n";
  }
  return Out.str();
}

// The first line and pixel where two golden texts differ, for the failure message.
inline std::string FirstDifference(const std::string& Expected, const std::string& Actual) {
  std::istringstream A(Expected);
  std::istringstream B(Actual);
  std::string LineA;
  std::string LineB;
  for (int Line = 0; std::getline(A, LineA); ++Line) {
    if (!std::getline(B, LineB)) return "the picture is shorter";
    if (LineA != LineB) {
      return Line == 0 ? "background: " + LineA + " vs " + LineB
                       : "first difference in row y = " + std::to_string(Line - 1);
    }
  }
  return "the picture is longer";
}

// The frame against the golden picture Name in Folder (the desktop's unless given).
inline void ExpectGoldenFrame(const std::string& Name, const std::string& Folder = GoldenFolder()) {
  const std::string Golden = Folder + "/" + Name + ".txt";
  const std::string Actual = FrameAsText();
  const std::string Seen = std::filesystem::temp_directory_path() / ("vordelimus-" + Name);
  if (std::getenv("VORDELIMUS_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(Golden, std::ios::binary) << Actual;
    SaveFramePng(Seen + ".png");
    std::cout << "wrote " << Golden << "; look at " << Seen << ".png\n";
    return;
  }
  std::ifstream In(Golden, std::ios::binary);
  ASSERT_TRUE(In) << "no golden picture " << Golden;
  std::ostringstream Expected;
  Expected << In.rdbuf();
  if (Expected.str() != Actual) {
    std::ofstream(Seen + ".txt", std::ios::binary) << Actual;
    SaveFramePng(Seen + ".png");
    ADD_FAILURE() << Name << " differs from " << Golden << " ("
                  << FirstDifference(Expected.str(), Actual) << "); what the game drew is in "
                  << Seen << ".png";
  }
}
