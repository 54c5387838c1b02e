// The screen and the board drawn for a field: DrawScreen paints the screen map around the board
// with the field's flag counter under both callers' justifications, and DrawBoard draws every
// cell from ViewGrid.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "field/field.h"
#include "menu/tables.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "support/fresh_field.h"
#include "support/in_handler.h"

namespace {

struct Span {
  const char* Text;
  int X1, X2, Y;  // glyph pixels lie in X1..X2, Y..Y + 7
  int Colour;
  bool ExactEnds;  // the first and the last character cell both hold glyph pixels
};

struct Layout {
  const char* What;
  std::uint8_t TopShift, PanelShift;
  bool Centred, StartsField;
  int FlagsBefore, FlagsAfter;
  std::vector<Span> Spans;
};

constexpr int Untouched = 3;  // the screen's colour before DrawScreen; the hole keeps it

bool InHole(int X, int Y) {
  return X >= 31 && X <= 176 && Y >= 16 && Y <= 175;
}
bool InPanel(int X, int Y) {
  return X >= 30 && X <= 177 && Y >= 210 && Y <= 469;
}

void Fill(int X1, int Y1, int X2, int Y2, int Colour) {
  SetFillPattern(SolidPattern, Colour);
  Bar(X1, Y1, X2, Y2);
}

// The screen tests' runs, from a fresh field: what DrawScreen and DrawBoard draw comes from it.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFromFreshField(); }

  // Runs Body with graphics on; Centred puts the menu engine's justification in force, as
  // inside a handler call.
  void RunScreen(bool Centred, const std::function<void()>& Body) {
    HeadlessHost Host;
    EXPECT_FALSE(RunWithGraphics(Host, Centred, Body).ScriptRanOut);
  }
};

TEST_F(ScreenTest, DrawScreenPaintsTheScreenMapAndPutsTheTextsInTheirSpans) {
  // The credits are ours; only their length is fixed: at most 14 characters.
  const std::vector<Span> LeftCredits = {
      {"credit 1", 50, 161, 292, 5, false},  {"credit 2", 50, 161, 312, 5, false},
      {"credit 3", 50, 161, 342, 5, false},  {"credit 4", 50, 161, 372, 6, false},
      {"credit 5", 50, 161, 402, 15, false}, {"credit 6", 50, 161, 422, 15, false}};
  const std::vector<Span> CentredCredits = {
      {"credit 1", 34, 145, 292, 5, false},  {"credit 2", 34, 145, 312, 5, false},
      {"credit 3", 34, 145, 342, 5, false},  {"credit 4", 34, 145, 372, 6, false},
      {"credit 5", 34, 145, 402, 15, false}, {"credit 6", 34, 145, 422, 15, false}};
  std::vector<Layout> Layouts = {
      {"game start, left justified",
       31,
       40,
       false,
       true,
       3,
       10,
       {{"Zászlók:", 224, 287, 16, 15, true},
        {"10", 289, 304, 16, 15, true},
        {"Eltelt idö:", 409, 496, 16, 15, true},
        {"00:00:00", 501, 564, 16, 15, true},
        {"VORDELIMUS", 60, 139, 230, 15, true},
        {"----------", 60, 139, 242, 15, true}}},
      {"recolouring, centred, counter cut to three characters",
       0,
       0,
       true,
       false,
       -123,
       -123,
       {{"Zászlók:", 223, 286, 16, 15, true},
        {"-12", 308, 331, 16, 15, true},
        {"Eltelt idö:", 396, 483, 16, 15, true},
        {"00:00:00", 500, 563, 16, 15, true},
        {"VORDELIMUS", 60, 139, 230, 15, true},
        {"----------", 60, 139, 242, 15, true}}},
      {"new field from a menu, centred",
       0,
       0,
       true,
       true,
       -5,
       10,
       {{"Zászlók:", 223, 286, 16, 15, true},
        {"10", 312, 327, 16, 15, true},
        {"Eltelt idö:", 396, 483, 16, 15, true},
        {"00:00:00", 500, 563, 16, 15, true},
        {"VORDELIMUS", 60, 139, 230, 15, true},
        {"----------", 60, 139, 242, 15, true}}},
  };
  Layouts[0].Spans.insert(Layouts[0].Spans.end(), LeftCredits.begin(), LeftCredits.end());
  Layouts[1].Spans.insert(Layouts[1].Spans.end(), CentredCredits.begin(), CentredCredits.end());
  Layouts[2].Spans.insert(Layouts[2].Spans.end(), CentredCredits.begin(), CentredCredits.end());

  SchemeColour = 13;
  for (const Layout& L : Layouts) {
    SCOPED_TRACE(L.What);
    FlagsLeft = static_cast<std::int16_t>(L.FlagsBefore);
    RunScreen(L.Centred, [&] {
      SetFillPattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Untouched);
      Bar(0, 0, 639, 479);
      DrawScreen(L.TopShift, L.PanelShift, L.StartsField);
      EXPECT_EQ(FrameBackground(), 13) << "colour 0 shows the scheme colour";

      std::vector<int> GlyphPixels(L.Spans.size(), 0);
      std::vector<bool> FirstCell(L.Spans.size(), false);
      std::vector<bool> LastCell(L.Spans.size(), false);
      for (int Y = 0; Y < 480; ++Y) {
        for (int X = 0; X < 640; ++X) {
          const int P = GetPixel(X, Y);
          if (InHole(X, Y)) {
            ASSERT_EQ(P, Untouched) << "menu hole painted at " << X << "," << Y;
            continue;
          }
          const int Background = InPanel(X, Y) ? 0 : 8;
          if (P == Background) continue;
          bool Explained = false;
          for (std::size_t I = 0; I < L.Spans.size(); ++I) {
            const Span& S = L.Spans[I];
            if (X < S.X1 || X > S.X2 || Y < S.Y || Y > S.Y + 7) continue;
            ASSERT_EQ(P, S.Colour) << S.Text << " at " << X << "," << Y;
            ++GlyphPixels[I];
            if (X <= S.X1 + 7) FirstCell[I] = true;
            if (X >= S.X2 - 7) LastCell[I] = true;
            Explained = true;
          }
          ASSERT_TRUE(Explained) << "stray pixel " << P << " at " << X << "," << Y;
        }
      }
      for (std::size_t I = 0; I < L.Spans.size(); ++I) {
        const Span& S = L.Spans[I];
        EXPECT_GT(GlyphPixels[I], 0) << S.Text << " is missing";
        if (S.ExactEnds) {
          EXPECT_TRUE(FirstCell[I]) << S.Text << " starts late";
          EXPECT_TRUE(LastCell[I]) << S.Text << " ends early";
        }
      }
      // The settings menu's outer rim lines are painted over.
      EXPECT_EQ(GetPixel(30, 100), 8);
      EXPECT_EQ(GetPixel(100, 15), 8);
      EXPECT_EQ(GetPixel(177, 100), 8);
      EXPECT_EQ(GetPixel(100, 176), 8);
    });
    EXPECT_EQ(FlagsLeft, L.FlagsAfter);
  }
}

