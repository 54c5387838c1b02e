// The graphics library, pixel for pixel: start-up defaults, bars and their clipping, fill
// patterns, lines, text placement under each justification, the palette switch of colour 0, the
// four-plane image format and the changed-rectangle list that the hosts present from.
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "platform/host.h"

namespace {

// Each test starts from a fresh graphics mode with no host and an empty changed list, so the
// rectangles it takes come from its own draws alone. The library keeps its state behind free
// functions, which is why SetUp and TearDown put it back instead of a member object.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHost(nullptr);
    int Driver = Detect;
    int Mode = 0;
    InitGraph(Driver, Mode, "");
    // InitGraph marks the whole screen as changed. Were that rectangle left in the list, every
    // later draw would merge into it, and the tests of small rectangles would see only 0, 0 to
    // 639, 479.
    TakeChangedRects();
  }
  void TearDown() override {
    CloseGraph();
    TakeChangedRects();
  }
};

// The colour numbers of a rectangle as rows of hex digits, so a fixture reads like a picture.
std::string Picture(int X1, int Y1, int X2, int Y2) {
  std::string Out;
  for (int Y = Y1; Y <= Y2; ++Y) {
    // The colour number is the index into the sixteen digits, so 10 shows as A and 14 as E. A
    // position outside the screen reads as 0 and is shown as that digit.
    for (int X = X1; X <= X2; ++X) Out += "0123456789ABCDEF"[GetPixel(X, Y)];
    Out += '\n';
  }
  return Out;
}

// The bounding box and the number of the pixels of one colour on the whole screen.
struct ColourSpread {
  // The box starts inside out, at 640, 480 to -1, -1, so the first matching pixel sets all four
  // sides through min and max. A colour that is nowhere on the screen leaves it that way, with
  // Count 0.
  PixelRect Box{ScreenWidth, ScreenHeight, -1, -1};
  int Count = 0;
};

// Box and Count together prove a solid rectangle: the box alone would miss holes, and the count
// alone would miss a wrong place. Tests compare Count with the box's area for that reason.
ColourSpread Spread(int Colour) {
  ColourSpread S;
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    for (int X = 0; X < ScreenWidth; ++X) {
      if (GetPixel(X, Y) != Colour) continue;
      ++S.Count;
      S.Box.X1 = std::min(S.Box.X1, X);
      S.Box.Y1 = std::min(S.Box.Y1, Y);
      S.Box.X2 = std::max(S.Box.X2, X);
      S.Box.Y2 = std::max(S.Box.Y2, Y);
    }
  }
  return S;
}

// Both corners are included. The fill style stays at solid in this colour afterwards, so a test
// that wants a pattern has to set it after this call.
void FillRect(int X1, int Y1, int X2, int Y2, int Colour) {
  SetFillStyle(SolidFill, Colour);
  Bar(X1, Y1, X2, Y2);
}

// Four separate checks let a failure name the side that is off. The failure is reported at these
// lines rather than at the caller, so loops over cases add a SCOPED_TRACE.
void ExpectRect(const PixelRect& R, int X1, int Y1, int X2, int Y2) {
  EXPECT_EQ(R.X1, X1);
  EXPECT_EQ(R.Y1, Y1);
  EXPECT_EQ(R.X2, X2);
  EXPECT_EQ(R.Y2, Y2);
}

// Records what the library tells the host about graphics mode.
class ModeHost : public Host {
 public:
  void Pump(bool /*Wait*/) override {}
  void Present() override {}
  std::uint64_t Milliseconds() override { return 0; }
  std::uint32_t TimeOfDayCentiseconds() override { return 0; }
  void WarpPointer(int /*X*/, int /*Y*/) override {}
  // Calls are kept in order and repeats are not folded, so a mode change reported twice would show
  // in the comparison.
  void GraphicsModeChanged(bool On) override { Calls.push_back(On); }
  std::vector<bool> Calls;
};

// ---- start-up ----

TEST_F(GraphTest, InitGraphStartsFromAClearScreenWithTheDefaults) {
  // Pixels, drawing colour, background, justification and text size are all moved off their
  // defaults first; otherwise an InitGraph that reset nothing would pass as well.
  FillRect(0, 0, 639, 479, 9);
  SetColor(4);
  SetBkColor(3);
  SetTextJustify(CenterText, BottomText);
  SetTextStyle(DefaultFont, HorizDir, 3);

  int Driver = Detect;
  // Detect leaves the choice to the library, which writes its answer to both variables. The 77 is
  // there to be overwritten with VGAHi.
  int Mode = 77;
  InitGraph(Driver, Mode, "C:\\NOWHERE");
  EXPECT_EQ(Driver, VGA);
  EXPECT_EQ(Mode, VGAHi);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_EQ(Spread(0).Count, ScreenWidth * ScreenHeight);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetBkColor(), 0);
  EXPECT_EQ(FrameBackground(), 0);
  // Two characters of 8 pixels at size 1 make 16; the size 3 set above would still give 48.
  EXPECT_EQ(TextWidth("ab"), 16);

  // The default fill is solid white.
  Bar(10, 20, 12, 21);
  const ColourSpread White = Spread(15);
  // Columns 10 to 12 and rows 20 to 21, corners included, make 3 * 2 = 6 pixels.
  EXPECT_EQ(White.Count, 6);
  ExpectRect(White.Box, 10, 20, 12, 21);

  ViewPortType View;
  // Two fields get values that differ from the expected ones, so the checks below show that
  // GetViewSettings really fills them in.
  View.X1 = 5;
  View.Clip = false;
  GetViewSettings(View);
  EXPECT_EQ(View.X1, 0);
  EXPECT_EQ(View.Y1, 0);
  EXPECT_EQ(View.X2, 639);
  EXPECT_EQ(View.Y2, 479);
  EXPECT_TRUE(View.Clip);
}

