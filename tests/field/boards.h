// Small boards for the minefield tests: a field written as ASCII rows, and the view of the field
// read back as rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "field/field.h"
#include "support/sizes.h"

// Builds a field from rows, top row first: '.' a covered safe cell, '*' a covered mine, 'f' a flag
// on a safe cell, 'F' a flag on a mine. The size digits and FlagsLeft follow the board.
inline void LoadBoard(const std::vector<std::string>& Rows) {
  const int H = static_cast<int>(Rows.size());
  const int W = static_cast<int>(Rows[0].size());
  ClearGrids();
  int Mines = 0;
  int Flags = 0;
  for (int Row = 1; Row <= H; ++Row) {
    for (int Col = 1; Col <= W; ++Col) {
      const char Cell = Rows[static_cast<std::size_t>(Row - 1)][static_cast<std::size_t>(Col - 1)];
      if (Cell == '*' || Cell == 'F') {
        MineGrid[Col][Row] = CellMine;
        ++Mines;
      }
      if (Cell == 'f' || Cell == 'F') {
        ViewGrid[Col][Row] = CellFlag;
        ++Flags;
      }
    }
  }
  SetSize(W, H, Mines);
  CountNeighbours();
  FlagsLeft = static_cast<std::int16_t>(Mines - Flags);
}

// The view of the field as rows: '#' covered, '1'..'8' a number, 'f' a flag, '_' blank,
// 'M' a shown mine, 'X' a false flag, '?' anything else.
inline std::vector<std::string> ViewRows() {
  std::vector<std::string> Rows;
  for (int Row = 1; Row <= FieldHeight(); ++Row) {
    std::string Line;
    for (int Col = 1; Col <= FieldWidth(); ++Col) {
      const std::int16_t Code = ViewGrid[Col][Row];
      if (Code == CellCovered) {
        Line += '#';
      } else if (Code >= 1 && Code <= 8) {
        Line += static_cast<char>('0' + Code);
      } else if (Code == CellFlag) {
        Line += 'f';
      } else if (Code == CellBlank) {
        Line += '_';
      } else if (Code == CellMine) {
        Line += 'M';
      } else if (Code == CellFalseFlag) {
        Line += 'X';
      } else {
        Line += '?';
      }
    }
    Rows.push_back(Line);
  }
  return Rows;
}
