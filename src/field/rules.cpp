// The rules of play: stepping on a cell, the flag toggle with its counter, the reveal after a
// mine hit, and the solved test (every mine flagged and no flag left over).
#include <cstdint>

#include "field/field.h"
#include "input/mouse.h"
#include "menu/tables.h"
#include "platform/graph.h"
#include "screen/cells.h"
#include "screen/layout.h"
#include "screen/sprites.h"

void StepOnCell(std::int16_t Col, std::int16_t Row) {
  MouseHide();
  // A flag does not protect a mine: the step goes through whatever the cell shows.
  if (MineGrid[Col][Row] == CellMine) {
    SetFillPattern(SolidPattern, 5);
    Bar(CellLeft(Col), CellTop(Row), CellRight(Col), CellBottom(Row));
    PutImage(SpriteLeft(Col), SpriteTop(Row), MineSprite.data(), XORPut);
    ViewGrid[Col][Row] = CellMine;
    GameOver = 1;
    // Draws the hit cell again like every other shown mine; only the one-pixel outline of the
    // magenta fill stays visible.
    ShowAllMines();
  } else {
    OpenCell(Col, Row);
  }
  CheckSolved();
}

void ToggleFlag(std::int16_t Col, std::int16_t Row) {
  MouseHide();
  // Opened and shown cells take no flag, and then no solved test runs either.
  if (ViewGrid[Col][Row] != CellCovered && ViewGrid[Col][Row] != CellFlag) return;
  ViewGrid[Col][Row] = ViewGrid[Col][Row] == CellFlag ? CellCovered : CellFlag;
  DrawCell(ViewGrid[Col][Row], Col, Row);
  // Flags are not limited, so the count goes below zero with more flags than mines.
  FlagsLeft =
      static_cast<std::int16_t>(ViewGrid[Col][Row] == CellCovered ? FlagsLeft + 1 : FlagsLeft - 1);
  RedrawFlagCount(FlagsLeft);
  CheckSolved();
}

void ShowAllMines() {
  const int W = FieldWidth();
  const int H = FieldHeight();
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row) {
      const auto C = static_cast<std::int16_t>(Col);
      const auto R = static_cast<std::int16_t>(Row);
      // Flags on mines stay flags.
      if (MineGrid[Col][Row] == CellMine && ViewGrid[Col][Row] != CellFlag) {
        DrawCell(CellMine, C, R);
        ViewGrid[Col][Row] = CellMine;
      }
      if (ViewGrid[Col][Row] == CellFlag && MineGrid[Col][Row] != CellMine) {
        DrawCell(CellFalseFlag, C, R);
        ViewGrid[Col][Row] = CellFalseFlag;
      }
    }
  }
}

void CheckSolved() {
  FieldUnsolved = 0;
  const int W = FieldWidth();
  const int H = FieldHeight();
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row) {
      if (MineGrid[Col][Row] == CellMine && ViewGrid[Col][Row] != CellFlag) FieldUnsolved = 1;
    }
  }
  // With every mine flagged, a flag left over elsewhere shows up as a count below zero.
  if (FlagsLeft != 0) FieldUnsolved = 1;
}
