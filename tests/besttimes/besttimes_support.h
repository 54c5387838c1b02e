// Shared pieces of the tests of the best-times table and of its view: the default table's bytes,
// reading pixels and text spans off the screen, a picture in every colour, and the fixture that
// puts the best times, the size digits, the menu tables and the clock back for every test, in a
// fresh folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "besttimes/besttimes.h"
#include "field/field.h"
#include "menu/tables.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "screen/cells.h"
#include "screen/clock.h"
#include "support/scratch_dir.h"

inline const std::string DefaultBytes =
    "50\r\n1500\r\n3000\r\nBajnok\r\nM\xA2ricka\r\nT\x94rpicur\r\n";

inline int Pixel(int X, int Y) {
  return FramePixels()[static_cast<std::size_t>(Y * ScreenWidth + X)];
}

struct Span {
  int Min = 9999;
  int Max = -1;
  bool Found() const { return Max >= 0; }
};

// The leftmost and rightmost column holding Colour in the rectangle.
inline Span Ink(int X1, int Y1, int X2, int Y2, int Colour) {
  Span S;
  for (int Y = Y1; Y <= Y2; ++Y) {
    for (int X = X1; X <= X2; ++X) {
      if (Pixel(X, Y) != Colour) continue;
      S.Min = std::min(S.Min, X);
      S.Max = std::max(S.Max, X);
    }
  }
  return S;
}

// A text of 8-pixel characters drawn from First to Last: its ink starts in the first character
// cell and ends in the last one, and nothing of Colour lies in the row outside it.
inline void ExpectTextAt(int Y, int First, int Last, int Colour, int RowX1, int RowX2) {
  SCOPED_TRACE("text row " + std::to_string(Y) + " from " + std::to_string(First));
  const Span Inside = Ink(First, Y, Last, Y + 7, Colour);
  ASSERT_TRUE(Inside.Found());
  EXPECT_LE(Inside.Min, First + 7);
  EXPECT_GE(Inside.Max, Last - 7);
  if (RowX1 < First) {
    EXPECT_FALSE(Ink(RowX1, Y, First - 1, Y + 7, Colour).Found());
  }
  if (Last < RowX2) {
    EXPECT_FALSE(Ink(Last + 1, Y, RowX2, Y + 7, Colour).Found());
  }
}

inline void StartGraphics() {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
}

// A picture in every colour, so that a restored pixel cannot pass by chance.
inline void PaintPattern() {
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    for (int X = 0; X < ScreenWidth; ++X) PutPixel(X, Y, (X / 3 + Y / 5 + X * Y) % 16);
  }
}

class BestTimesTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    RestoreMenuTables();
    FrameStyle = 1;
    WidthTens = 0, WidthUnits = 8, HeightTens = 0, HeightUnits = 8;
    MinesHundreds = 0, MinesTens = 1, MinesUnits = 0;
    ClockHours = ClockMinutes = ClockSeconds = 0;
    ClockElapsedSeconds = 0;
    BestTimesLines = {};
    WinnerName.clear();
    WinSeconds = 0;
    Level = 0;
    BestTimesBackground.clear();
  }
  void TearDown() override {
    RestoreMenuTables();
    FrameStyle = 1;
    ScratchDirTest::TearDown();
  }
};
