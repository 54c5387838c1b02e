// Building a field: random mine placement and the neighbour counts with their ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "field/field.h"
#include "field/field_support.h"
#include "platform/runtime.h"

namespace {

// Both ranges include their ends, and the bounds are not clipped to the grid, so callers must stay
// below GridSize. Only CellMine counts; a neighbour count in a cell adds nothing, so this works
// before and after CountNeighbours.
int MinesIn(int FromCol, int ToCol, int FromRow, int ToRow) {
  int Count = 0;
  for (int Col = FromCol; Col <= ToCol; ++Col) {
    for (int Row = FromRow; Row <= ToRow; ++Row) Count += MineGrid[Col][Row] == CellMine;
  }
  return Count;
}

// The neighbour count the slow way, looking at each of the eight neighbours inside the field.
int ReferenceCount(int Col, int Row, int W, int H) {
  int Count = 0;
  for (int C = Col - 1; C <= Col + 1; ++C) {
    for (int R = Row - 1; R <= Row + 1; ++R) {
      // The cell itself is skipped and the range is cut to 1..W and 1..H, so ring values are never
      // read. A corner cell such as (1, 1) looks at three neighbours, not eight.
      if ((C != Col || R != Row) && C >= 1 && C <= W && R >= 1 && R <= H &&
          MineGrid[C][R] == CellMine) {
        ++Count;
      }
    }
  }
  return Count;
}

// Differs from 0, from a mine (11) and from every possible count (0 to 8), so a clear, a mine or a
// single increment landing on it shows.
constexpr std::int16_t Marker = 77;

// Puts the marker into every cell beyond the ring around a W x H field.
void MarkBeyondRing(int W, int H) {
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      // For an 8 x 8 field this leaves indices 0..9 alone and fills every cell with a column or
      // row of 10 or more.
      if (Col > W + 1 || Row > H + 1) MineGrid[Col][Row] = Marker;
    }
  }
}

// Needs MarkBeyondRing with the same W and H before CountNeighbours ran, otherwise the marker
// comparison means nothing. The checks do not stop at a failure, so one run lists every wrong
// cell.
void ExpectRingClearAndBeyondUntouched(int W, int H) {
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      const bool Beyond = Col > W + 1 || Row > H + 1;
      // Beyond is ruled out first because column 0 and row 0 run the whole length of the grid: on
      // an 8 x 8 field (0, 9) is a ring corner, but (0, 10) must still hold the marker.
      const bool Ring = !Beyond && (Col == 0 || Row == 0 || Col == W + 1 || Row == H + 1);
      if (Beyond) {
        EXPECT_EQ(MineGrid[Col][Row], Marker) << "beyond the ring at " << Col << "," << Row;
      }
      if (Ring) {
        EXPECT_EQ(MineGrid[Col][Row], 0) << "ring at " << Col << "," << Row;
      }
    }
  }
}

}  // namespace

TEST_F(FieldTest, ClearGridsZeroesBothGridsWhole) {
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      MineGrid[Col][Row] = 5;
      ViewGrid[Col][Row] = 9;
    }
  }
  ClearGrids();
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      ASSERT_EQ(MineGrid[Col][Row], 0);
      ASSERT_EQ(ViewGrid[Col][Row], 0);
    }
  }
}