TEST_F(ScreenTest, DrawBoardRepaintsFacesAndKeepsTheLastCodeInFrameStyle) {
  WidthUnits = 3;
  HeightUnits = 2;
  ViewGrid[1][1] = 3;
  ViewGrid[2][1] = CellBlank;
  ViewGrid[3][1] = CellFlag;
  ViewGrid[1][2] = CellMine;
  ViewGrid[3][2] = CellBlank;  // the last cell drawn
  GameOver = 1;
  SchemeColour = 7;
  RunScreen(false, [] {
    Fill(190, 25, 260, 75, 6);
    DrawBoard(false);
    EXPECT_EQ(GameOver, 1) << "a recolouring keeps a lost game locked";
    EXPECT_EQ(FrameStyle, CellBlank);
    // Blank cells show the new scheme colour inside, and so do the lines between rims.
    EXPECT_EQ(GetPixel(221, 45), 7);   // inside the blank cell (2, 1)
    EXPECT_EQ(GetPixel(229, 45), 7);   // the edge shared by (2, 1) and (3, 1)
    EXPECT_EQ(GetPixel(220, 36), 8);   // (2, 1) is sunken: dark top line
    EXPECT_EQ(GetPixel(230, 36), 15);  // (3, 1), a flag, is raised
    EXPECT_EQ(GetPixel(202, 38), 4);   // (1, 1) shows its digit 3: row 1, column 2
    EXPECT_EQ(GetPixel(204, 56), 15);  // the revealed mine (1, 2) keeps its white glint
    EXPECT_EQ(GetPixel(206, 58), 4);   // and its red middle
    EXPECT_EQ(GetPixel(199, 35), 7);   // the board's top-left corner
    EXPECT_EQ(GetPixel(244, 65), 7);   // its bottom-right corner
    EXPECT_EQ(GetPixel(245, 65), 6);   // nothing beyond the 3 x 2 field
    EXPECT_EQ(GetPixel(244, 66), 6);
  });

  ClearGrids();
  RunScreen(false, [] {
    DrawBoard(true);
    EXPECT_EQ(GameOver, 0) << "a new field unlocks the board";
    EXPECT_EQ(FrameStyle, CellCovered);
  });
}

}  // namespace