TEST_F(GraphTest, InitGraphPutsTextBackToLeftTopAtNormalSize) {
  // The solid block makes the text's place measurable: each pixel of its cell is set, so the box
  // found is the cell itself. The assertion ends the test early if the font does not provide that.
  ASSERT_EQ(Font8x8[0xDB][0], 0xFF) << "the full block glyph of the 8 x 8 font";
  SetTextJustify(RightText, BottomText);
  SetTextStyle(DefaultFont, HorizDir, 3);
  int Driver = Detect;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
  // With the defaults back, the 8 x 8 cell starts at the given point and sets 64 pixels. Size 3
  // would have made the block 24 pixels on a side.
  OutTextXY(100, 50, "\xDB");
  const ColourSpread White = Spread(15);
  ExpectRect(White.Box, 100, 50, 107, 57);
  EXPECT_EQ(White.Count, 64);
}

TEST_F(GraphTest, TheHostHearsGraphicsModeGoOnAndOff) {
  ModeHost TheHost;
  // The fixture's own InitGraph ran before this host was set, so only the two calls below are
  // recorded. Graphics mode is already on, and the second InitGraph is still reported.
  UseHost(&TheHost);
  int Driver = Detect;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
  CloseGraph();
  // The host is a local object and TearDown calls CloseGraph once more after it is gone, so the
  // library has to let go of the pointer here.
  UseHost(nullptr);
  EXPECT_EQ(TheHost.Calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(GraphicsActive());
}

TEST_F(GraphTest, ClearDeviceClearsToZeroAndKeepsTheDrawingState) {
  FillRect(0, 0, 639, 479, 6);
  SetColor(12);
  ClearDevice();
  EXPECT_EQ(Spread(0).Count, ScreenWidth * ScreenHeight);
  EXPECT_EQ(GetColor(), 12);
  // The bar and the clearing each cover the whole screen, and the list holds them as a single
  // rectangle.
  const std::vector<PixelRect> Rects = TakeChangedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 0, 0, 639, 479);
}

// ---- bars ----

struct BarCase {
  const char* Name;
  int X1, Y1, X2, Y2;
  // False means that not one pixel may take the colour. Expected is then not looked at, so those
  // cases leave it empty.
  bool Visible;
  PixelRect Expected;  // what the bar covers on screen
};

TEST_F(GraphTest, BarsIncludeBothCornersInAnyOrderAndClipToTheScreen) {
  const BarCase Cases[] = {
      {"beyond the bottom right", 630, 470, 800, 680, true, {630, 470, 639, 479}},
      {"the background bar of the screen", 177, 0, 800, 680, true, {177, 0, 639, 479}},
      {"negative corners", -5, -7, 3, 2, true, {0, 0, 3, 2}},
      {"reversed corners", 12, 9, 10, 5, true, {10, 5, 12, 9}},
      {"reversed and clipped", 700, 3, 636, -2, true, {636, 0, 639, 3}},
      {"one pixel", 7, 7, 7, 7, true, {7, 7, 7, 7}},
      {"the last pixel", 639, 479, 639, 479, true, {639, 479, 639, 479}},
      {"left of the screen", -10, 5, -1, 9, false, {}},
      {"right of the screen", 640, 0, 700, 10, false, {}},
      {"below the screen", 0, 480, 10, 500, false, {}},
  };
  for (const BarCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Without clearing, the bar of the case before would still be counted, since all cases draw in
    // colour 6.
    ClearDevice();
    FillRect(C.X1, C.Y1, C.X2, C.Y2, 6);
    const ColourSpread S = Spread(6);
    if (!C.Visible) {
      EXPECT_EQ(S.Count, 0);
      continue;
    }
    ExpectRect(S.Box, C.Expected.X1, C.Expected.Y1, C.Expected.X2, C.Expected.Y2);
    // The + 1 counts both corners: 630 to 639 by 470 to 479 is 10 * 10 = 100 pixels.
    EXPECT_EQ(S.Count, (C.Expected.X2 - C.Expected.X1 + 1) * (C.Expected.Y2 - C.Expected.Y1 + 1));
  }
}

