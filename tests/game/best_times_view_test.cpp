// The best-times view of the settings menu, " A legjobb idök": the table over the board with its
// continue button, and every pixel put back when it closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "besttimes/besttimes_support.h"
#include "game/events.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "support/scratch_dir.h"

namespace {

TEST_F(BestTimesTest, ViewWithoutAFileCreatesTheDefaultsAndPutsEveryPixelBack) {
  std::vector<std::uint8_t> Before;
  std::uint8_t Done = 1;
  HeadlessHost H;
  H.Then([&] {
     // The table in (200, 145)-(611, 289), 22 pixels narrower than after a win.
     EXPECT_EQ(Pixel(400, 146), 15);
     EXPECT_EQ(Pixel(201, 200), 15);
     EXPECT_EQ(Pixel(610, 200), 8);
     EXPECT_EQ(Pixel(400, 289), 8);
     EXPECT_EQ(Pixel(611, 200), 7);
     EXPECT_EQ(Pixel(612, 200), Before[200 * ScreenWidth + 612]);
     EXPECT_EQ(Pixel(400, 290), Before[290 * ScreenWidth + 400]);
     // The continue button's box (200, 117)-(612, 145) sits on the table's top row.
     EXPECT_EQ(Pixel(200, 130), 15);
     EXPECT_EQ(Pixel(612, 130), 8);
     EXPECT_EQ(Pixel(400, 117), 15);
     EXPECT_EQ(Pixel(400, 145), 8);
     EXPECT_EQ(Pixel(400, 116), Before[116 * ScreenWidth + 400]);
     EXPECT_EQ(Pixel(613, 130), Before[130 * ScreenWidth + 613]);
     // Centred texts: the anchors moved so that most land near their left-justified places.
     ExpectTextAt(160, 220, 579, 8, 203, 608);
     ExpectTextAt(195, 256, 551, 8, 203, 608);  // after the leading space
     ExpectTextAt(220, 242, 337, 8, 203, 380);  // "Kezdö      :" centred on 290
     ExpectTextAt(220, 392, 407, 8, 338, 495);  // "50" centred on 400
     ExpectTextAt(220, 506, 553, 8, 408, 608);  // "Bajnok" centred on 530
     ExpectTextAt(240, 384, 415, 8, 338, 495);  // "1500"
     ExpectTextAt(240, 502, 557, 8, 416, 608);  // "Móricka"
     ExpectTextAt(260, 498, 561, 8, 416, 608);  // "Törpicur"
   }).Key(27);
  const HeadlessResult Result = RunHeadless(H, [&] {
    StartGraphics();
    PaintPattern();
    Before.assign(FramePixels().begin(), FramePixels().end());
    // The view runs inside a handler call, under the menu engine's centring.
    SetTextJustify(CenterText, TopText);
    ShowBestTimes(Done);
    return 0;
  });
  EXPECT_FALSE(Result.ScriptRanOut);
  EXPECT_EQ(H.StepsLeft(), 0u);
  EXPECT_EQ(Done, 0);
  EXPECT_EQ(ReadFileBytes("toplist.dat"), DefaultBytes);
  int Wrong = 0;
  for (std::size_t I = 0; I < Before.size(); ++I) Wrong += FramePixels()[I] != Before[I];
  EXPECT_EQ(Wrong, 0);
}

TEST_F(BestTimesTest, ViewClosesOnItsButtonAndOnAClickBesideIt) {
  struct CloseCase {
    const char* What;
    int X, Y;
  };
  const CloseCase Cases[] = {{"TOVáBB", 400, 137}, {"a click beside it", 100, 400}};
  for (const CloseCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteFileBytes("toplist.dat", DefaultBytes);
    std::vector<std::uint8_t> Before;
    std::uint8_t Done = 1;
    HeadlessHost H;
    H.Move(Case.X, Case.Y).Click(Case.X, Case.Y);
    const HeadlessResult Result = RunHeadless(H, [&] {
      StartGraphics();
      PaintPattern();
      Before.assign(FramePixels().begin(), FramePixels().end());
      SetTextJustify(CenterText, TopText);
      ShowBestTimes(Done);
      return 0;
    });
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Done, 0);
    // The handler redraws the clock at (508, 0)-(600, 30); everything else is as before.
    int Wrong = 0;
    for (int Y = 0; Y < ScreenHeight; ++Y) {
      for (int X = 0; X < ScreenWidth; ++X) {
        if (X >= 500 && X <= 600 && Y <= 30) continue;
        Wrong += Pixel(X, Y) != Before[static_cast<std::size_t>(Y * ScreenWidth + X)];
      }
    }
    EXPECT_EQ(Wrong, 0);
    EXPECT_EQ(ReadFileBytes("toplist.dat"), DefaultBytes);
  }
}

}  // namespace
