// Opening a cell: a number opens alone, a blank cell opens its covered neighbours in turn,
// depth first, so a whole blank region and its numbered rim appear cell by cell.
#include <cstdint>

#include "field/field.h"
#include "screen/cells.h"

void OpenCell(std::int16_t Col, std::int16_t Row) {
  if (ViewGrid[Col][Row] != CellCovered) return;
  const std::int16_t Content = MineGrid[Col][Row];
  if (Content >= 1 && Content <= 8) {
    DrawCell(Content, Col, Row);
    ViewGrid[Col][Row] = Content;
    return;
  }
  if (Content == CellMine) return;

  DrawCell(CellBlank, Col, Row);
  // Marked before any neighbour is visited: that mark keeps the recursion from coming back.
  // Each level holds two coordinates, so even the 841 nested calls of an empty 29 x 29 field
  // stay small.
  ViewGrid[Col][Row] = CellBlank;

  // Each neighbour's call runs to its end before the next neighbour is looked at, and the size
  // is read afresh at each test, as the field may have been resized without a rebuild.
  struct Step {
    int DC;
    int DR;
  };
  static constexpr Step Order[8] = {{1, 0}, {0, 1},  {-1, 0}, {0, -1},
                                    {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const Step& S : Order) {
    const int C = Col + S.DC;
    const int R = Row + S.DR;
    if (C < 1 || C > FieldWidth() || R < 1 || R > FieldHeight()) continue;
    if (ViewGrid[C][R] == CellCovered) {
      OpenCell(static_cast<std::int16_t>(C), static_cast<std::int16_t>(R));
    }
  }
}