TEST_F(GraphTest, FillPatternIsAnchoredToTheScreenAndClearBitsTakeColourZero) {
  // The ground reaches one pixel beyond the bar on each side. Inside the bar, a 9 that survived
  // would mean that clear pattern bits were skipped; in the ring, a missing 9 would mean that the
  // bar spilled over.
  FillRect(3, 6, 12, 10, 9);
  // The row byte is chosen by y modulo 8 and the bit by x modulo 8, with bit 7 leftmost. At y = 7
  // the byte is 0x3C, which sets columns 2 to 5 of each group of eight: x = 4 and 5, then 10 and
  // 11.
  const FillPatternType Pattern{0xF0, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C};
  SetFillPattern(Pattern, 12);
  Bar(4, 7, 11, 9);
  // Rows 7, 8 and 9 use pattern rows 7, 0 and 1; x = 8 is bit 7 again.
  EXPECT_EQ(Picture(3, 6, 12, 10),
            "9999999999\n"
            "9CC0000CC9\n"
            "90000CCCC9\n"
            "9000CC0009\n"
            "9999999999\n");

  SetFillStyle(SolidFill, 2);
  Bar(4, 7, 11, 7);
  SetFillStyle(UserFill, 5);  // back to the pattern given last, now in colour 5
  Bar(4, 8, 11, 8);
  // The colour given with EmptyFill has no effect: the row comes out in 0, not in 5.
  SetFillStyle(EmptyFill, 5);
  Bar(4, 9, 11, 9);
  EXPECT_EQ(Picture(3, 6, 12, 10),
            "9999999999\n"
            "9222222229\n"
            "9000055559\n"
            "9000000009\n"
            "9999999999\n");
}

// ---- lines ----

struct LineCase {
  const char* Name;
  int X1, Y1, X2, Y2;
  // The region mostly reaches past the line's ends, so a line that is a pixel too long or too
  // thick shows up in the picture.
  int RX1, RY1, RX2, RY2;  // the region the picture shows
  const char* Expected;
};

TEST_F(GraphTest, LinesAreOnePixelWideWithBothEndsAndClipPerPixel) {
  // On a slant the longer axis advances one pixel at a time and the other coordinate is the
  // nearest whole number. For 0, 0 to 2, 6, x is y / 3 rounded: 0 0 1 1 1 2 2. Clipping drops
  // single pixels and does not move the ends, so a line cut by an edge keeps its slope.
  const LineCase Cases[] = {
      {"horizontal, drawn right to left", 6, 1, 2, 1, 1, 0, 7, 2,
       "0000000\n"
       "0EEEEE0\n"
       "0000000\n"},
      {"vertical, drawn upwards", 1, 5, 1, 2, 0, 1, 2, 6,
       "000\n"
       "0E0\n"
       "0E0\n"
       "0E0\n"
       "0E0\n"
       "000\n"},
      {"a single point", 10, 10, 10, 10, 9, 9, 11, 11,
       "000\n"
       "0E0\n"
       "000\n"},
      {"shallow slant", 0, 0, 7, 3, 0, 0, 7, 3,
       "EE000000\n"
       "00EE0000\n"
       "0000EE00\n"
       "000000EE\n"},
      {"the same slant drawn backwards", 7, 3, 0, 0, 0, 0, 7, 3,
       "EE000000\n"
       "00EE0000\n"
       "0000EE00\n"
       "000000EE\n"},
      {"steep slant", 0, 0, 2, 6, 0, 0, 2, 6,
       "E00\n"
       "E00\n"
       "0E0\n"
       "0E0\n"
       "0E0\n"
       "00E\n"
       "00E\n"},
      {"starting left of the screen", -3, 479, 5, 479, 0, 478, 7, 479,
       "00000000\n"
       "EEEEEE00\n"},
      {"running off the right edge", 636, 10, 650, 10, 634, 9, 639, 11,
       "000000\n"
       "00EEEE\n"
       "000000\n"},
      {"diagonal from above the top left", -2, -2, 2, 2, 0, 0, 3, 3,
       "E000\n"
       "0E00\n"
       "00E0\n"
       "0000\n"},
  };
  // Set once for all the cases: ClearDevice leaves the drawing colour alone.
  SetColor(14);
  for (const LineCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClearDevice();
    Line(C.X1, C.Y1, C.X2, C.Y2);
    EXPECT_EQ(Picture(C.RX1, C.RY1, C.RX2, C.RY2), C.Expected);
  }
}

TEST_F(GraphTest, PixelsOutsideTheScreenAreIgnoredAndReadAsZero) {
  FillRect(0, 0, 639, 479, 7);
  // The frame is stored row by row, so without a bounds check 640, 479 and 0, 480 would both land
  // on index 307200, one past its end, and -1, 0 just before its start.
  PutPixel(-1, 0, 3);
  PutPixel(640, 479, 3);
  PutPixel(0, 480, 3);
  EXPECT_EQ(Spread(7).Count, ScreenWidth * ScreenHeight);
  // The screen is all 7 here, so the 0 cannot have been read from a neighbouring pixel.
  EXPECT_EQ(GetPixel(-1, 0), 0);
  EXPECT_EQ(GetPixel(639, 480), 0);
  // The last valid pixel is still written, which rules out a bounds check that is one too strict.
  PutPixel(639, 479, 3);
  EXPECT_EQ(GetPixel(639, 479), 3);
}

