// Opening cells, seen through every DrawCell call: a number alone, the flood through blank cells,
// flags that block it, and the depth-first order in which the cells appear on the largest empty
// field. Nothing else shows that order: no two cells' drawings overlap, so the final picture holds
// none, and the changed rectangles promise none either.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "field/boards.h"
#include "field/drawn_cells/recording_cells.h"
#include "field/field.h"
#include "support/in_handler.h"

namespace {

class DrawnCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGrids();
    DrawnCells.clear();
  }
};

TEST_F(DrawnCellsTest, OpenCellOnSmallBoards) {
  struct Case {
    const char* What;
    std::vector<std::string> Board;
    int Col, Row;
    std::vector<std::string> View;
  };
  const Case Cases[] = {
      {"a numbered cell opens alone", {"*..", "...", "..."}, 2, 1, {"#1#", "###", "###"}},
      {"a corner floods to the numbered rim", {"...", "...", "..*"}, 1, 1, {"___", "_11", "_1#"}},
      {"the far corner takes only neighbours inside",
       {"*...", "....", "...."},
       4,
       3,
       {"#1__", "11__", "____"}},
      {"a wall of flags blocks the way",
       {"..f..", "..f..", "..f.."},
       1,
       1,
       {"__f##", "__f##", "__f##"}},
      {"a flag inside a region keeps its flag",
       {".....", "..f..", "....."},
       1,
       1,
       {"_____", "__f__", "_____"}},
      {"a whole field without mines", {"....", "....", "...."}, 3, 2, {"____", "____", "____"}},
      {"a covered mine is left alone", {"*.", ".."}, 1, 1, {"##", "##"}},
      {"one cell", {"."}, 1, 1, {"_"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    LoadBoard(C.Board);
    DrawnCells.clear();
    RunInHandler(
        [&] { OpenCell(static_cast<std::int16_t>(C.Col), static_cast<std::int16_t>(C.Row)); });
    EXPECT_EQ(ViewRows(), C.View);

    // Every opened cell is drawn exactly once, with the code it ends with.
    std::set<std::pair<int, int>> Seen;
    for (const DrawnCell& D : DrawnCells) {
      EXPECT_TRUE(Seen.insert({D.Col, D.Row}).second) << "drawn twice: " << D.Col << "," << D.Row;
      EXPECT_EQ(D.Code, ViewGrid[D.Col][D.Row]);
    }
    int Opened = 0;
    for (const std::string& Line : C.View) {
      for (const char Ch : Line) Opened += Ch == '_' || (Ch >= '1' && Ch <= '8');
    }
    EXPECT_EQ(static_cast<int>(DrawnCells.size()), Opened);
    // Nothing outside the field was written.
    for (int Col = 0; Col < GridSize; ++Col) {
      for (int Row = 0; Row < GridSize; ++Row) {
        if (Col < 1 || Col > FieldWidth() || Row < 1 || Row > FieldHeight()) {
          ASSERT_EQ(ViewGrid[Col][Row], 0) << Col << "," << Row;
        }
      }
    }
  }
}

TEST_F(DrawnCellsTest, OpeningTheLargestEmptyFieldNests841CallsInDepthFirstOrder) {
  ClearGrids();
  SetSize(29, 29, 0);
  DrawnCells.clear();
  const HeadlessResult Result = RunInHandler([] { OpenCell(1, 1); });
  EXPECT_FALSE(Result.ScriptRanOut);
  ASSERT_EQ(DrawnCells.size(), 841u);

  // Right along row 1, down column 29, left along row 29, then snaking up through columns 1 to
  // 28: row 28 left to right, row 27 right to left, ... row 2 left to right.
  std::vector<DrawnCell> Expected;
  for (std::int16_t Col = 1; Col <= 29; ++Col) Expected.push_back({CellBlank, Col, 1});
  for (std::int16_t Row = 2; Row <= 29; ++Row) Expected.push_back({CellBlank, 29, Row});
  for (std::int16_t Col = 28; Col >= 1; --Col) Expected.push_back({CellBlank, Col, 29});
  for (std::int16_t Row = 28; Row >= 2; --Row) {
    const bool LeftToRight = Row % 2 == 0;
    for (std::int16_t I = 1; I <= 28; ++I) {
      Expected.push_back({CellBlank, static_cast<std::int16_t>(LeftToRight ? I : 29 - I), Row});
    }
  }
  ASSERT_EQ(Expected.size(), 841u);
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    ASSERT_EQ(DrawnCells[I], Expected[I])
        << "call " << I << " drew " << DrawnCells[I].Col << "," << DrawnCells[I].Row;
  }
  for (int Col = 1; Col <= 29; ++Col) {
    for (int Row = 1; Row <= 29; ++Row) ASSERT_EQ(ViewGrid[Col][Row], CellBlank);
  }
}

}  // namespace
