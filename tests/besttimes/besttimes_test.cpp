// The best-times table on screen and the entry of a new record after a win, on the headless host;
// the view of the settings menu, which the game opens, is tested with the game.
#include "besttimes/besttimes.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "besttimes/besttimes_support.h"
#include "field/field.h"
#include "menu/tables.h"
#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "screen/clock.h"
#include "support/scratch_dir.h"

namespace {

// Rows Y..Y+7 over X1..X2 look alike at YA and YB.
bool SameRows(int X1, int X2, int YA, int YB) {
  for (int Dy = 0; Dy < 8; ++Dy) {
    for (int X = X1; X <= X2; ++X) {
      if (Pixel(X, YA + Dy) != Pixel(X, YB + Dy)) return false;
    }
  }
  return true;
}

// The console's echo of Text in its cells of 8 x 16 from (X, Y): glyph pixels in colour 7 on 0.
void ExpectEcho(int X, int Y, const std::string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const auto& Glyph = Font8x16[static_cast<unsigned char>(Text[I])];
    for (int Row = 0; Row < 16; ++Row) {
      for (int Col = 0; Col < 8; ++Col) {
        const int Expected = (Glyph[static_cast<std::size_t>(Row)] & (0x80 >> Col)) ? 7 : 0;
        const int Px = X + 8 * static_cast<int>(I) + Col;
        ASSERT_EQ(Pixel(Px, Y + Row), Expected)
            << "character " << I << " at " << Px << ", " << Y + Row;
      }
    }
  }
}

// --- the table -------------------------------------------------------------------------------

struct StyleCase {
  int Style;
  int TopLeftRim, BottomRightRim, TextColour;
};

TEST_F(BestTimesTest, TableAfterAWinIsLeftJustifiedInAWideBoxInTheRimsColour) {
  const StyleCase Cases[] = {{1, 15, 8, 8}, {0, 15, 8, 8}, {10, 8, 15, 15}};
  for (const StyleCase& Case : Cases) {
    SCOPED_TRACE("FrameStyle " + std::to_string(Case.Style));
    HeadlessHost H;
    RunHeadless(H, [&] {
      StartGraphics();
      FrameStyle = static_cast<std::int16_t>(Case.Style);
      BestTimesLines = {"",
                        "50",
                        "\x0A"
                        "1500",
                        "3000",
                        "Bajnok",
                        "x\xC4y",
                        ""};
      DrawBestTimes(0);
      // Reference renderings of two stored texts below the box, on the same grey.
      SetFillStyle(SolidFill, 7);
      Bar(360, 300, 639, 320);
      SetColor(Case.TextColour);
      OutTextXY(370, 300,
                "\x0A"
                "1500");
      OutTextXY(470, 310, "x\xC4y");
      return 0;
    });
    // Fill (200, 145)-(633, 289); the rim one row lower, its outermost row and column untouched.
    EXPECT_EQ(Pixel(200, 200), 7);
    EXPECT_EQ(Pixel(633, 200), 7);
    EXPECT_EQ(Pixel(634, 200), 0);
    EXPECT_EQ(Pixel(400, 145), 7);
    EXPECT_EQ(Pixel(400, 144), 0);
    EXPECT_EQ(Pixel(400, 290), 0);
    EXPECT_EQ(Pixel(400, 146), Case.TopLeftRim);
    EXPECT_EQ(Pixel(201, 200), Case.TopLeftRim);
    EXPECT_EQ(Pixel(632, 200), Case.BottomRightRim);
    EXPECT_EQ(Pixel(400, 289), Case.BottomRightRim);
    const int T = Case.TextColour;
    ExpectTextAt(160, 220, 579, T, 203, 630);  // the title
    ExpectTextAt(168, 220, 579, T, 203, 630);  // its 45 box lines
    // The column heads and their rules begin with a space: the ink starts at 228.
    ExpectTextAt(195, 228, 523, T, 203, 630);
    ExpectTextAt(203, 228, 523, T, 203, 630);
    ExpectTextAt(220, 230, 325, T, 203, 365);  // "Kezdö      :"
    ExpectTextAt(240, 230, 325, T, 203, 365);
    ExpectTextAt(260, 230, 325, T, 203, 365);
    ExpectTextAt(220, 370, 385, T, 326, 465);  // "50" from 370
    ExpectTextAt(220, 470, 517, T, 386, 630);  // "Bajnok" from 470
    ExpectTextAt(260, 370, 401, T, 326, 630);  // "3000", no name after it
    // Stored texts are drawn as they are, control bytes and box lines included.
    EXPECT_TRUE(SameRows(370, 465, 240, 300));
    EXPECT_TRUE(SameRows(470, 500, 240, 310));
  }
}

