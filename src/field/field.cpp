// The field's size digits, the two cell grids with the state of the game on them, and the
// building of a field: clearing, random mines, neighbour counts. The size and the mine count are
// read from the digits each time, never kept.
#include "field/field.h"

#include "platform/runtime.h"

std::int16_t WidthTens = 0, WidthUnits = 8, HeightTens = 0, HeightUnits = 8;
std::int16_t MinesHundreds = 0, MinesTens = 1, MinesUnits = 0;

int FieldWidth() {
  return 10 * WidthTens + WidthUnits;
}
int FieldHeight() {
  return 10 * HeightTens + HeightUnits;
}
int MineCount() {
  return 100 * MinesHundreds + 10 * MinesTens + MinesUnits;
}

void SetFieldDefaults() {
  WidthTens = 0;
  WidthUnits = 8;
  HeightTens = 0;
  HeightUnits = 8;
  MinesHundreds = 0;
  MinesTens = 1;
  MinesUnits = 0;
}

std::int16_t MineGrid[GridSize][GridSize];
std::int16_t ViewGrid[GridSize][GridSize];

// The game loop sets these again at the start of every game.
std::int16_t FieldUnsolved = 2;
std::int16_t FlagsLeft = 10;
std::int16_t GameOver = 0;

void ClearGrids() {
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      ViewGrid[Col][Row] = CellCovered;
      MineGrid[Col][Row] = 0;
    }
  }
}

void PlaceMines(std::int16_t Mines, std::int16_t Columns, std::int16_t Rows) {
  // Reseeded on every call, also when no mine is to be placed.
  Randomize();
  // The original draws until it has placed every mine, so a count above the number of cells
  // (a 1 x 1 field with 10 mines, set with the size counters and never confirmed) hung the game
  // for good. We place as many mines as there are cells instead.
  const int Cells = (Columns < 1 || Rows < 1) ? 0 : Columns * Rows;
  const int Count = Mines > Cells ? Cells : Mines;
  if (Count < 1) return;
  for (int I = 1; I <= Count; ++I) {
    int Col = 0;
    int Row = 0;
    do {
      // The column is always drawn before the row.
      Col = Random(Columns) + 1;
      Row = Random(Rows) + 1;
    } while (MineGrid[Col][Row] == CellMine);
    MineGrid[Col][Row] = CellMine;
  }
}

void CountNeighbours() {
  const int W = FieldWidth();
  const int H = FieldHeight();
  // Every mine adds one to each cell of its 3 x 3 block that is not a mine itself; the blocks
  // of mines on the edge reach into the ring around the field, which is cleared afterwards.
  for (int Col = 1; Col <= W; ++Col) {
    for (int Row = 1; Row <= H; ++Row) {
      if (MineGrid[Col][Row] != CellMine) continue;
      for (int DC = -1; DC <= 1; ++DC) {
        for (int DR = -1; DR <= 1; ++DR) {
          std::int16_t& Cell = MineGrid[Col + DC][Row + DR];
          if (Cell != CellMine) ++Cell;
        }
      }
    }
  }
  for (int C = 0; C <= W + 1; ++C) {
    MineGrid[C][0] = 0;
    MineGrid[C][H + 1] = 0;
  }
  for (int R = 0; R <= H + 1; ++R) {
    MineGrid[0][R] = 0;
    MineGrid[W + 1][R] = 0;
  }
}
