// The rules of play: stepping on cells, the flag toggle and its counter, the reveal after a mine
// hit, and the solved test.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "field/field.h"
#include "field/field_support.h"
#include "menu/tables.h"
#include "platform/framebuffer.h"

namespace {

// The pixels of the flag counter's box (290, 16)-(360, 32).
std::vector<std::uint8_t> CounterBox() {
  std::vector<std::uint8_t> Pixels;
  for (int Y = 16; Y <= 32; ++Y) {
    for (int X = 290; X <= 360; ++X) Pixels.push_back(static_cast<std::uint8_t>(GetPixel(X, Y)));
  }
  return Pixels;
}

}  // namespace

TEST_F(FieldTest, ToggleFlagCountsAndDrawsTheCounterCutToThreeCharacters) {
  struct Case {
    int FlagsBefore;
    bool Placing;
    int FlagsAfter;
    const char* Text;
  };
  const Case Cases[] = {{10, true, 9, "9"},        {0, true, -1, "-1"},
                        {-99, true, -100, "-10"},  {-1, false, 0, "0"},
                        {99, false, 100, "100"},   {-100, false, -99, "-99"},
                        {-999, true, -1000, "-10"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.FlagsBefore << " -> " << C.FlagsAfter);
    LoadBoard({"*..", "...", "..."});
    if (!C.Placing) ViewGrid[3][3] = CellFlag;
    FlagsLeft = static_cast<std::int16_t>(C.FlagsBefore);
    RunDrawing([&] {
      // Something stale in the box that the counter must wipe out.
      SetFillPattern(SolidPattern, 14);
      Bar(280, 10, 370, 40);
      ToggleFlag(3, 3);
      const std::vector<std::uint8_t> Drawn = CounterBox();
      // The same box drawn by hand: dark grey, the text in white centred on x = 320.
      SetFillPattern(SolidPattern, 8);
      Bar(290, 16, 360, 32);
      SetColor(15);
      OutTextXY(320, 16, C.Text);
      EXPECT_EQ(Drawn, CounterBox());
    });
    EXPECT_EQ(FlagsLeft, C.FlagsAfter);
    EXPECT_EQ(ViewGrid[3][3], C.Placing ? CellFlag : CellCovered);
  }
}

TEST_F(FieldTest, FlagPlacedAndRemovedLeavesCounterSolvedStateAndCellAsTheyWere) {
  LoadBoard({"*..", "...", "..."});
  RunDrawing([] {
    DrawCell(CellCovered, 2, 2);
    std::vector<int> Before;
    for (int Y = 50; Y <= 65; ++Y) {
      for (int X = 214; X <= 229; ++X) Before.push_back(GetPixel(X, Y));
    }
    ToggleFlag(2, 2);
    EXPECT_EQ(FlagsLeft, 0);
    EXPECT_EQ(FieldUnsolved, 1);
    ToggleFlag(2, 2);
    std::vector<int> After;
    for (int Y = 50; Y <= 65; ++Y) {
      for (int X = 214; X <= 229; ++X) After.push_back(GetPixel(X, Y));
    }
    EXPECT_EQ(Before, After) << "the flag left a trace";
  });
  EXPECT_EQ(FlagsLeft, 1);
  EXPECT_EQ(FieldUnsolved, 1);
  EXPECT_EQ(ViewGrid[2][2], CellCovered);
}

TEST_F(FieldTest, ToggleFlagOnAnOpenedOrShownCellDoesNothing) {
  const std::int16_t Codes[] = {1, 8, CellBlank, CellMine, CellFalseFlag};
  for (const std::int16_t Code : Codes) {
    SCOPED_TRACE(testing::Message() << "view code " << Code);
    LoadBoard({"*..", "...", "..."});
    ViewGrid[2][2] = Code;
    FieldUnsolved = 2;
    RunDrawing([] {
      TakeChangedRects();
      ToggleFlag(2, 2);
      EXPECT_TRUE(TakeChangedRects().empty()) << "neither the cell nor the counter is drawn";
    });
    EXPECT_EQ(ViewGrid[2][2], Code);
    EXPECT_EQ(FlagsLeft, 1);
    EXPECT_EQ(FieldUnsolved, 2) << "no solved test runs";
  }
}

TEST_F(FieldTest, SteppingOnAFlaggedMineIsAHitThatShowsAllMines) {
  LoadBoard({"F*.f", "....", "..*F"});
  RunDrawing([] {
    OpenCell(1, 3);
    ASSERT_EQ(ViewRows(), (std::vector<std::string>{"f##f", "23##", "_1#f"}));
  });
  const std::int16_t FlagsBefore = FlagsLeft;
  RunDrawing([] { StepOnCell(1, 1); });
  EXPECT_EQ(GameOver, 1);
  EXPECT_EQ(FlagsLeft, FlagsBefore);
  EXPECT_EQ(FieldUnsolved, 1);
  // Unflagged mines shown, the flag on a safe cell crossed out, the flag on a mine kept,
  // opened and covered cells as they were.
  EXPECT_EQ(ViewRows(), (std::vector<std::string>{"MM#X", "23##", "_1Mf"}));
  // Of the hit cell's magenta fill only the outline stays; its rim and mine are drawn again.
  EXPECT_EQ(GetPixel(199, 35), 5);
  EXPECT_EQ(GetPixel(214, 50), 5);
  EXPECT_EQ(GetPixel(200, 36), 15);          // raised rim, top left
  EXPECT_EQ(GetPixel(200 + 6, 37 + 6), 4);   // the mine's red middle
  EXPECT_EQ(GetPixel(200 + 4, 37 + 4), 15);  // its white glint
  EXPECT_EQ(GetPixel(15 * 4 + 185 + 1, 15 * 1 + 22 + 1),
            12);  // false flag at (4, 1): row 1, column 1
}