// --- a win -----------------------------------------------------------------------------------

TEST_F(BestTimesTest, RecordOnTheFirstLevelAsksForTheNameAndStoresItsFirst15Characters) {
  ClockElapsedSeconds = 49;
  HeadlessHost H;
  // Two pieces, so that all 19 keys reach the line input; the key buffer holds only 15.
  H.Then([] {
     EXPECT_EQ(FrameBackground(), 10);
     ExpectTextAt(373, 230, 349, 8, 203, 630);  // "Ird be a neved:"
     ExpectTextAt(420, 230, 565, 8, 203, 630);  // the congratulation
     ExpectTextAt(440, 230, 373, 8, 203, 630);  // "Feliratkozhatsz !!"
     EXPECT_EQ(Pixel(400, 400), 10);            // inside the message box
   })
      .Text("Kovacs Istv")
      .Text("an Janos")
      .Then([] { ExpectEcho(360, 368, "Kovacs Istvan Janos"); })
      .Key(13);
  const HeadlessResult Result = RunHeadless(H, [] {
    StartGraphics();
    RecordWin();
    // The reference of the new time below the table.
    SetFillStyle(SolidFill, 7);
    Bar(360, 300, 639, 320);
    SetColor(8);
    OutTextXY(370, 300, "49");
    OutTextXY(470, 310, "Kovacs Istvan J");
    return 0;
  });
  EXPECT_FALSE(Result.ScriptRanOut);
  EXPECT_EQ(H.StepsLeft(), 0u);
  EXPECT_EQ(WinSeconds, 49);
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(WinnerName, "Kovacs Istvan J");
  EXPECT_EQ(ReadFileBytes("toplist.dat"),
            "49\r\n1500\r\n3000\r\nKovacs Istvan J\r\nM\xA2ricka\r\nT\x94rpicur\r\n");
  // The table was drawn again with the new entry.
  EXPECT_TRUE(SameRows(370, 465, 220, 300));
  EXPECT_TRUE(SameRows(470, 630, 220, 310));
}

TEST_F(BestTimesTest, RecordOnTheThirdLevelChangesOnlyItsTwoLines) {
  WidthTens = 2, WidthUnits = 9, HeightTens = 1, HeightUnits = 6;
  MinesHundreds = 0, MinesTens = 9, MinesUnits = 9;
  RestoreMenuTables();
  MainMenu[3].Checked = 0;
  MainMenu[5].Checked = 1;
  ClockElapsedSeconds = 49 * 60 + 59;
  WriteFileBytes("toplist.dat", "007\r\n 1500\r\n3000\r\nBajnok\r\nx\ny\r\n\r\n");
  HeadlessHost H;
  H.Text("Nev").Key(13);
  RunHeadless(H, [] {
    StartGraphics();
    RecordWin();
    return 0;
  });
  EXPECT_EQ(Level, 3);
  EXPECT_EQ(ReadFileBytes("toplist.dat"), "007\r\n 1500\r\n2999\r\nBajnok\r\nx\ny\r\nNev\r\n");
}

struct WinCase {
  const char* What;
  std::string StoredTime;
  std::uint16_t Hours, Minutes, Seconds;
  bool Record;
};

