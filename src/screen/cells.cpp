// The cells on screen: the one-pixel 3-D rim that cells and boxes carry, one cell drawn from its
// view code, and the whole board. Cell (c, r) covers (15c + 184, 15r + 20)-(15c + 199, 15r + 35),
// so neighbouring cells share their edge line.
#include "screen/cells.h"

#include "field/field.h"
#include "game/sizes.h"
#include "game/state.h"
#include "menu/tables.h"
#include "platform/graph.h"
#include "screen/sprites.h"

std::int16_t FrameStyle = 1;
void (*CellDrawnWatcher)(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row) = nullptr;

void DrawBevel(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t Style) {
  // The outermost pixel row and column stay as they are; the top line stops short so that the
  // top-right and bottom-left corners belong to the dark (or, sunken, the white) lines. The
  // colour left in force is what the boxes write their texts in.
  SetColor(Style == 10 ? 8 : 15);
  Line(X1 + 1, Y1 + 1, X2 - 2, Y1 + 1);
  Line(X1 + 1, Y1 + 1, X1 + 1, Y2 - 1);
  SetColor(Style == 10 ? 15 : 8);
  Line(X2 - 1, Y1 + 1, X2 - 1, Y2 - 1);
  Line(X2 - 1, Y2 - 1, X1 + 1, Y2 - 1);
}

void DrawCell(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row) {
  const auto X1 = static_cast<std::int16_t>(15 * Col + 184);
  const auto Y1 = static_cast<std::int16_t>(15 * Row + 20);
  const auto X2 = static_cast<std::int16_t>(15 * Col + 199);
  const auto Y2 = static_cast<std::int16_t>(15 * Row + 35);
  const int SpriteX = 15 * Col + 185;
  const int SpriteY = 15 * Row + 22;
  if (CellDrawnWatcher != nullptr) CellDrawnWatcher(ViewCode, Col, Row);
  // The rim drawn after a sprite covers the sprite's column 0 and row 12.
  if (ViewCode == CellCovered) {
    SetFillPattern(SolidPattern, SchemeColour);
    Bar(X1, Y1, X2, Y2);
  } else if (ViewCode >= 1 && ViewCode <= 8) {
    PutImage(SpriteX, SpriteY, SpriteTable[static_cast<std::size_t>(ViewCode + 2)], CopyPut);
  } else if (ViewCode == CellFlag) {
    PutImage(SpriteX, SpriteY, SpriteTable[0], CopyPut);
  } else if (ViewCode == CellMine) {
    PutImage(SpriteX, SpriteY, SpriteTable[1], CopyPut);
  } else if (ViewCode == CellFalseFlag) {
    PutImage(SpriteX, SpriteY, SpriteTable[2], CopyPut);
  }
  // A blank cell gets only a sunken rim: its inside keeps the face it had while covered, so
  // it shows the old scheme colour until DrawBoard repaints the faces.
  DrawBevel(X1, Y1, X2, Y2, ViewCode == CellBlank ? 10 : 0);
}

void DrawBoard(bool NewField) {
  if (NewField) GameOver = 0;
  const int W = FieldWidth();
  const int H = FieldHeight();
  // The faces first, the one-pixel gaps between the rims included, then every cell on top.
  SetFillPattern(SolidPattern, SchemeColour);
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row) {
      Bar(15 * Col + 184, 15 * Row + 20, 15 * Col + 199, 15 * Row + 35);
    }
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