TEST_F(FieldTest, PlaceMinesPutsDistinctMinesInsideTheFieldOnly) {
  struct Case {
    int W, H, Mines, Expected;
  };
  // The last three ask for more mines than cells: the count is clamped (the original hung).
  const Case Cases[] = {{8, 8, 10, 10}, {16, 16, 40, 40},  {29, 16, 99, 99},   {3, 3, 0, 0},
                        {3, 3, -5, 0},  {1, 1, 1, 1},      {29, 29, 841, 841}, {1, 1, 10, 1},
                        {2, 3, 7, 6},   {29, 29, 799, 799}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << " x " << C.H << " with " << C.Mines);
    RunDrawing([&] {
      // The grids are shared by all cases, so the mines of the previous case would otherwise enter
      // the counts below.
      ClearGrids();
      PlaceMines(static_cast<std::int16_t>(C.Mines), static_cast<std::int16_t>(C.W),
                 static_cast<std::int16_t>(C.H));
    });
    EXPECT_EQ(MinesIn(1, C.W, 1, C.H), C.Expected);
    // Equal totals for the field and for 0..30 leave no room for a mine in the ring or past it.
    EXPECT_EQ(MinesIn(0, 30, 0, 30), C.Expected) << "a mine outside the field";
    for (int Col = 0; Col < GridSize; ++Col) {
      for (int Row = 0; Row < GridSize; ++Row) {
        // Placement alone must write no neighbour counts; those come from CountNeighbours.
        ASSERT_TRUE(MineGrid[Col][Row] == 0 || MineGrid[Col][Row] == CellMine);
        ASSERT_EQ(ViewGrid[Col][Row], 0);
      }
    }
  }
}

TEST_F(FieldTest, PlaceMinesReseedsFromTheTimeOfDayOnEveryCallEvenWithoutMines) {
  Host.SetTimeOfDay(123456);
  RunDrawing([] {
    Randomize();
    const int First = Random(30000);
    const int Second = Random(30000);
    // Moves the generator off the time-of-day sequence, so the first two numbers can come back
    // only if PlaceMines seeds again. They also show that placing zero mines draws no number.
    SetRandomSeed(999);
    PlaceMines(0, 8, 8);
    EXPECT_EQ(Random(30000), First);
    EXPECT_EQ(Random(30000), Second);
  });
}

TEST_F(FieldTest, PlaceMinesDrawsTheColumnFirstAndBothAgainOnAHit) {
  // A crowded 5 x 3 field forces many hits; the same generator replayed by hand must give the
  // same mines only if the column comes first and a hit throws away both numbers.
  Host.SetTimeOfDay(4711);
  RunDrawing([] {
    ClearGrids();
    PlaceMines(12, 5, 3);
    std::int16_t Placed[GridSize][GridSize] = {};
    for (int Col = 1; Col <= 5; ++Col) {
      for (int Row = 1; Row <= 3; ++Row) Placed[Col][Row] = MineGrid[Col][Row];
    }

    // The host's time of day has not been changed since PlaceMines ran, so this restarts the same
    // random sequence from its first number.
    Randomize();
    bool Expected[6][4] = {};
    for (int I = 0; I < 12;) {
      const int Col = Random(5) + 1;
      const int Row = Random(3) + 1;
      if (Expected[Col][Row]) continue;
      Expected[Col][Row] = true;
      ++I;
    }
    for (int Col = 1; Col <= 5; ++Col) {
      for (int Row = 1; Row <= 3; ++Row) {
        EXPECT_EQ(Placed[Col][Row] == CellMine, Expected[Col][Row]) << Col << "," << Row;
      }
    }
  });
}

TEST_F(FieldTest, CountNeighboursOnSmallBoards) {
  struct Case {
    std::vector<std::string> Mines;
    std::vector<std::string> Counts;  // '*' stays a mine (11)
  };
  const Case Cases[] = {
      {{"*..", "..."}, {"*10", "110"}},
      {{"**.", "...", "..."}, {"**1", "221", "000"}},
      {{".*.", "*.*", ".*."}, {"2*2", "*4*", "2*2"}},
      {{"*"}, {"*"}},
      {{"**", "**"}, {"**", "**"}},
      {{"....", "...."}, {"0000", "0000"}},
      {{"............................*"}, {"...........................1*"}},
      {{"*", ".", "."}, {"*", "1", "0"}},
  };
  for (const Case& C : Cases) {
    const int W = static_cast<int>(C.Mines[0].size());
    const int H = static_cast<int>(C.Mines.size());
    SCOPED_TRACE(testing::Message() << C.Mines[0] << " (" << W << " x " << H << ")");
    ClearGrids();
    // The mine total stays 0 although mines are set by hand: the counts must follow the grid, not
    // the configured number.
    SetSize(W, H, 0);
    for (int Row = 1; Row <= H; ++Row) {
      for (int Col = 1; Col <= W; ++Col) {
        if (C.Mines[Row - 1][Col - 1] == '*') MineGrid[Col][Row] = CellMine;
      }
    }
    // Has to come before CountNeighbours, so that a stray write past the ring changes a marker.
    MarkBeyondRing(W, H);
    CountNeighbours();
    for (int Row = 1; Row <= H; ++Row) {
      for (int Col = 1; Col <= W; ++Col) {
        const char Want = C.Counts[Row - 1][Col - 1];
        // A digit becomes its value, so the '4' in the middle of the third board expects 4, from
        // the mines above, below, left and right.
        const int Expected = Want == '*' ? CellMine : Want == '.' ? 0 : Want - '0';
        EXPECT_EQ(MineGrid[Col][Row], Expected) << "cell " << Col << "," << Row;
      }
    }
    ExpectRingClearAndBeyondUntouched(W, H);
  }
}

