// The console's line input: echo in 8 x 16 cells at the text cursor, Backspace, Esc, Enter, the
// 126-character limit and the keys it ignores. Glyph 0xDB, the full block, shows every pixel of
// its cell, so a typed 0xDB paints the whole cell in the text colour.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"

namespace {

constexpr char Block = '\xDB';
constexpr int Background = 4;  // the screen under the cells before the line is typed

int PixelAt(int X, int Y) {
  return FramePixels()[static_cast<std::size_t>(Y * ScreenWidth + X)];
}

// Every pixel of (X1, Y1)-(X2, Y2) has Colour.
::testing::AssertionResult AreaIs(int X1, int Y1, int X2, int Y2, int Colour) {
  for (int Y = Y1; Y <= Y2; ++Y) {
    for (int X = X1; X <= X2; ++X) {
      if (PixelAt(X, Y) != Colour) {
        return ::testing::AssertionFailure()
               << "pixel (" << X << ", " << Y << ") is " << PixelAt(X, Y) << ", not " << Colour;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct LineRun {
  std::string Text;
  bool ScriptRanOut = false;
};

// Reads one line at (Column, Row) in Colour on a screen of colour 4, with Typing as the script.
LineRun ReadLineOn(int Column, int Row, int Colour,
                   const std::function<void(HeadlessHost&)>& Typing) {
  HeadlessHost H;
  Typing(H);
  LineRun Run;
  const HeadlessResult R = RunHeadless(H, [&] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    SetFillStyle(SolidFill, Background);
    Bar(0, 0, 639, 479);
    GotoXY(Column, Row);
    TextColor(Colour);
    Run.Text = ReadLine();
    return 0;
  });
  Run.ScriptRanOut = R.ScriptRanOut;
  return Run;
}

TEST(LineInputTest, EchoesAtTheCursorCellInTheTextColour) {
  const LineRun Run = ReadLineOn(46, 24, 7, [](HeadlessHost& H) { H.Text("\xDB\xDB").Key(13); });
  EXPECT_FALSE(Run.ScriptRanOut);
  EXPECT_EQ(Run.Text, "\xDB\xDB");
  EXPECT_TRUE(AreaIs(360, 368, 375, 383, 7));
  // Nothing outside the two cells is touched.
  EXPECT_TRUE(AreaIs(352, 368, 359, 383, Background));
  EXPECT_TRUE(AreaIs(376, 368, 383, 383, Background));
  EXPECT_TRUE(AreaIs(360, 352, 375, 367, Background));
  EXPECT_TRUE(AreaIs(360, 384, 375, 399, Background));
}

TEST(LineInputTest, TheCursorCellFollowsColumnAndRow) {
  struct Case {
    int Column, Row, Colour, X, Y;
  };
  const Case Cases[] = {
      {1, 1, 7, 0, 0}, {80, 30, 14, 632, 464}, {2, 3, 15, 8, 32}, {46, 24, 1, 360, 368}};
  for (const Case& C : Cases) {
    SCOPED_TRACE("GotoXY(" + std::to_string(C.Column) + ", " + std::to_string(C.Row) + ")");
    ReadLineOn(C.Column, C.Row, C.Colour, [](HeadlessHost& H) { H.Key(0xDB).Key(13); });
    EXPECT_TRUE(AreaIs(C.X, C.Y, C.X + 7, C.Y + 15, C.Colour));
  }
}

TEST(LineInputTest, ACellIsFilledWithColourZeroBeforeTheGlyph) {
  // A space has no glyph pixels, so its cell shows the fill alone.
  const LineRun Run = ReadLineOn(46, 24, 7, [](HeadlessHost& H) { H.Text(" ").Key(13); });
  EXPECT_EQ(Run.Text, " ");
  EXPECT_TRUE(AreaIs(360, 368, 367, 383, 0));
}

TEST(LineInputTest, EchoLeavesTheGameDrawingColourAndFillAlone) {
  HeadlessHost H;
  H.Key(0xDB).Key(13);
  RunHeadless(H, [] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    SetColor(5);
    SetFillStyle(SolidFill, 12);
    GotoXY(1, 1);
    ReadLine();
    EXPECT_EQ(GetColor(), 5);
    Bar(100, 100, 101, 101);
    EXPECT_EQ(GetPixel(100, 100), 12);
    return 0;
  });
}

TEST(LineInputTest, BackspaceRemovesTheLastCharacterAndClearsItsCell) {
  const LineRun Run = ReadLineOn(46, 24, 7, [](HeadlessHost& H) {
    H.Key(8)  // on an empty line: nothing to remove, and the cell left of the start stays
        .Text("\xDB\xDB\xDB")
        .Key(8)
        .Key(8)
        .Key(0xDB)
        .Key(13);
  });
  EXPECT_EQ(Run.Text, "\xDB\xDB");
  EXPECT_TRUE(AreaIs(360, 368, 375, 383, 7));
  EXPECT_TRUE(AreaIs(376, 368, 383, 383, 0));  // the third cell, typed and then removed
  EXPECT_TRUE(AreaIs(352, 368, 359, 383, Background));
}

TEST(LineInputTest, EscClearsTheLineAndTypingStartsAgainAtItsStart) {
  const LineRun Run = ReadLineOn(
      46, 24, 7, [](HeadlessHost& H) { H.Text("\xDB\xDB\xDB").Key(27).Key(0xDB).Key(13); });
  EXPECT_EQ(Run.Text, "\xDB");
  EXPECT_TRUE(AreaIs(360, 368, 367, 383, 7));
  EXPECT_TRUE(AreaIs(368, 368, 383, 383, 0));
  EXPECT_TRUE(AreaIs(384, 368, 391, 383, Background));
}

TEST(LineInputTest, ControlBytesAndKeysWithoutACharacterAreIgnored) {
  const LineRun Run = ReadLineOn(46, 24, 7, [](HeadlessHost& H) {
    H.Key(1).Key(9).Key(10).Key(127).Key(31);
    // Del's scan code is "S" and F10's "D": neither may turn into a typed letter.
    H.ExtendedKey(ScanCode::Del).ExtendedKey(ScanCode::F10).ExtendedKey(ScanCode::Left);
    H.Key(0xDB).Key(13);
  });
  EXPECT_EQ(Run.Text, "\xDB");
  EXPECT_TRUE(AreaIs(360, 368, 367, 383, 7));
  EXPECT_TRUE(AreaIs(368, 368, 375, 383, Background));
}

TEST(LineInputTest, TakesAtMost126CharactersAndDrawsNonePastTheRightEdge) {
  const LineRun Run = ReadLineOn(46, 24, 7, [](HeadlessHost& H) {
    // Ten keys a wait, so none is lost to the fifteen-key buffer: 130 keys in all.
    for (int I = 0; I < 13; ++I) H.Text(std::string(10, Block));
    H.Key(13);
  });
  EXPECT_EQ(Run.Text, std::string(126, Block));
  EXPECT_TRUE(AreaIs(360, 368, 639, 383, 7));         // columns 46 to 80
  EXPECT_TRUE(AreaIs(0, 384, 639, 399, Background));  // nothing wrapped onto the next row
  EXPECT_TRUE(AreaIs(0, 368, 359, 383, Background));
}

TEST(LineInputTest, TheLineEndTakesTheCursorToTheNextRow) {
  HeadlessHost H;
  H.Key('a').Key(13).Key(0xDB).Key(13);
  std::string Second;
  RunHeadless(H, [&] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    GotoXY(46, 24);
    TextColor(7);
    ReadLine();
    Second = ReadLine();
    return 0;
  });
  EXPECT_EQ(Second, "\xDB");
  EXPECT_TRUE(AreaIs(0, 384, 7, 399, 7));
}

}  // namespace

// A host that writes "[" when a line begins to be read and "]" when it ends.
class NoticingHost : public HeadlessHost {
 public:
  std::string Log;
  void LineInputChanged(bool Reading) override { Log += Reading ? "[" : "]"; }
};

TEST(LineInputTest, TheHostHearsWhenALineBeginsAndEndsAlsoWhenTheProgramEndsInIt) {
  for (const bool Finished : {true, false}) {
    SCOPED_TRACE(Finished ? "ended by Enter" : "the program ended while the line was read");
    NoticingHost H;
    std::string DuringLine;
    H.Text("ab").Then([&] { DuringLine = H.Log; });
    if (Finished) H.Key(13);
    const HeadlessResult R = RunHeadless(H, [&] {
      int Driver = Detect, Mode = 0;
      InitGraph(Driver, Mode, "");
      ReadLine();
      H.Log += "|";
      return 0;
    });
    EXPECT_EQ(R.ScriptRanOut, !Finished);
    EXPECT_EQ(DuringLine, "[");
    EXPECT_EQ(H.Log, Finished ? "[]|" : "[]");
  }
}