TEST_F(BestTimesTest, OnlyAStrictlySmallerTimeThanAValidStoredOneIsARecord) {
  const WinCase Cases[] = {
      {"an equal time", "50", 0, 0, 50, false},
      {"one second less", "50", 0, 0, 49, true},
      {"leading spaces are skipped", "  50", 0, 0, 49, true},
      {"a sign is part of a number", "+50", 0, 0, 49, true},
      {"a trailing space is no number: 0", "50 ", 0, 0, 0, false},
      {"letters: 0", "abc", 0, 0, 0, false},
      {"an empty line: 0", "", 0, 0, 0, false},
      {"a negative time is never beaten", "-5", 0, 0, 0, false},
      {"the largest 16-bit time", "32767", 9, 6, 6, true},
      // Outside 16 bits a stored time counts as 0; wrapped, 70000 would be 4464 and beaten.
      {"a time beyond 16 bits: 0", "70000", 0, 0, 49, false},
      {"a thousand digits: 0", std::string(1000, '9'), 0, 0, 49, false},
      // A game of 9 h 6 min 8 s records 32767; wrapped to 16 bits it would beat every time.
      {"a game of 32768 seconds", "50", 9, 6, 8, false},
      // 23:59:59 is 86399 seconds, capped at 32767; wrapped it would be 20863 and beat 30000.
      {"a game of almost a day", "30000", 23, 59, 59, false},
      // A day and 2 s reads 00:00:02 on the display; recorded as 2 it would beat every time.
      {"a game of a day and 2 s", "50", 24, 0, 2, false},
  };
  for (const WinCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const std::string Old = Case.StoredTime + "\r\n1500\r\n3000\r\nBajnok\r\nB\r\nC\r\n";
    WriteFileBytes("toplist.dat", Old);
    const ino_t Inode = InodeOf("toplist.dat");
    // The time recorded is the clock's whole reading; its display would show the hours less
    // whole days.
    ClockElapsedSeconds = 3600u * Case.Hours + 60u * Case.Minutes + Case.Seconds;
    HeadlessHost H;
    H.Text("Uj").Key(13);
    int Background = -1;
    const HeadlessResult Result = RunHeadless(H, [&] {
      StartGraphics();
      RecordWin();
      Background = FrameBackground();
      return 0;
    });
    EXPECT_FALSE(Result.ScriptRanOut);
    if (Case.Record) {
      EXPECT_EQ(H.StepsLeft(), 0u);
      EXPECT_EQ(ReadFileBytes("toplist.dat"),
                std::to_string(WinSeconds) + "\r\n1500\r\n3000\r\nUj\r\nB\r\nC\r\n");
    } else {
      // No name was asked for, the file was not even rewritten, and the box holds only the
      // congratulation.
      EXPECT_EQ(H.StepsLeft(), 2u);
      EXPECT_EQ(ReadFileBytes("toplist.dat"), Old);
      EXPECT_EQ(InodeOf("toplist.dat"), Inode);
      ExpectTextAt(420, 230, 565, 8, 203, 630);
      EXPECT_FALSE(Ink(203, 348, 630, 415, 8).Found());
      EXPECT_FALSE(Ink(203, 430, 630, 467, 8).Found());
      EXPECT_EQ(Background, 0);
    }
  }
  EXPECT_EQ(WinSeconds, 32767);  // the last case, capped
}

TEST_F(BestTimesTest, AnEmptyNameIsStoredAsAnEmptyLine) {
  ClockElapsedSeconds = 10;
  HeadlessHost H;
  H.Key(13);
  RunHeadless(H, [] {
    StartGraphics();
    RecordWin();
    return 0;
  });
  EXPECT_EQ(ReadFileBytes("toplist.dat"),
            "10\r\n1500\r\n3000\r\n\r\nM\xA2ricka\r\nT\x94rpicur\r\n");
}

TEST_F(BestTimesTest, ACustomFieldShowsTheTableAndAnEmptyBoxAndLeavesTheFile) {
  WidthTens = 0, WidthUnits = 8;  // a custom field of preset width still has no table line
  MainMenu[3].Checked = 0;
  MainMenu[6].Checked = 1;
  ClockElapsedSeconds = 1;
  WriteFileBytes("toplist.dat", DefaultBytes);
  const ino_t Inode = InodeOf("toplist.dat");
  HeadlessHost H;
  H.Text("Nev").Key(13);
  RunHeadless(H, [] {
    StartGraphics();
    RecordWin();
    return 0;
  });
  EXPECT_EQ(H.StepsLeft(), 2u);
  EXPECT_EQ(ReadFileBytes("toplist.dat"), DefaultBytes);
  EXPECT_EQ(InodeOf("toplist.dat"), Inode);
  ExpectTextAt(160, 220, 579, 8, 203, 630);  // the table is there
  // The message box (200, 345)-(633, 470): light green inside its rim, nothing written.
  const Span Inside = Ink(202, 347, 631, 468, 10);
  EXPECT_EQ(Inside.Min, 202);
  EXPECT_EQ(Inside.Max, 631);
  for (int Colour = 0; Colour < 16; ++Colour) {
    if (Colour != 10) {
      EXPECT_FALSE(Ink(202, 347, 631, 468, Colour).Found()) << Colour;
    }
  }
}

}  // namespace