TEST_F(FieldTest, CountNeighboursOnTallAndWideFieldsClearsTheFarRingAtIndex30) {
  // Mines along every edge of a 29 x 29 field push increments into column and row 30.
  ClearGrids();
  SetSize(29, 29, 0);
  // The odd steps end exactly on 29, so all four corners are mines and each edge alternates mine
  // and free cell.
  for (int I = 1; I <= 29; I += 2) {
    MineGrid[I][1] = MineGrid[I][29] = MineGrid[1][I] = MineGrid[29][I] = CellMine;
  }
  CountNeighbours();
  for (int I = 0; I <= 30; ++I) {
    EXPECT_EQ(MineGrid[30][I], 0) << "column 30, row " << I;
    EXPECT_EQ(MineGrid[I][30], 0) << "row 30, column " << I;
    EXPECT_EQ(MineGrid[0][I], 0) << "column 0, row " << I;
    EXPECT_EQ(MineGrid[I][0], 0) << "row 0, column " << I;
  }
  EXPECT_EQ(MineGrid[2][1], 2);  // the mines at (1, 1) and (3, 1)
  EXPECT_EQ(MineGrid[2][2], 3);  // (1, 1), (3, 1) and (1, 3)
  EXPECT_EQ(MineGrid[15][15], 0);
}

TEST_F(FieldTest, GeneratedFieldsMatchTheSlowCount) {
  struct Case {
    int W, H, Mines;
    std::uint32_t TimeOfDay;
  };
  const Case Cases[] = {{8, 8, 10, 1},    {16, 16, 40, 2}, {29, 16, 99, 3},
                        {29, 29, 300, 4}, {1, 29, 9, 5},   {29, 1, 9, 6}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << " x " << C.H << " with " << C.Mines);
    SetSize(C.W, C.H, C.Mines);
    // Must be set before PlaceMines, which seeds from it; a fixed time per case makes each layout
    // repeatable.
    Host.SetTimeOfDay(C.TimeOfDay);
    RunDrawing([&] {
      ClearGrids();
      // Size and mine total are read back from what SetSize stored, so a value that did not
      // survive storing would fail the mine count below.
      PlaceMines(static_cast<std::int16_t>(MineCount()), static_cast<std::int16_t>(FieldWidth()),
                 static_cast<std::int16_t>(FieldHeight()));
    });
    MarkBeyondRing(C.W, C.H);
    CountNeighbours();
    // Checked after counting: a mine that had been incremented would no longer equal CellMine and
    // would be missing here.
    EXPECT_EQ(MinesIn(1, C.W, 1, C.H), C.Mines);
    for (int Col = 1; Col <= C.W; ++Col) {
      for (int Row = 1; Row <= C.H; ++Row) {
        if (MineGrid[Col][Row] == CellMine) continue;
        ASSERT_EQ(MineGrid[Col][Row], ReferenceCount(Col, Row, C.W, C.H)) << Col << "," << Row;
      }
    }
    ExpectRingClearAndBeyondUntouched(C.W, C.H);
  }
}