// ---- text ----

struct TextCase {
  const char* Name;
  int Horiz, Vert;
  int X, Y;
  int Length;          // characters of the full block 0xDB
  PixelRect Expected;  // the pixels set on screen
};

TEST_F(GraphTest, TextSpansFollowTheJustificationAndClipToTheScreen) {
  ASSERT_EQ(Font8x8[0xDB],
            (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "the full block glyph of the 8 x 8 font";
  // A cell is 8 pixels wide, so three characters centred on 320 start at 320 - 12 = 308 and end at
  // 331. Two centred on 0 would cover -8 to 7, of which 0 to 7 stay; with y from -3 to 4, five
  // rows remain. Centred vertically, y 30 gives rows 26 to 33.
  const TextCase Cases[] = {
      {"left, top", LeftText, TopText, 100, 16, 3, {100, 16, 123, 23}},
      {"centred, top", CenterText, TopText, 320, 16, 3, {308, 16, 331, 23}},
      {"right, top: ends one left of x", RightText, TopText, 320, 40, 2, {304, 40, 319, 47}},
      {"left, bottom: the bottom row is y", LeftText, BottomText, 50, 30, 1, {50, 23, 57, 30}},
      {"left, centred vertically", LeftText, CenterText, 50, 30, 1, {50, 26, 57, 33}},
      {"centred both ways", CenterText, CenterText, 200, 200, 2, {192, 196, 207, 203}},
      {"left, past the bottom right", LeftText, TopText, 630, 475, 3, {630, 475, 639, 479}},
      {"centred, past the top left", CenterText, TopText, 0, -3, 2, {0, 0, 7, 4}},
  };
  SetColor(11);
  for (const TextCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClearDevice();
    SetTextJustify(C.Horiz, C.Vert);
    // Parentheses are needed for a count and a character; with braces the two values would become
    // the characters of the string.
    OutTextXY(C.X, C.Y, std::string(static_cast<std::size_t>(C.Length), '\xDB'));
    const ColourSpread S = Spread(11);
    ExpectRect(S.Box, C.Expected.X1, C.Expected.Y1, C.Expected.X2, C.Expected.Y2);
    EXPECT_EQ(S.Count, (C.Expected.X2 - C.Expected.X1 + 1) * (C.Expected.Y2 - C.Expected.Y1 + 1));
  }
}

TEST_F(GraphTest, TextKeepsThePixelsItsGlyphsLeaveClear) {
  // Any printable glyph with both set and clear pixels will do.
  int Glyph = -1;
  // The search ends at the first glyph that is neither blank nor solid. Both kinds of pixel are
  // needed, one to show the text colour and one to show the ground.
  for (int Ch = 0x21; Ch < 0x7F && Glyph < 0; ++Ch) {
    int Set = 0;
    for (const std::uint8_t Bits : Font8x8[static_cast<std::size_t>(Ch)]) {
      for (int B = 0; B < 8; ++B) Set += (Bits >> B) & 1;
    }
    if (Set > 0 && Set < 64) Glyph = Ch;
  }
  // The glyph number is used as an index below, so a search that found nothing must stop the test
  // here.
  ASSERT_GE(Glyph, 0) << "the 8 x 8 font has no printable glyph yet";

  // Two cells cover x 40 to 55 and y 40 to 47; the fill adds a ring one pixel wide around them,
  // which is checked at the end.
  FillRect(39, 39, 56, 48, 5);
  SetColor(3);
  OutTextXY(40, 40, std::string{static_cast<char>(Glyph), static_cast<char>(Glyph)});
  for (int Cell = 0; Cell < 2; ++Cell) {
    for (int Row = 0; Row < 8; ++Row) {
      for (int Col = 0; Col < 8; ++Col) {
        SCOPED_TRACE(testing::Message() << "cell " << Cell << " row " << Row << " col " << Col);
        // Bit 7 is the leftmost pixel, hence the shift by 7 - Col.
        const bool Set =
            (Font8x8[static_cast<std::size_t>(Glyph)][static_cast<std::size_t>(Row)] >> (7 - Col)) &
            1;
        EXPECT_EQ(GetPixel(40 + 8 * Cell + Col, 40 + Row), Set ? 3 : 5);
      }
    }
  }
  // The frame around the two cells is untouched.
  for (int X = 39; X <= 56; ++X) {
    EXPECT_EQ(GetPixel(X, 39), 5);
    EXPECT_EQ(GetPixel(X, 48), 5);
  }
  for (int Y = 39; Y <= 48; ++Y) {
    EXPECT_EQ(GetPixel(39, Y), 5);
    EXPECT_EQ(GetPixel(56, Y), 5);
  }
}

TEST_F(GraphTest, TextWidthAndTheSizeFactor) {
  EXPECT_EQ(TextWidth(""), 0);
  // Seven letters at 8 pixels make 56, so each accented letter counts as one cell like a plain
  // one.
  EXPECT_EQ(TextWidth(Cp("Kilépés")), 56);
  // A size of 0 acts as 1: three characters still measure 24.
  SetTextStyle(DefaultFont, HorizDir, 0);
  EXPECT_EQ(TextWidth("abc"), 24);
  SetTextStyle(DefaultFont, HorizDir, 1);
  EXPECT_EQ(TextWidth("abc"), 24);
  SetTextStyle(DefaultFont, HorizDir, 2);
  EXPECT_EQ(TextWidth("abc"), 48);

  ASSERT_EQ(Font8x8[0xDB][7], 0xFF);
  SetColor(4);
  SetTextJustify(CenterText, TopText);
  // At size 2 the block is 16 x 16 and centring goes by that enlarged width: 108 - 8 = 100 to 115.
  // Each glyph pixel becomes four, 64 * 4 = 256.
  OutTextXY(108, 50, "\xDB");
  const ColourSpread S = Spread(4);
  ExpectRect(S.Box, 100, 50, 115, 65);
  EXPECT_EQ(S.Count, 256);
}

// ---- colour 0 ----

TEST_F(GraphTest, SetBkColorChangesOnlyHowColourZeroDisplays) {
  FillRect(0, 0, 9, 9, 2);
  EXPECT_EQ(DisplayColour(0), 0x000000u);
  EXPECT_EQ(DisplayColour(2), 0x00AA00u);

  // From here number 0 displays as colour 2 does, while the entries of the other numbers stay. A
  // pixel of 0 and one of 2 now look alike but still read back differently.
  SetBkColor(2);
  EXPECT_EQ(GetBkColor(), 2);
  EXPECT_EQ(FrameBackground(), 2);
  EXPECT_EQ(DisplayColour(0), 0x00AA00u);
  EXPECT_EQ(DisplayColour(1), 0x0000AAu);
  EXPECT_EQ(DisplayColour(7), 0xAAAAAAu);
  EXPECT_EQ(DisplayColour(15), 0xFFFFFFu);
  // The pixels keep their numbers; the whole screen must be presented again.
  EXPECT_EQ(GetPixel(0, 0), 2);
  EXPECT_EQ(GetPixel(10, 10), 0);
  // No pixel was rewritten, yet every 0 on the screen looks different, so the full screen has to
  // be in the list. It also swallows the small bar drawn earlier.
  const std::vector<PixelRect> Rects = TakeChangedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 0, 0, 639, 479);

  SetBkColor(14);
  EXPECT_EQ(DisplayColour(0), 0xFFFF55u);
  SetBkColor(0);
  EXPECT_EQ(DisplayColour(0), 0x000000u);

  // The background is moved off 0 again, so that the last check sees InitGraph reset it.
  SetBkColor(10);
  int Driver = Detect;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
  EXPECT_EQ(DisplayColour(0), 0x000000u);
}

// ---- images ----

TEST_F(GraphTest, ImageSizeCountsFourSlicesOfWholeBytesPerRow) {
  // The size is 4 bytes of header, four slices of whole bytes for each row, and 2 bytes at the
  // end. A 13 x 13 sprite needs 2 bytes a slice: 4 + 4 * 2 * 13 + 2 = 110. The full screen gives 4
  // + 4 * 80 * 480 + 2 = 153606, more than 16 bits can hold.
  struct {
    int X1, Y1, X2, Y2;
    unsigned Size;
  } const Cases[] = {
      {0, 0, 12, 12, 110},        // a cell sprite
      {5, 5, 21, 9, 66},          // 17 x 5: three bytes a slice
      {0, 0, 7, 0, 10},           // 8 x 1
      {0, 0, 8, 0, 14},           // 9 x 1
      {30, 15, 178, 175, 12242},  // the settings menu's box, 149 x 161: 19 bytes a slice
      {0, 0, 639, 479, 153606},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X1 << "," << C.Y1 << "-" << C.X2 << "," << C.Y2);
    EXPECT_EQ(ImageSize(C.X1, C.Y1, C.X2, C.Y2), C.Size);
  }
}

