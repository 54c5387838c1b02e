// The cells on screen: their view codes, where each cell lies, the one-pixel 3-D rim, one cell
// drawn from its view code, and the two drawing settings that the colour scheme and the board
// leave behind.
#pragma once

#include <cstdint>

// What a cell shows. ViewGrid holds these; MineGrid holds 0..8 or CellMine.
inline constexpr std::int16_t CellCovered = 0;  // 1..8: an opened number
inline constexpr std::int16_t CellFlag = 9;
inline constexpr std::int16_t CellBlank = 10;
inline constexpr std::int16_t CellMine = 11;
inline constexpr std::int16_t CellFalseFlag = 12;

// Cell (Col, Row) covers (15 Col + 184, 15 Row + 20)-(15 Col + 199, 15 Row + 35): 16 x 16 pixels
// on a pitch of 15, so neighbouring cells share their edge line. The field starts at (199, 35).
inline constexpr int CellPitch = 15;
inline constexpr int CellLeft(int Col) {
  return CellPitch * Col + 184;
}
inline constexpr int CellTop(int Row) {
  return CellPitch * Row + 20;
}
inline constexpr int CellRight(int Col) {
  return CellLeft(Col) + CellPitch;
}
inline constexpr int CellBottom(int Row) {
  return CellTop(Row) + CellPitch;
}
// A cell's sprite has its top-left pixel one right of and two below the cell's corner.
inline constexpr int SpriteLeft(int Col) {
  return CellLeft(Col) + 1;
}
inline constexpr int SpriteTop(int Row) {
  return CellTop(Row) + 2;
}

// The colour of the current scheme: 7, 13, 2 or 3. The covered cells' faces, the counters' fill.
extern std::int16_t SchemeColour;
// The view code of the last cell DrawBoard drew; the message box and the best-times box are sunken
// when it is 10 and raised otherwise.
extern std::int16_t FrameStyle;

// Style 10 sunken, any other raised; leaves the drawing colour at 8 (raised) or 15 (sunken).
void DrawBevel(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t Style);
void DrawCell(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row);
