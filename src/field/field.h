// The minefield: its size and mine count as seven decimal digits, what each cell holds (MineGrid)
// and what the player sees of it (ViewGrid), the state of the game on it, the building of a
// field, the opening of cells, flags, the mine hit and the solved test.
#pragma once

#include <cstdint>

#include "screen/cells.h"  // the view codes

// The size and the mine count, held as decimal digits and nowhere else.
extern std::int16_t WidthTens, WidthUnits, HeightTens, HeightUnits;
extern std::int16_t MinesHundreds, MinesTens, MinesUnits;

// Computed from the digits wherever they are needed; never stored.
int FieldWidth();
int FieldHeight();
int MineCount();
// The digits of the start: an 8 x 8 field with 10 mines.
void SetFieldDefaults();

inline constexpr int GridSize = 31;  // indices 0..30; the field is columns 1..W, rows 1..H

// Indexed [column][row]. MineGrid: 0..8 neighbour count, or CellMine. ViewGrid: the view codes.
extern std::int16_t MineGrid[GridSize][GridSize];
extern std::int16_t ViewGrid[GridSize][GridSize];

// 2: no solved test yet in this game; 1: not solved; 0: solved.
extern std::int16_t FieldUnsolved;
// MineCount minus the flags on the board; negative with more flags than mines.
extern std::int16_t FlagsLeft;
// 1 after a mine was stepped on: the board ignores cell actions until a new field is drawn.
extern std::int16_t GameOver;

void ClearGrids();
void PlaceMines(std::int16_t Mines, std::int16_t Columns, std::int16_t Rows);
void CountNeighbours();

void OpenCell(std::int16_t Col, std::int16_t Row);
void StepOnCell(std::int16_t Col, std::int16_t Row);
void ToggleFlag(std::int16_t Col, std::int16_t Row);
void ShowAllMines();
void CheckSolved();

// The screen around the board with the flag counter; StartsField: the call starts a field
// (FlagsLeft := MineCount), otherwise it only recolours.
void DrawScreen(std::uint8_t TopShift, std::uint8_t PanelShift, bool StartsField);
// The whole board from ViewGrid. NewField: a new field (clears GameOver); otherwise a recolouring.
void DrawBoard(bool NewField);