// A 13 x 13 picture with colour 9 at (0, 0), 6 at (12, 0) and 15 at (8, 12), at (X, Y).
void DrawKnownPicture(int X, int Y) {
  // The three points test the first bit, the last column, which falls in the second byte of a
  // slice, and the last row. Other pixels are left as they are, so the caller provides a clear
  // ground.
  PutPixel(X, Y, 9);
  PutPixel(X + 12, Y, 6);
  PutPixel(X + 8, Y + 12, 15);
}

TEST_F(GraphTest, GetImageWritesTheFourPlaneLayout) {
  // A ring of colour 7 surrounds the area, so reading one pixel too far would bring set bits into
  // the image.
  FillRect(99, 99, 113, 113, 7);
  FillRect(100, 100, 112, 112, 0);
  DrawKnownPicture(100, 100);
  // The buffer starts as 0xEE so that a byte GetImage leaves unwritten differs from the expected
  // zeros, the two at the end included.
  std::vector<std::uint8_t> Image(ImageSize(100, 100, 112, 112), 0xEE);
  ASSERT_EQ(Image.size(), 110u);
  GetImage(100, 100, 112, 112, Image.data());

  std::vector<std::uint8_t> Expected(110, 0x00);
  // Each size takes two bytes, low byte first, so bytes 1 and 3 stay 0 and the rows begin at byte
  // 4.
  Expected[0] = 12;  // width - 1
  Expected[2] = 12;  // height - 1
  // Row 0: intensity, red, green, blue, two bytes each.
  Expected[4] = 0x80;   // (0, 0) colour 9: intensity ...
  Expected[10] = 0x80;  // ... and blue
  Expected[7] = 0x08;   // (12, 0) colour 6: red ...
  Expected[9] = 0x08;   // ... and green, pixel 12 being bit 3 of the second byte
  // Row 12 starts at byte 4 + 12 * 8 = 100; (8, 12) colour 15 sets bit 7 of every second byte.
  Expected[101] = 0x80;
  Expected[103] = 0x80;
  Expected[105] = 0x80;
  Expected[107] = 0x80;
  EXPECT_EQ(Image, Expected);
}

