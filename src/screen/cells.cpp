// The cells on screen: the one-pixel 3-D rim that cells and boxes carry, and one cell drawn from
// its view code.
#include "screen/cells.h"

#include <cstddef>

#include "menu/engine.h"
#include "menu/tables.h"
#include "platform/graph.h"
#include "screen/sprites.h"

std::int16_t SchemeColour = 2;
std::int16_t FrameStyle = 1;

void DrawBevel(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t Style) {
  // The same rim as the menus' frames, without their pointer hiding: the callers draw with the
  // pointer hidden already.
  DrawRim(X1, Y1, X2, Y2, Style != 10);
}

void DrawCell(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row) {
  const auto X1 = static_cast<std::int16_t>(CellLeft(Col));
  const auto Y1 = static_cast<std::int16_t>(CellTop(Row));
  const auto X2 = static_cast<std::int16_t>(CellRight(Col));
  const auto Y2 = static_cast<std::int16_t>(CellBottom(Row));
  const int SpriteX = SpriteLeft(Col);
  const int SpriteY = SpriteTop(Row);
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
