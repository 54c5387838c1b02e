// The minefield: what each cell holds (MineGrid) and what the player sees of it (ViewGrid), the
// building of a field, the opening of cells, flags, the mine hit and the solved test.
#pragma once

#include <cstdint>

inline constexpr int GridSize = 31;  // indices 0..30; the field is columns 1..W, rows 1..H

// MineGrid: 0..8 neighbour count, or CellMine. ViewGrid: the view codes below.
inline constexpr std::int16_t CellCovered = 0;  // 1..8: an opened number
inline constexpr std::int16_t CellFlag = 9;
inline constexpr std::int16_t CellBlank = 10;
inline constexpr std::int16_t CellMine = 11;
inline constexpr std::int16_t CellFalseFlag = 12;

// Indexed [column][row].
extern std::int16_t MineGrid[GridSize][GridSize];
extern std::int16_t ViewGrid[GridSize][GridSize];

void ClearGrids();
void PlaceMines(std::int16_t Mines, std::int16_t Columns, std::int16_t Rows);
void CountNeighbours();

void OpenCell(std::int16_t Col, std::int16_t Row);
void StepOnCell(std::int16_t Col, std::int16_t Row);
void ToggleFlag(std::int16_t Col, std::int16_t Row);
void ShowAllMines();
void CheckSolved();