TEST_F(GraphTest, GetImageLeavesTheUnusedLowBitsClear) {
  // The white line goes on past column 12, so the bits after the image's edge would be set if
  // whole bytes were copied. Thirteen pixels are 8 + 5, which makes 0xFF and 0xF8 in each of the
  // four slices.
  FillRect(0, 0, 20, 0, 15);
  std::vector<std::uint8_t> Image(ImageSize(0, 0, 12, 0), 0xEE);
  GetImage(0, 0, 12, 0, Image.data());
  EXPECT_EQ(Image, (std::vector<std::uint8_t>{12, 0, 0, 0, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF, 0xF8, 0xFF,
                                              0xF8, 0, 0}));
}

TEST_F(GraphTest, ImagesRoundTripEveryColourAtOddWidths) {
  for (const int Width : {13, 17}) {
    SCOPED_TRACE(testing::Message() << "width " << Width);
    ClearDevice();
    for (int Y = 0; Y < 5; ++Y) {
      // The shift by 4 for each row brings in all sixteen colours and makes neighbouring rows
      // differ, so a mixed-up row or plane is noticed.
      for (int X = 0; X < Width; ++X) PutPixel(100 + X, 100 + Y, (X + 4 * Y) % 16);
    }
    std::vector<std::uint8_t> Image(ImageSize(100, 100, 99 + Width, 104));
    GetImage(100, 100, 99 + Width, 104, Image.data());

    // The target is filled one pixel wider than the image on every side, and that ring must
    // survive the copy.
    FillRect(299, 199, 300 + Width, 205, 7);
    PutImage(300, 200, Image.data(), CopyPut);
    for (int Y = 0; Y < 5; ++Y) {
      for (int X = 0; X < Width; ++X) {
        ASSERT_EQ(GetPixel(300 + X, 200 + Y), (X + 4 * Y) % 16) << X << "," << Y;
      }
    }
    // Exactly the image's rectangle is written; the ring around it keeps colour 7.
    for (int X = 299; X <= 300 + Width; ++X) {
      EXPECT_EQ(GetPixel(X, 199), 7);
      EXPECT_EQ(GetPixel(X, 205), 7);
    }
    for (int Y = 199; Y <= 205; ++Y) {
      EXPECT_EQ(GetPixel(299, Y), 7);
      EXPECT_EQ(GetPixel(300 + Width, Y), 7);
    }
  }
}

TEST_F(GraphTest, XorPutCombinesColourNumbersAndTwiceRestores) {
  DrawKnownPicture(100, 100);
  std::vector<std::uint8_t> Image(ImageSize(100, 100, 112, 112));
  GetImage(100, 100, 112, 112, Image.data());

  FillRect(300, 300, 312, 312, 5);
  PutImage(300, 300, Image.data(), XORPut);
  EXPECT_EQ(GetPixel(300, 300), 12);  // 5 xor 9
  EXPECT_EQ(GetPixel(312, 300), 3);   // 5 xor 6
  EXPECT_EQ(GetPixel(308, 312), 10);  // 5 xor 15
  EXPECT_EQ(GetPixel(301, 301), 5);   // 5 xor 0
  PutImage(300, 300, Image.data(), XORPut);
  // All 13 * 13 = 169 pixels are 5 again. The whole screen can be searched because the source
  // picture holds only 0, 6, 9 and 15.
  EXPECT_EQ(Spread(5).Count, 169);
  ExpectRect(Spread(5).Box, 300, 300, 312, 312);
}

