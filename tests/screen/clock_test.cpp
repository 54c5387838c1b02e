// The elapsed-time clock: its reading as hours modulo 24, minutes and seconds, the display in the
// status line, and TwoDigitText.
#include "screen/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "menu/tables.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "screen/screen_support.h"
#include "support/in_handler.h"
#include "support/screen_reading.h"

namespace {

TEST(TwoDigitTextTest, OneDigitGetsALeadingZeroAndLongerTextsStay) {
  const struct {
    std::uint16_t Value;
    const char* Text;
  } Cases[] = {{0, "00"},  {7, "07"},  {9, "09"},    {10, "10"},
               {42, "42"}, {99, "99"}, {123, "123"}, {65535, "65535"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Value);
    EXPECT_EQ(TwoDigitText(Case.Value), Case.Text);
  }
}

using ClockTest = ScreenTest;

// Runs the checks of Script with graphics on while the program does nothing but poll, so the
// headless clock moves only where the script advances it.
HeadlessResult WhilePolling(HeadlessHost& Script) {
  return RunInHandler(Script, [] {
    ResetClock();
    for (;;) KeyPressed();
  });
}

TEST_F(ClockTest, ReadsElapsedTimeLikeATimeOfDayAndKeepsItsWholeSeconds) {
  const struct {
    std::uint64_t Milliseconds;
    std::uint16_t Hours, Minutes, Seconds;
  } Cases[] = {
      {0, 0, 0, 0},
      {999, 0, 0, 0},
      {1000, 0, 0, 1},
      {59999, 0, 0, 59},
      {60000, 0, 1, 0},
      {3599999, 0, 59, 59},
      {3600000, 1, 0, 0},
      {3723000, 1, 2, 3},
      {86399999, 23, 59, 59},
      {86400000, 0, 0, 0},  // a whole day is not shown
      {90061000, 1, 1, 1},  // one day, one hour, one minute and one second
      {7 * 86400000ULL + 5000, 0, 0, 5},
  };
  HeadlessHost Script;
  int Checked = 0;
  for (const auto& Case : Cases) {
    Script.Then([] { ResetClock(); }).Advance(Case.Milliseconds).Then([&Case, &Checked] {
      SCOPED_TRACE(Case.Milliseconds);
      ClockHours = ClockMinutes = ClockSeconds = 99;
      ClockElapsedSeconds = 99999999;
      RefreshClock();
      EXPECT_EQ(ClockHours, Case.Hours);
      EXPECT_EQ(ClockMinutes, Case.Minutes);
      EXPECT_EQ(ClockSeconds, Case.Seconds);
      // The whole seconds keep the days the display drops.
      EXPECT_EQ(ClockElapsedSeconds, Case.Milliseconds / 1000);
      ++Checked;
    });
  }
  EXPECT_TRUE(WhilePolling(Script).ScriptRanOut);
  EXPECT_EQ(Checked, static_cast<int>(std::size(Cases)));
}

TEST_F(ClockTest, ReadingStandsStillUntilTheNextRefresh) {
  HeadlessHost Script;
  bool Checked = false;
  Script.Advance(5000).Then([] { RefreshClock(); }).Advance(20000).Then([&] {
    EXPECT_EQ(ClockSeconds, 5) << "nothing but RefreshClock reads the clock";
    RefreshClock();
    EXPECT_EQ(ClockSeconds, 25);
    ResetClock();
    EXPECT_EQ(ClockSeconds, 25) << "ResetClock does not redraw or read";
    RefreshClock();
    EXPECT_EQ(ClockSeconds, 0);
    Checked = true;
  });
  WhilePolling(Script);
  EXPECT_TRUE(Checked);
}

TEST_F(ClockTest, DisplayJoinsFivePiecesIntoOneLineOverADarkGreyBar) {
  HeadlessHost Script;
  bool Checked = false;
  Script.Advance(3723000).Then([&] {
    SchemeColour = 13;
    SetFillPattern(SolidPattern, 4);
    Bar(480, 0, 620, 40);
    RefreshClock();
    // Centred on 508, 520, 532, 544 and 556, the pieces read as one text from x = 500.
    EXPECT_EQ(ReadText(500, 16, 8, 15), "01:02:03");
    EXPECT_EQ(PixelAt(508, 0), 8);
    EXPECT_EQ(PixelAt(600, 30), 8);
    EXPECT_EQ(PixelAt(507, 5), 4) << "the bar starts at x = 508";
    EXPECT_EQ(PixelAt(601, 5), 4);
    EXPECT_EQ(PixelAt(550, 31), 4);
    // The drawing state left behind: colour 15 and a solid fill in the scheme colour.
    EXPECT_EQ(GetColor(), 15);
    Bar(10, 10, 10, 10);
    EXPECT_EQ(PixelAt(10, 10), 13);
    Checked = true;
  });
  WhilePolling(Script);
  EXPECT_TRUE(Checked);
}

}  // namespace
