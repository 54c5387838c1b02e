// The screen map: background, menu hole, status line and side panel under both callers'
// justifications, and the message box.
#include "screen/layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "screen/screen_support.h"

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

}  // namespace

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

TEST_F(ScreenTest, DrawMessageBoxTakesItsRimFromFrameStyle) {
  struct Case {
    std::int16_t Style;
    int Top, Bottom, ColourAfter;
  };
  const Case Cases[] = {{1, 15, 8, 8}, {0, 15, 8, 8}, {10, 8, 15, 15}, {9, 15, 8, 8}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "FrameStyle " << C.Style);
    FrameStyle = C.Style;
    RunScreen(false, [&] {
      DrawMessageBox();
      EXPECT_EQ(GetPixel(200, 345), 10);  // the outermost pixels keep the box colour
      EXPECT_EQ(GetPixel(633, 470), 10);
      EXPECT_EQ(GetPixel(400, 400), 10);
      EXPECT_EQ(GetPixel(199, 400), 0);
      EXPECT_EQ(GetPixel(634, 400), 0);
      EXPECT_EQ(GetPixel(400, 346), C.Top);
      EXPECT_EQ(GetPixel(201, 400), C.Top);
      EXPECT_EQ(GetPixel(632, 400), C.Bottom);
      EXPECT_EQ(GetPixel(400, 469), C.Bottom);
      EXPECT_EQ(GetColor(), C.ColourAfter) << "the messages are written in this colour";
    });
  }
}