TEST_F(GraphTest, ImagesClipAtTheScreenEdgesBothWays) {
  // Reading past the screen gives colour 0 there.
  FillRect(630, 470, 639, 479, 15);
  // The area hangs over the corner by 8 pixels each way; only 635 to 639 by 475 to 479 is on the
  // screen, hence the 5 x 5 = 25 white pixels.
  std::vector<std::uint8_t> Corner(ImageSize(635, 475, 647, 487));
  GetImage(635, 475, 647, 487, Corner.data());
  ClearDevice();
  PutImage(0, 0, Corner.data(), CopyPut);
  ExpectRect(Spread(15).Box, 0, 0, 4, 4);
  EXPECT_EQ(Spread(15).Count, 25);

  // Writing past the screen skips the pixels that fall outside.
  ClearDevice();
  FillRect(0, 0, 12, 12, 13);
  std::vector<std::uint8_t> Block(ImageSize(0, 0, 12, 12));
  GetImage(0, 0, 12, 12, Block.data());
  struct {
    int X, Y;
    PixelRect Expected;
  } const Cases[] = {
      {633, 473, {633, 473, 639, 479}},
      {-5, -6, {0, 0, 7, 6}},
      {639, 0, {639, 0, 639, 12}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "at " << C.X << "," << C.Y);
    ClearDevice();
    // Clipping must also skip the matching part of the image. At -5, -6 the first five columns and
    // six rows fall away, leaving 8 x 7 pixels at the top left.
    PutImage(C.X, C.Y, Block.data(), CopyPut);
    const ColourSpread S = Spread(13);
    ExpectRect(S.Box, C.Expected.X1, C.Expected.Y1, C.Expected.X2, C.Expected.Y2);
    EXPECT_EQ(S.Count, (C.Expected.X2 - C.Expected.X1 + 1) * (C.Expected.Y2 - C.Expected.Y1 + 1));
  }
}

TEST_F(GraphTest, PutImageReadsNothingAfterTheRows) {
  // A 13 x 13 image in colour 8 without its two trailing bytes, in a buffer of exactly 108
  // bytes: the sanitizer build faults if PutImage looks past the rows.
  std::vector<std::uint8_t> Image(108, 0x00);
  Image[0] = 12;
  Image[2] = 12;
  for (int Row = 0; Row < 13; ++Row) {
    // Each row takes 8 bytes, and the first two are its intensity slice. Setting only those gives
    // colour 8 in 13 pixels; the last row ends at 4 + 8 * 13 = 108, the buffer's end.
    Image[static_cast<std::size_t>(4 + 8 * Row)] = 0xFF;
    Image[static_cast<std::size_t>(5 + 8 * Row)] = 0xF8;
  }
  PutImage(200, 37, Image.data(), CopyPut);
  ExpectRect(Spread(8).Box, 200, 37, 212, 49);
  EXPECT_EQ(Spread(8).Count, 169);
}

// ---- the changed rectangles ----

std::vector<PixelRect> SortedRects() {
  // Taking the rectangles empties the list, so a second call returns only what was drawn in
  // between. They are sorted by top and then left so that the tests do not depend on the order the
  // library keeps.
  std::vector<PixelRect> Rects = TakeChangedRects();
  std::sort(Rects.begin(), Rects.end(), [](const PixelRect& A, const PixelRect& B) {
    return A.Y1 != B.Y1 ? A.Y1 < B.Y1 : A.X1 < B.X1;
  });
  return Rects;
}

TEST_F(GraphTest, StartingGraphicsMarksTheWholeScreenOnce) {
  int Driver = Detect;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
  EXPECT_TRUE(FrameChanged());
  const std::vector<PixelRect> Rects = TakeChangedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 0, 0, 639, 479);
  EXPECT_FALSE(FrameChanged());
  EXPECT_TRUE(TakeChangedRects().empty());
}

TEST_F(GraphTest, ADrawnCellIsOneRectangleOfItsOwnSize) {
  // Cell (1, 1): its face, its sprite and its raised rim.
  std::vector<std::uint8_t> Sprite(ImageSize(0, 0, 12, 12));
  GetImage(0, 0, 12, 12, Sprite.data());
  EXPECT_FALSE(FrameChanged()) << "reading an image draws nothing";
  // This face is 16 x 16 and contains everything drawn after it, so the sprite and the four rim
  // lines must not enlarge the rectangle or add another.
  FillRect(199, 35, 214, 50, 2);
  PutImage(200, 37, Sprite.data(), CopyPut);
  SetColor(15);
  Line(200, 36, 212, 36);
  Line(200, 36, 200, 49);
  SetColor(8);
  Line(213, 36, 213, 49);
  Line(213, 49, 200, 49);
  const std::vector<PixelRect> Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 199, 35, 214, 50);
}

TEST_F(GraphTest, RectanglesMergeWhenTheyShareAnEdgeAndStayApartOtherwise) {
  FillRect(0, 0, 9, 9, 1);
  FillRect(10, 0, 19, 9, 1);    // shares the column edge
  FillRect(20, 10, 29, 19, 1);  // touches only a corner
  FillRect(300, 300, 310, 310, 1);
  // Columns 9 and 10 are neighbours over the same rows, so the first two become one. The third
  // meets that one only diagonally, 19, 9 against 20, 10, and stays apart.
  std::vector<PixelRect> Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 3u);
  ExpectRect(Rects[0], 0, 0, 19, 9);
  ExpectRect(Rects[1], 20, 10, 29, 19);
  ExpectRect(Rects[2], 300, 300, 310, 310);

  // A rectangle that bridges two others swallows both.
  FillRect(100, 100, 109, 109, 1);
  FillRect(120, 100, 129, 109, 1);
  FillRect(105, 105, 124, 106, 1);
  // The bar from 105 to 124 overlaps both others, and the three collapse into their common box,
  // which also takes in pixels that none of them drew.
  Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 100, 100, 129, 109);
}

