// The field on screen: the screen around the board with the field's flag counter, and the whole
// board redrawn from ViewGrid.
#include <cstdint>

#include "field/field.h"
#include "menu/tables.h"
#include "platform/graph.h"
#include "screen/cells.h"
#include "screen/layout.h"

void DrawScreen(std::uint8_t TopShift, std::uint8_t PanelShift, bool StartsField) {
  // A recolouring keeps the counter's value.
  if (StartsField) FlagsLeft = static_cast<std::int16_t>(MineCount());
  DrawScreenLayout(TopShift, PanelShift, FlagCountText(FlagsLeft));
}

void DrawBoard(bool NewField) {
  if (NewField) GameOver = 0;
  const int W = FieldWidth();
  const int H = FieldHeight();
  // The faces first, the one-pixel gaps between the rims included, then every cell on top.
  SetFillPattern(SolidPattern, SchemeColour);
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row)
      Bar(CellLeft(Col), CellTop(Row), CellRight(Col), CellBottom(Row));
  }
  // FrameStyle ends as the code of the bottom-right cell: the message box and the best-times
  // box are sunken only when that cell is blank at a recolouring.
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row) {
      FrameStyle = ViewGrid[Col][Row];
      DrawCell(FrameStyle, static_cast<std::int16_t>(Col), static_cast<std::int16_t>(Row));
    }
  }
}
