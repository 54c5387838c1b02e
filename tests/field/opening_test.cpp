// Opening cells: cells that are already open, flagged or shown stay as they are and are not drawn
// again. The flood itself and its order are tested in drawn_cells/, which sees every cell drawn.
#include <gtest/gtest.h>

#include <cstdint>

#include "field/field.h"
#include "field/field_support.h"
#include "platform/framebuffer.h"

TEST_F(FieldTest, OpenCellLeavesOpenedFlaggedAndShownCellsWithoutARedraw) {
  const std::int16_t Codes[] = {3, CellFlag, CellBlank, CellMine, CellFalseFlag};
  for (const std::int16_t Code : Codes) {
    SCOPED_TRACE(testing::Message() << "view code " << Code);
    LoadBoard({"...", "...", "..."});
    ViewGrid[2][2] = Code;
    RunDrawing([] {
      TakeChangedRects();
      OpenCell(2, 2);
      EXPECT_TRUE(TakeChangedRects().empty()) << "the cell was redrawn";
    });
    EXPECT_EQ(ViewGrid[2][2], Code);
    EXPECT_EQ(ViewRows()[0], "###");
  }
}