TEST_F(GraphTest, ChangedRectanglesAreClippedAndOffScreenDrawsMarkNothing) {
  FillRect(630, 470, 800, 680, 1);
  std::vector<PixelRect> Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 630, 470, 639, 479);

  PutPixel(-1, 5, 3);
  Line(-10, -10, -1, -1);
  FillRect(640, 0, 700, 10, 1);
  // A default rectangle counts as empty and not as the single pixel 0, 0.
  MarkChanged(PixelRect{});
  EXPECT_FALSE(FrameChanged());

  // Rectangles marked directly are clipped just as drawn ones are, so a host presenting from the
  // list gets none that reaches outside the screen.
  MarkChanged({-5, -5, 3, 3});
  Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  ExpectRect(Rects[0], 0, 0, 3, 3);
}

TEST_F(GraphTest, TextMarksItsCells) {
  SetTextJustify(CenterText, TopText);
  OutTextXY(320, 16, "123");
  const std::vector<PixelRect> Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  // Three cells centred on 320 span 308 to 331. The rectangle covers whole cells and not just set
  // pixels: the digits leave their bottom row blank, yet it reaches y 23.
  ExpectRect(Rects[0], 308, 16, 331, 23);
}

TEST_F(GraphTest, ManyScatteredChangesFallBackToTheirBoundingBox) {
  // The 33rd separate rectangle is one too many: the list becomes their bounding box.
  for (int I = 0; I < 33; ++I) PutPixel(10 + 10 * I, 20 + 5 * I, 9);
  std::vector<PixelRect> Rects = SortedRects();
  ASSERT_EQ(Rects.size(), 1u);
  // The last point, I = 32, is 10 + 320 = 330 and 20 + 160 = 180.
  ExpectRect(Rects[0], 10, 20, 330, 180);

  // However many arrive, the list stays short and still holds every one of them.
  for (int I = 0; I < 100; ++I) PutPixel(3 + 6 * I, 4 * I, 9);
  Rects = SortedRects();
  EXPECT_LE(Rects.size(), 32u);
  for (int I = 0; I < 100; ++I) {
    const int X = 3 + 6 * I;
    const int Y = 4 * I;
    // Only containment is checked, because the exact rectangles depend on when the list last fell
    // back to one box.
    EXPECT_TRUE(std::any_of(
        Rects.begin(), Rects.end(),
        [&](const PixelRect& R) { return R.X1 <= X && X <= R.X2 && R.Y1 <= Y && Y <= R.Y2; }))
        << X << "," << Y;
  }
}

TEST_F(GraphTest, ChangedRectanglesCoverEveryChangedPixel) {
  FillRect(0, 0, 639, 479, 8);
  TakeChangedRects();
  // This has to be a copy and not a reference, since the draws below change the frame it is
  // compared with.
  const std::array<std::uint8_t, ScreenWidth* ScreenHeight> Before = FramePixels();

  SetColor(14);
  Line(50, 60, 90, 75);
  Line(600, 470, 639, 400);
  SetTextJustify(CenterText, CenterText);
  // The literal is split because a hex escape takes every hex digit that follows; written
  // together, a and b would become part of the number.
  OutTextXY(320, 240,
            "\xDB"
            "ab");
  SetFillPattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, 3);
  Bar(400, 10, 420, 30);
  std::vector<std::uint8_t> Image(ImageSize(400, 10, 420, 30));
  GetImage(400, 10, 420, 30, Image.data());
  PutImage(5, 300, Image.data(), XORPut);
  PutPixel(639, 0, 1);

  const std::vector<PixelRect> Rects = TakeChangedRects();
  int Covered = 0;
  for (const PixelRect& R : Rects) Covered += (R.X2 - R.X1 + 1) * (R.Y2 - R.Y1 + 1);
  // Even the full bounding boxes of the six draws come to 656 + 2840 + 192 + 441 + 441 + 1 = 4571
  // pixels, while a fallback to one box for all would far exceed the limit.
  EXPECT_LT(Covered, 6000) << "small draws give small rectangles";
  int Changed = 0;
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    for (int X = 0; X < ScreenWidth; ++X) {
      const std::size_t At = static_cast<std::size_t>(Y * ScreenWidth + X);
      // Only changed pixels have to be covered; a rectangle may well hold unchanged ones, such as
      // those beside a slanted line.
      if (FramePixels()[At] == Before[At]) continue;
      ++Changed;
      const bool Inside = std::any_of(Rects.begin(), Rects.end(), [&](const PixelRect& R) {
        return R.X1 <= X && X <= R.X2 && R.Y1 <= Y && Y <= R.Y2;
      });
      ASSERT_TRUE(Inside) << "pixel " << X << "," << Y << " changed outside every rectangle";
    }
  }
  // This keeps the loop from passing with nothing to check. The patterned bar alone changes 21 *
  // 21 = 441 pixels, as both its 3 and its 0 differ from the ground of 8.
  EXPECT_GT(Changed, 400);
}

}  // namespace