TEST_F(FieldTest, SteppingOnASafeFlaggedOrOpenedCellChangesNothingButRunsTheSolvedTest) {
  struct Case {
    const char* What;
    std::vector<std::string> Board;
    std::int16_t PresetView;  // put at (2, 2) before the step; -1 keeps the board's view
    int ExpectedUnsolved;
  };
  const Case Cases[] = {
      {"a flag on a safe cell", {"*..", ".f.", "..."}, -1, 1},
      {"an opened number", {"*..", "...", "..."}, 1, 1},
      {"an opened cell on a solved field", {"F..", "...", "..."}, 1, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    LoadBoard(C.Board);
    if (C.PresetView >= 0) ViewGrid[2][2] = C.PresetView;
    const std::vector<std::string> Before = ViewRows();
    FieldUnsolved = 2;
    RunDrawing([] {
      TakeChangedRects();
      StepOnCell(2, 2);
      EXPECT_TRUE(TakeChangedRects().empty()) << "something was drawn";
    });
    EXPECT_EQ(ViewRows(), Before);
    EXPECT_EQ(GameOver, 0);
    EXPECT_EQ(FieldUnsolved, C.ExpectedUnsolved);
  }
}

TEST_F(FieldTest, CheckSolvedWantsEveryMineFlaggedAndNoFlagLeftOver) {
  struct Case {
    const char* What;
    std::vector<std::string> Board;
    int FlagsLeft;
    int Expected;
  };
  const Case Cases[] = {
      {"every mine flagged, safe cells covered", {"F.", ".F"}, 0, 0},
      {"an extra flag", {"F.", ".f"}, -1, 1},
      {"a mine without a flag", {"F.", ".*"}, 1, 1},
      {"no mines and no flags", {"..", ".."}, 0, 0},
      {"no mines and one flag", {"..", ".f"}, -1, 1},
      {"the last cell's mine is checked too", {"F..", "...", "..*"}, 1, 1},
      {"all flagged but the counter is off", {"F.", ".F"}, 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    LoadBoard(C.Board);
    FlagsLeft = static_cast<std::int16_t>(C.FlagsLeft);
    FieldUnsolved = 2;
    CheckSolved();
    EXPECT_EQ(FieldUnsolved, C.Expected);
  }
}

TEST_F(FieldTest, RemovingTheExtraFlagSolvesTheFieldAtOnce) {
  LoadBoard({"F..", "..f", "..."});
  EXPECT_EQ(FlagsLeft, -1);
  RunDrawing([] { ToggleFlag(3, 2); });
  EXPECT_EQ(FlagsLeft, 0);
  EXPECT_EQ(FieldUnsolved, 0);
}

TEST_F(FieldTest, AFieldWithoutMinesIsSolvedAtTheFirstTest) {
  ClearGrids();
  SetSize(3, 2, 0);
  PlaceMines(0, 3, 2);
  CountNeighbours();
  FlagsLeft = 0;
  RunDrawing([] { StepOnCell(3, 2); });
  EXPECT_EQ(FieldUnsolved, 0);
  EXPECT_EQ(ViewRows(), (std::vector<std::string>{"___", "___"}));
}

TEST_F(FieldTest, TheRulesWorkWithTheSizeDigitsOfTheMomentOverTheOldGrids) {
  // A 4 x 4 field, then the size counters shrink it to 3 x 3 without a new build: the mine at
  // (4, 4) now lies beyond the field, and no rule looks at it any more.
  LoadBoard({"F...", "....", "....", "...*"});
  SetSize(3, 3, 1);
  FlagsLeft = 0;
  CheckSolved();
  EXPECT_EQ(FieldUnsolved, 0) << "the mine beyond the field counted";

  RunDrawing([] { OpenCell(3, 1); });
  EXPECT_EQ(ViewRows(), (std::vector<std::string>{"f1_", "11_", "__1"}));
  for (int Row = 1; Row <= 4; ++Row) EXPECT_EQ(ViewGrid[4][Row], CellCovered) << "row " << Row;
  for (int Col = 1; Col <= 4; ++Col) EXPECT_EQ(ViewGrid[Col][4], CellCovered) << "col " << Col;

  // A hit on the flagged mine reveals nothing beyond the field either.
  RunDrawing([] { StepOnCell(1, 1); });
  EXPECT_EQ(GameOver, 1);
  EXPECT_EQ(ViewGrid[1][1], CellMine);
  EXPECT_EQ(ViewGrid[4][4], CellCovered);
}
