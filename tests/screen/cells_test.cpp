// The cells on screen: the rim and every view code drawn into a cell; the board redraw, which
// draws a field's cells, is tested with the field.
#include "screen/cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/tables.h"
#include "platform/graph.h"
#include "screen/screen_support.h"

namespace {

// The pixels of (X1, Y1)-(X2, Y2) as rows of letters: 'W' 15, 'D' 8, '.' the colour Untouched,
// '?' anything else.
std::vector<std::string> Picture(int X1, int Y1, int X2, int Y2, int Untouched) {
  std::vector<std::string> Rows;
  for (int Y = Y1; Y <= Y2; ++Y) {
    std::string Line;
    for (int X = X1; X <= X2; ++X) {
      const int P = GetPixel(X, Y);
      Line += P == 15 ? 'W' : P == 8 ? 'D' : P == Untouched ? '.' : '?';
    }
    Rows.push_back(Line);
  }
  return Rows;
}

void Fill(int X1, int Y1, int X2, int Y2, int Colour) {
  SetFillPattern(SolidPattern, Colour);
  Bar(X1, Y1, X2, Y2);
}

}  // namespace

TEST_F(ScreenTest, DrawBevelRaisedAndSunken) {
  struct Case {
    std::int16_t Style;
    std::vector<std::string> Rows;
    int ColourAfter;
  };
  const Case Cases[] = {
      {0,
       {"...........", ".WWWWWWWWD.", ".W.......D.", ".W.......D.", ".W.......D.", ".W.......D.",
        ".W.......D.", ".DDDDDDDDD.", "..........."},
       8},
      {1,
       {"...........", ".WWWWWWWWD.", ".W.......D.", ".W.......D.", ".W.......D.", ".W.......D.",
        ".W.......D.", ".DDDDDDDDD.", "..........."},
       8},
      {10,
       {"...........", ".DDDDDDDDW.", ".D.......W.", ".D.......W.", ".D.......W.", ".D.......W.",
        ".D.......W.", ".WWWWWWWWW.", "..........."},
       15},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "style " << C.Style);
    RunScreen(false, [&] {
      Fill(90, 90, 120, 120, 1);
      DrawBevel(100, 100, 110, 108, C.Style);
      EXPECT_EQ(Picture(100, 100, 110, 108, 1), C.Rows);
      EXPECT_EQ(GetColor(), C.ColourAfter);
    });
  }
}

TEST_F(ScreenTest, DrawCellForEveryViewCode) {
  // Cell (2, 3) covers (214, 65)-(229, 80); its sprite goes to (215, 67).
  struct Case {
    std::int16_t Code;
    const SpriteGrid* Sprite;  // null: no sprite
    bool Sunken;
    bool Filled;  // code 0 paints the whole cell in the scheme colour
  };
  const Case Cases[] = {
      {0, nullptr, false, true},
      {1, &DigitSpriteGrids[0], false, false},
      {2, &DigitSpriteGrids[1], false, false},
      {3, &DigitSpriteGrids[2], false, false},
      {4, &DigitSpriteGrids[3], false, false},
      {5, &DigitSpriteGrids[4], false, false},
      {6, &DigitSpriteGrids[5], false, false},
      {7, &DigitSpriteGrids[6], false, false},
      {8, &DigitSpriteGrids[7], false, false},
      {9, &FlagSpriteGrid, false, false},
      {10, nullptr, true, false},
      {11, &MineSpriteGrid, false, false},
      {12, &FalseFlagSpriteGrid, false, false},
      {13, nullptr, false, false},
      {-1, nullptr, false, false},
      {99, nullptr, false, false},
  };
  SchemeColour = 13;
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "view code " << C.Code);
    RunScreen(false, [&] {
      Fill(200, 50, 245, 95, 1);  // around the cell
      Fill(214, 65, 229, 80, 6);  // the face it showed before
      DrawCell(C.Code, 2, 3);
      const std::vector<std::string> Rows = Picture(213, 64, 230, 81, 1);
      // Nothing outside the cell is touched.
      EXPECT_EQ(Rows.front(), std::string(18, '.'));
      EXPECT_EQ(Rows.back(), std::string(18, '.'));
      for (const std::string& Line : Rows) {
        EXPECT_EQ(Line.front(), '.');
        EXPECT_EQ(Line.back(), '.');
      }
      const int Edge = C.Filled ? 13 : 6;
      for (int I = 0; I <= 15; ++I) {
        EXPECT_EQ(GetPixel(214 + I, 65), Edge) << "outermost top row";
        EXPECT_EQ(GetPixel(214 + I, 80), Edge) << "outermost bottom row";
        EXPECT_EQ(GetPixel(214, 65 + I), Edge) << "outermost left column";
        EXPECT_EQ(GetPixel(229, 65 + I), Edge) << "outermost right column";
      }
      const int Light = C.Sunken ? 8 : 15;
      const int Dark = C.Sunken ? 15 : 8;
      for (int X = 215; X <= 227; ++X) EXPECT_EQ(GetPixel(X, 66), Light) << "top line " << X;
      for (int Y = 66; Y <= 78; ++Y) EXPECT_EQ(GetPixel(215, Y), Light) << "left line " << Y;
      for (int Y = 66; Y <= 79; ++Y) EXPECT_EQ(GetPixel(228, Y), Dark) << "right line " << Y;
      for (int X = 215; X <= 228; ++X) EXPECT_EQ(GetPixel(X, 79), Dark) << "bottom line " << X;
      EXPECT_EQ(GetPixel(215, 79), Dark) << "the bottom-left corner belongs to the bottom line";
      // Inside the rim: the sprite's columns 1..12 of rows 0..11, or the face.
      for (int Y = 67; Y <= 78; ++Y) {
        for (int X = 216; X <= 227; ++X) {
          int Expected = C.Filled ? 13 : 6;
          if (C.Sprite != nullptr) Expected = GridColour((*C.Sprite)[Y - 67][X - 215]);
          ASSERT_EQ(GetPixel(X, Y), Expected) << X << "," << Y;
        }
      }
    });
  }
}
